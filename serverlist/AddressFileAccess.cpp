#include "serverlist/AddressFileAccess.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/CFile.h"
#include "platform/core/Translation.h"
#include "protocol/Latin1Text.h"
#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileLocation.h"

namespace {
constexpr size_t kLargestFile = 1 << 20; // an address list is a few kilobytes; this is no list
}

std::optional<std::string> ChooseAddressFile(const std::optional<std::string>& given, bool forWriting) {
    if (given)
        return given;
    const std::vector<std::string> places = AddressFileCandidates();
    for (const std::string& place : places) {
        CFile file;
        if (file.Open(place.c_str(), CFile::modeRead | CFile::typeBinary))
            return place;
    }
    // A new list goes where the window finds it from any working folder, as when started from the
    // desktop's menu: the configuration folder, when there is one.
    if (forWriting)
        return places.back();
    return std::nullopt;
}

std::string AddressFilePlaces() {
    std::string text;
    for (const std::string& place : AddressFileCandidates()) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(place, ec);
        text += (text.empty() ? "" : ", ") + PathText(ec ? place : absolute.string());
    }
    return text;
}

bool ReadAddressFile(const std::string& path, std::string& bytes, std::string& error, bool* missing) {
    std::error_code ec;
    if (missing)
        *missing = !std::filesystem::exists(path, ec) && !std::filesystem::is_symlink(path, ec);
    CFile file;
    CFileException failure;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary, &failure))
        return error = FillText(TranslateText("Window", "cannot open %1: %2"),
                                {PathText(path), std::strerror(failure.m_lOsError)}),
               false;
    try {
        bytes.clear();
        char buffer[65536];
        for (;;) {
            const UINT n = file.Read(buffer, sizeof buffer);
            if (n == 0)
                break;
            bytes.append(buffer, n);
            if (bytes.size() > kLargestFile)
                return error =
                           FillText(TranslateText("Window", "%1 is larger than 1 MiB: not an address list"),
                                    {PathText(path)}),
                       false;
        }
        file.Close();
    } catch (const CFileException& e) {
        return error = FillText(TranslateText("Window", "cannot read %1: %2"),
                                {PathText(path), std::strerror(e.m_lOsError)}),
               false;
    }
    return true;
}

std::optional<CString> ReadAddressListText() {
    for (const std::string& path : AddressFileCandidates()) {
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary))
            continue;
        char bytes[kAddressFileLimit];
        UINT count = 0;
        try {
            count = file.Read(bytes, sizeof bytes);
        } catch (const CFileException&) {
            continue;
        }
        return AddressTextFromBytes(bytes, static_cast<int>(count));
    }
    return std::nullopt;
}
