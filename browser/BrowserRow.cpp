#include "browser/BrowserRow.h"

#include <cstdio>

#include "platform/core/Translation.h"
#include "protocol/StatusWord.h"

namespace {
std::string Milliseconds(const std::optional<double>& ms) {
    if (!ms)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *ms);
    return text;
}
} // namespace

const std::array<const char*, kBrowserColumnCount>& BrowserHeaders() {
    static const std::array<const char*, kBrowserColumnCount> headers{
        PITLARK_TEXT("Browser", "Entry"),    PITLARK_TEXT("Browser", "Description"),
        PITLARK_TEXT("Browser", "Address"),  PITLARK_TEXT("Browser", "Status"),
        PITLARK_TEXT("Browser", "HOST"),     PITLARK_TEXT("Browser", "TRACK"),
        PITLARK_TEXT("Browser", "PLAYERS"),  PITLARK_TEXT("Browser", "RACE_TYPE"),
        PITLARK_TEXT("Browser", "SESSION"),  PITLARK_TEXT("Browser", "TIME_LEFT"),
        PITLARK_TEXT("Browser", "Query ms"), PITLARK_TEXT("Browser", "Ping ms")};
    return headers;
}

bool HoldsShortWords(BrowserColumn column) {
    switch (column) {
    case BrowserColumn::Entry:
    case BrowserColumn::Status:
    case BrowserColumn::Players:
    case BrowserColumn::TimeLeft:
    case BrowserColumn::QueryMs:
    case BrowserColumn::PingMs:
        return true;
    default:
        return false;
    }
}

const char* StatusWord(RowStatus status) {
    switch (status) {
    case RowStatus::NotQueried:
        return "";
    case RowStatus::Querying:
        return "...";
    case RowStatus::Up:
        return StatusWord(SweepStatus::Up);
    case RowStatus::Silent:
        return StatusWord(SweepStatus::Silent);
    case RowStatus::Refused:
        return StatusWord(SweepStatus::Refused);
    case RowStatus::Unreachable:
        return StatusWord(SweepStatus::Unreachable);
    case RowStatus::BadAddress:
        return kBadAddressWord;
    case RowStatus::Error:
        return StatusWord(SweepStatus::Error);
    }
    return "";
}

bool IsFinal(RowStatus status) {
    return status != RowStatus::NotQueried && status != RowStatus::Querying;
}

std::string CellText(const BrowserRow& row, BrowserColumn column) {
    switch (column) {
    case BrowserColumn::Entry:
        return row.lan ? "LAN" : row.entry >= 0 ? std::to_string(row.entry) : std::string();
    case BrowserColumn::Description:
        return row.description;
    case BrowserColumn::Address:
        return row.address;
    case BrowserColumn::Status:
        return StatusWord(row.status);
    case BrowserColumn::QueryMs:
        return Milliseconds(row.queryMs);
    case BrowserColumn::PingMs:
        return Milliseconds(row.pingMs);
    default:
        break;
    }
    const auto field = static_cast<size_t>(static_cast<int>(column) - static_cast<int>(BrowserColumn::Host));
    return row.replyTexts[field];
}

std::string CellToolTip(const BrowserRow& row, BrowserColumn column) {
    if (column == BrowserColumn::Status && !row.error.empty())
        return row.error;
    if (column == BrowserColumn::PingMs && !row.pingMs)
        return row.pingError;
    return {};
}
