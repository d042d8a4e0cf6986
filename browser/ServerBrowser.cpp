#include "browser/ServerBrowser.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "browser/LanRows.h"
#include "platform/core/Translation.h"

namespace {
constexpr size_t kResultsPerTurn = 64;
constexpr const char* kPollingNote =
    PITLARK_TEXT("Browser", "the main window is polling its list: rows can be checked again when it ends");
constexpr const char* kPollingEditText =
    PITLARK_TEXT("Browser", "the list cannot be edited during a polling run");

bool SameEntries(const std::vector<BrowserRow>& a, const std::vector<BrowserRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const BrowserRow& x, const BrowserRow& y) {
        return x.entry == y.entry && x.address == y.address && x.description == y.description &&
               x.hasEndpoint == y.hasEndpoint && x.error == y.error;
    });
}
} // namespace

SweepOptions BrowserSweepOptions(std::chrono::milliseconds timeout) {
    SweepOptions options;
    options.timeout = timeout;
    options.retries = 1;
    options.ping = true; // the engine says why when the system allows no echo
    return options;
}

ServerBrowser::ServerBrowser(BrowserHost& host, std::string addressFile, std::function<void()> wake)
    : m_host(host), m_strFile(std::move(addressFile)), m_refresh(wake), m_lan(wake), m_wake(std::move(wake)) {
    m_table.SetCameUp([this](const BrowserRow& row) {
        if (m_bAlertWhenUp && !(m_watched && m_watched()))
            m_host.ServerCameUp(row);
    });
}

void ServerBrowser::Changed() {
    if (m_pListener)
        m_pListener->StateChanged();
}

bool ServerBrowser::Reload() {
    // An edit during a refresh must not send the rows that answered back to "...".
    const bool wasRefreshing = m_table.Refreshing();
    std::set<std::pair<int, std::string>> pending;
    for (const BrowserRow& row : m_table.Rows())
        if (row.status == RowStatus::Querying)
            pending.insert({row.entry, row.address});
    const bool read = ReadRows();
    if (read && wasRefreshing)
        StartPass([&pending](const BrowserRow& row) {
            return row.status == RowStatus::NotQueried || pending.count({row.entry, row.address}) > 0;
        });
    return read;
}

bool ServerBrowser::FollowFile() {
    if (!m_bRowsFromFile || StampOf(m_strFile) == m_stamp)
        return false;
    Reload();
    return true;
}

bool ServerBrowser::ReadRows() {
    EndRefresh();
    m_bRowsFromFile = true;
    // Stamped before the read: a change made while reading shows at the next look.
    m_stamp = StampOf(m_strFile);
    ListRead read = ReadBrowserRows(m_strFile);
    m_bListMissing = read.missing;
    if (!read.ok) {
        ShowRows({});
        m_strNote = read.error;
        Changed();
        return false;
    }
    std::map<std::pair<int, std::string>, const BrowserRow*> before;
    for (const BrowserRow& row : m_table.Rows())
        before[{row.entry, row.address}] = &row;
    for (BrowserRow& row : read.rows) {
        if (auto it = before.find({row.entry, row.address}); it != before.end() && row.hasEndpoint) {
            BrowserRow kept = *it->second;
            kept.description = row.description;
            row = std::move(kept);
        }
    }
    // A LAN row stays until the list holds its server.
    for (BrowserRow& row : m_table.LanRows())
        if (!ListHolds(read.rows, row.endpoint))
            read.rows.push_back(std::move(row));
    // The same list read again leaves the rows (and what the window has selected) alone.
    if (!SameEntries(read.rows, m_table.Rows()))
        ShowRows(std::move(read.rows));
    return true;
}

void ServerBrowser::SetRows(std::vector<BrowserRow> rows) {
    m_bRowsFromFile = false;
    ShowRows(std::move(rows));
}

void ServerBrowser::ShowRows(std::vector<BrowserRow> rows) {
    EndRefresh();
    if (m_pListener)
        m_pListener->RowsAboutToReset();
    m_table.SetRows(std::move(rows));
    if (m_pListener)
        m_pListener->RowsReset();
    Changed();
}

void ServerBrowser::EndRefresh() {
    m_refresh.Cancel();
    m_backlog.clear();
    m_bPassOver = false;
    if (!m_table.Refreshing())
        return;
    m_table.EndRefresh();
    if (m_pListener)
        m_pListener->AllRowsChanged();
}

void ServerBrowser::Refresh() {
    // The rows are the file's as it is now, not as it was at the last read.
    if (m_bRowsFromFile && !ReadRows())
        return;
    StartPass();
}

void ServerBrowser::StartPass(const std::function<bool(const BrowserRow&)>& include) {
    EndRefresh();
    m_strNote.clear();
    std::vector<Endpoint> targets = m_table.BeginRefresh(include);
    if (m_pListener)
        m_pListener->AllRowsChanged();
    if (!targets.empty())
        m_refresh.Start(std::move(targets), BrowserSweepOptions(m_host.QueryTimeout()));
    Changed();
}

void ServerBrowser::StopRefresh() {
    EndRefresh();
    m_lan.Cancel();
    Changed();
}

