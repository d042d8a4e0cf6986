#include "browser/AddressListFile.h"

#include <sstream>

#include "cli/AddressFileAccess.h"
#include "cli/ListCommands.h"
#include "cli/Servers.h"

namespace {
constexpr const char* kCommandPrefix = "pitlark-cli: ";

std::string FirstLine(const std::string& text) {
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}
} // namespace

std::string WithoutCommandName(const std::string& line) {
    const std::string prefix = kCommandPrefix;
    return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
}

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

ListEditResult AddServer(const std::string& path, const std::string& address, const std::string& description,
                         int entry) {
    std::ostringstream out, err;
    const int code = AddCommand(path, entry < 0 ? std::nullopt : std::optional<int>(entry), address,
                                description, out, err);
    if (code != 0)
        return {false, WithoutCommandName(FirstLine(err.str()))};
    return {true, FirstLine(out.str())};
}

ListEditResult RemoveServers(const std::string& path, const std::vector<int>& entries) {
    std::string done;
    for (int entry : entries) {
        std::ostringstream out, err;
        if (RemoveCommand(path, entry, out, err) != 0) {
            std::string message = WithoutCommandName(FirstLine(err.str()));
            if (!done.empty())
                message += " (removed before it: " + done + ")";
            return {false, message};
        }
        done += (done.empty() ? "entry " : ", entry ") + std::to_string(entry);
    }
    return {true, "removed " + (done.empty() ? std::string("nothing") : done) + " from " + path};
}
