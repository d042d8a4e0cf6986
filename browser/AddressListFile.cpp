#include "browser/AddressListFile.h"

#include <filesystem>

#include "platform/core/Translation.h"
#include "protocol/Latin1Text.h"
#include "serverlist/AddressFileAccess.h"
#include "serverlist/AddressListEdit.h"
#include "serverlist/ListServers.h"

std::string BrowserAddressFile() {
    return *ChooseAddressFile(std::nullopt, true);
}

ListRead ReadBrowserRows(const std::string& path) {
    ListRead read;
    std::string bytes;
    bool missing = false;
    if (!ReadAddressFile(path, bytes, read.error, &missing)) {
        if (!missing)
            return read;
        read.missing = true;
        read.error.clear();
        bytes.clear();
    }
    for (const Server& server : ServersFromFile(bytes)) {
        BrowserRow row;
        row.entry = server.entry.value_or(-1);
        row.description = server.description.value_or("");
        row.address = server.address;
        row.hasEndpoint = server.usable;
        row.endpoint = server.endpoint;
        row.error = server.badReason;
        read.rows.push_back(std::move(row));
    }
    read.ok = true;
    return read;
}

std::optional<int> ListedEntryOf(const std::vector<BrowserRow>& rows, const std::string& address) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t first = 0, last = address.size();
    while (first < last && blank(address[first]))
        ++first;
    while (last > first && blank(address[last - 1]))
        --last;
    const std::string wanted = address.substr(first, last - first);
    for (const BrowserRow& row : rows)
        if (!row.lan && row.entry >= 0 && !wanted.empty() && row.address == wanted)
            return row.entry;
    return std::nullopt;
}

ListEditResult AddServer(const std::string& path, const std::string& address, const std::string& description,
                         int entry) {
    const ListEdit edit =
        AddListEntry(path, address, description, entry < 0 ? std::nullopt : std::optional<int>(entry));
    return {edit.done, edit.done ? DoneText(edit) : edit.reason, edit.refused};
}

ListEditResult RemoveServers(const std::string& path, const std::vector<SeenEntry>& entries) {
    std::string done;
    for (const auto& [entry, address] : entries) {
        const ListEdit edit = RemoveListEntry(path, entry, address);
        if (!edit.done) {
            std::string message = edit.reason;
            if (!done.empty())
                message += FillText(TranslateText("Browser", " (removed before it: %1)"), {done});
            return {false, message};
        }
        done += FillText(done.empty() ? TranslateText("Browser", "entry %1")
                                      : TranslateText("Browser", ", entry %1"),
                         {std::to_string(entry)});
    }
    return {true, FillText(TranslateText("Browser", "removed %1 from %2"),
                           {done.empty() ? TranslateText("Browser", "nothing") : done, PathText(path)})};
}

std::string NoListText(const std::string& newFile) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(newFile, ec);
    return FillText(TranslateText("Browser", "No address list yet (looked for %1): Add... starts one at %2"),
                    {AddressFilePlaces(), PathText(ec ? newFile : whole.string())});
}