void ServerBrowser::FindOnLan() {
    m_lan.Cancel();
    if (m_pListener)
        m_pListener->RowsAboutToReset();
    m_table.RemoveLanRows();
    if (m_pListener)
        m_pListener->RowsReset();
    m_lanFound = 0;
    DiscoveryOptions options;
    options.sweep.timeout = m_host.QueryTimeout();
    options.sweep.retries = 1;
    options.sweep.ping = true;
    m_lan.Start(options);
    m_strNote = TranslateText("Browser", "finding servers on the LAN...");
    Changed();
}

void ServerBrowser::TakeLanFinds() {
    LanSearch::Batch batch = m_lan.Take();
    std::vector<BrowserRow> added;
    for (const DiscoveredServer& found : batch.items) {
        if (found.result.status != SweepStatus::Up)
            continue;
        ++m_lanFound;
        if (!ListHolds(m_table.Rows(), found.sender))
            added.push_back(LanRow(found));
    }
    if (!added.empty()) {
        if (m_pListener)
            m_pListener->RowsAboutToReset();
        m_table.AppendLanRows(std::move(added));
        if (m_pListener)
            m_pListener->RowsReset();
    }
    if (batch.finished)
        m_strNote = LanNote(batch.outcome, m_lanFound, m_table.Size() - m_table.ListedCount());
    if (!added.empty() || batch.finished)
        Changed();
}

void ServerBrowser::TakeResults() {
    TakeLanFinds();
    const bool wasRefreshing = m_table.Refreshing();
    BrowserRefresh::Batch batch = m_refresh.Take();
    std::move(batch.items.begin(), batch.items.end(), std::back_inserter(m_backlog));
    m_bPassOver = m_bPassOver || batch.finished;
    const bool changed = !m_backlog.empty() || m_bPassOver;
    for (size_t n = 0; n < kResultsPerTurn && !m_backlog.empty(); ++n) {
        const int row = m_table.Apply(m_backlog.front());
        m_backlog.pop_front();
        if (row >= 0 && m_pListener)
            m_pListener->RowChanged(static_cast<size_t>(row));
    }
    if (!m_backlog.empty()) {
        if (m_wake)
            m_wake();
    } else if (m_bPassOver) {
        m_bPassOver = false;
        // A pass that ended without answering every row (it cannot, but a row must never stay "...").
        if (m_table.Refreshing())
            EndRefresh();
    }
    // The refresh is over: an edit's message has been seen during it, and the counts come back.
    if (wasRefreshing && !m_table.Refreshing())
        m_strNote.clear();
    if (changed)
        Changed();
}

std::string ServerBrowser::StatusLine() const {
    if (!m_strNote.empty())
        return m_strNote;
    if (m_bListMissing && m_table.Size() == 0)
        return NoListText(m_strFile);
    return RefreshLine(m_table.Counts());
}

bool ServerBrowser::UseRow(size_t row) {
    if (row >= m_table.Size())
        return false;
    const BrowserRow& r = m_table.Rows()[row];
    if (!CommandsEnabled() || r.address.empty()) {
        m_strNote = !CommandsEnabled() ? TranslateText("Browser", kPollingNote)
                                       : FillText(TranslateText("Browser", "entry %1 gives no address"),
                                                  {std::to_string(r.entry)});
        Changed();
        return false;
    }
    m_host.UseAddress(r.address);
    return true;
}

void ServerBrowser::AfterEdit(const ListEditResult& result, bool refresh) {
    m_strNote = result.message;
    if (!result.ok) {
        Changed();
        return;
    }
    const std::string note = m_strNote;
    const bool read = Reload();
    m_host.ListChanged();
    if (!read)
        return; // the status line says why the file gives no rows
    if (refresh)
        Refresh();
    m_strNote = note;
    Changed();
}

ListEditResult ServerBrowser::Add(const std::string& address, const std::string& description) {
    if (!CommandsEnabled())
        return {false, TranslateText("Browser", kPollingEditText)};
    ListEditResult result = AddServer(m_strFile, address, description);
    AfterEdit(result, result.ok);
    return result;
}

std::vector<SeenEntry> ServerBrowser::SeenEntries(const std::vector<size_t>& rows) const {
    std::vector<SeenEntry> entries;
    for (size_t row : rows)
        if (row < m_table.Size() && m_table.Rows()[row].entry >= 0)
            entries.push_back({m_table.Rows()[row].entry, m_table.Rows()[row].address});
    return entries;
}

ListEditResult ServerBrowser::Remove(const std::vector<size_t>& rows) {
    return RemoveEntries(SeenEntries(rows));
}

ListEditResult ServerBrowser::RemoveEntries(const std::vector<SeenEntry>& entries) {
    if (!CommandsEnabled())
        return {false, TranslateText("Browser", kPollingEditText)};
    if (entries.empty())
        return {false, TranslateText("Browser", "no entry is selected")};
    ListEditResult result = RemoveServers(m_strFile, entries);
    // Whatever was removed before a failure is gone from the file, and an entry that changed
    // since it was read shows what it holds now.
    AfterEdit({true, result.message}, false);
    return result;
}
