#pragma once
// The browser's side of the address file: its rows read from the list's servers, and the edits
// made with the list's own add and remove, so that the checks and the reasons are the command's.
#include <optional>
#include <string>
#include <vector>

#include "browser/BrowserRow.h"
#include "serverlist/AddressFileWriter.h"

// The file the browser reads and edits: the first of the window's places that opens, else (to
// create one) the first place.
std::string BrowserAddressFile();

struct ListRead {
    bool ok = false;
    std::vector<BrowserRow> rows; // in entry order
    std::string error;            // one line, when not ok
    bool missing = false;         // the file does not exist (yet)
};
// Every entry the window lists from the file; a file that does not exist gives no rows and no error.
ListRead ReadBrowserRows(const std::string& path);

struct ListEditResult {
    bool ok = false;
    std::string message;                 // what was done, or one line naming what is wrong
    EditField refused = EditField::None; // an add refused for its address or its description
};
// The first list entry (not a LAN row) whose address is address, its blanks aside.
std::optional<int> ListedEntryOf(const std::vector<BrowserRow>& rows, const std::string& address);
// entry: -1 takes the lowest free one.
ListEditResult AddServer(const std::string& path, const std::string& address, const std::string& description,
                         int entry = -1);
// An entry as the user saw it: its number and the address its row showed.
struct SeenEntry {
    int entry = -1;
    std::string address;
};
// Removes the entries one after another, each only while it still gives the address seen; stops
// at the first that fails, saying which were removed.
ListEditResult RemoveServers(const std::string& path, const std::vector<SeenEntry>& entries);

// The status line with no list anywhere: the places looked in and where Add... starts one.
std::string NoListText(const std::string& newFile);
