#pragma once
// One row of the server browser: a listed server, what its last query gave, and the texts of its cells.
#include <array>
#include <optional>
#include <string>

#include "protocol/Endpoint.h"

enum class BrowserColumn {
    Entry,
    Description,
    Address,
    Status,
    Host,
    Track,
    Players,
    RaceType,
    Session,
    TimeLeft,
    QueryMs,
    PingMs
};
inline constexpr int kBrowserColumnCount = 12;

// The header texts, in column order.
const std::array<const char*, kBrowserColumnCount>& BrowserHeaders();
// Columns of numbers and short words (Entry, Status, PLAYERS, TIME_LEFT, Query ms, Ping ms): they
// take their contents' width, and the text columns share the rest.
bool HoldsShortWords(BrowserColumn column);

// NotQueried: no refresh has reached the row yet. Querying: a refresh is waiting for its answer.
enum class RowStatus { NotQueried, Querying, Up, Silent, Refused, Unreachable, BadAddress, Error };

// The command's word for a status ("up", "silent" ...); "..." while querying, empty before.
const char* StatusWord(RowStatus status);

struct BrowserRow {
    int entry = -1;           // the entry number 0-19; -1 for a server not from the file
    bool lan = false;         // found on the LAN, not in the file: Entry "LAN"
    std::string description;  // bytes as the file holds them
    std::string address;      // as the entry gives it
    bool hasEndpoint = false; // false: the address gives nothing to query (bad-address)
    Endpoint endpoint;
    RowStatus status = RowStatus::NotQueried;
    std::string error;                     // the cell's tool tip for error (and the reason otherwise)
    std::array<std::string, 6> replyTexts; // HOST ... TIME_LEFT as the main window shows them
    std::optional<double> queryMs;
    std::optional<double> pingMs;
    std::string pingError;
};

// A cell's text; the reply columns are single-byte text as the reply carried it.
std::string CellText(const BrowserRow& row, BrowserColumn column);
// The tool tip of a cell: the error text on an error's Status cell, the echo's reason on an empty
// Ping ms cell; empty otherwise.
std::string CellToolTip(const BrowserRow& row, BrowserColumn column);

// True for a status that ends a query (everything but NotQueried and Querying).
bool IsFinal(RowStatus status);
