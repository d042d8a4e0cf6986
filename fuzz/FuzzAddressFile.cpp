// Any bytes as the address file: reading it and taking addresses back out must not crash. Then
// the list's edits on that file, an add and a remove: each is refused with the file untouched, or
// the window's own reader reads it back as exactly that edit with every other entry as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileAccess.h"
#include "serverlist/AddressListEdit.h"

namespace {
namespace fs = std::filesystem;

void Check(bool holds) {
    if (!holds)
        std::abort();
}

fs::path g_folder;

void RemovePrivateFolder() {
    std::error_code ignored;
    fs::remove_all(g_folder, ignored);
}

// A folder of this run's own as the working directory, where the window looks first; removed at
// the end of the run.
void EnterPrivateFolder() {
    if (!g_folder.empty())
        return;
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_folder = base / ("pitlark-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(g_folder);
    fs::current_path(g_folder);
    ::setenv("XDG_CONFIG_HOME", g_folder.c_str(), 1);
    std::atexit(RemovePrivateFolder);
}

std::string Bytes() {
    std::ifstream in(kAddressFileName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the window reads from the file now.
EntryStrings Window() {
    const std::optional<CString> text = ReadAddressListText();
    Check(text.has_value());
    return ParseAddressEntries(*text);
}

// An entry as a person sees it: its text to the first line break, and the address it gives.
bool SameForTheUser(const CString& a, const CString& b) {
    const auto shown = [](const CString& e) { return e.str().substr(0, e.str().find_first_of("\r\n")); };
    return shown(a) == shown(b) && AddressFromEntry(a) == AddressFromEntry(b);
}

// Every entry but changed as it was.
void OthersKept(const EntryStrings& before, const EntryStrings& after, int changed) {
    for (int k = 0; k < kEntryKeyCount; ++k)
        if (k != changed)
            Check(SameForTheUser(before[static_cast<size_t>(k)], after[static_cast<size_t>(k)]));
}

void DriveEdits(const std::string& file, const std::uint8_t* data, std::size_t size) {
    EnterPrivateFolder();
    std::ofstream(kAddressFileName, std::ios::binary | std::ios::trunc) << file;
    const int choice = data[size - 1] % 21;
    const std::optional<int> entry = choice == 20 ? std::nullopt : std::optional<int>(choice);
    const size_t length = std::min<size_t>(data[size - 2] % 20, size - 2);
    const std::string description(reinterpret_cast<const char*>(data) + size - 2 - length, length);
    const std::string address = "127.0.0." + std::to_string(data[size - 1]);

    const EntryStrings before = Window();
    const ListEdit add = AddListEntry(kAddressFileName, address, description, entry);
    const EntryStrings added = Window();
    if (add.done) {
        Check(AddressFromEntry(added[static_cast<size_t>(add.entry)]) == address.c_str());
        Check(before[static_cast<size_t>(add.entry)].IsEmpty());
        OthersKept(before, added, add.entry);
    } else {
        Check(Bytes() == file);
    }

    const int gone = add.done ? add.entry : choice % kEntryKeyCount;
    const std::string kept = Bytes();
    const CString seen = added[static_cast<size_t>(gone)];
    const ListEdit remove = RemoveListEntry(
        kAddressFileName, gone,
        seen.IsEmpty() ? std::nullopt : std::optional<std::string>(AddressFromEntry(seen).str()));
    const EntryStrings after = Window();
    if (remove.done) {
        Check(after[static_cast<size_t>(gone)].IsEmpty());
        OthersKept(added, after, gone);
    } else {
        Check(Bytes() == kept);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CString text = AddressTextFromBytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (text.GetLength() > kAddressFileLimit)
        std::abort();
    EntryStrings entries = ParseAddressEntries(text);
    for (const CString& entry : entries) {
        CString address = AddressFromEntry(entry);
        if (address.GetLength() > entry.GetLength())
            std::abort();
    }
    AddressFromEntry(text);
    if (size >= 2)
        DriveEdits(std::string(reinterpret_cast<const char*>(data), size), data, size);
    return 0;
}
