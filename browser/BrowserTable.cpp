#include "browser/BrowserTable.h"

#include "platform/core/Translation.h"

std::string RefreshLine(const RefreshCounts& c) {
    using std::to_string;
    std::string line = FillText(TranslateText("Browser", "%1 answered, %2 silent, %3 refused"),
                                {to_string(c.answered), to_string(c.silent), to_string(c.refused)});
    if (c.unreachable)
        line += FillText(TranslateText("Browser", ", %1 unreachable"), {to_string(c.unreachable)});
    if (c.badAddress)
        line += FillText(TranslateText("Browser", ", %1 bad-address"), {to_string(c.badAddress)});
    if (c.error)
        line += FillText(TranslateText("Browser", ", %1 error"), {to_string(c.error)});
    return line + FillText(TranslateText("Browser", ", %1 left"), {to_string(c.left)});
}

RowStatus StatusOfResult(SweepStatus status) {
    switch (status) {
    case SweepStatus::Up:
        return RowStatus::Up;
    case SweepStatus::Silent:
        return RowStatus::Silent;
    case SweepStatus::Refused:
        return RowStatus::Refused;
    case SweepStatus::Unreachable:
        return RowStatus::Unreachable;
    case SweepStatus::Error:
        return RowStatus::Error;
    }
    return RowStatus::Error;
}

void PutResult(BrowserRow& row, const SweepResult& result) {
    row.status = StatusOfResult(result.status);
    row.error = result.error;
    for (size_t f = 0; f < row.replyTexts.size(); ++f)
        row.replyTexts[f] = result.texts[f].str();
    row.queryMs = result.queryMs;
    row.pingMs = result.pingMs;
    row.pingError = result.pingError;
}

void BrowserTable::SetRows(std::vector<BrowserRow> rows) {
    m_rows = std::move(rows);
    m_before.clear();
    m_targetRows.clear();
    m_left = 0;
    m_refreshing = false;
}

void BrowserTable::AppendLanRows(std::vector<BrowserRow> rows) {
    for (BrowserRow& row : rows)
        m_rows.push_back(std::move(row));
}

void BrowserTable::RemoveLanRows() {
    while (!m_rows.empty() && m_rows.back().lan)
        m_rows.pop_back();
}

std::vector<BrowserRow> BrowserTable::LanRows() const {
    std::vector<BrowserRow> rows;
    for (const BrowserRow& row : m_rows)
        if (row.lan)
            rows.push_back(row);
    return rows;
}

size_t BrowserTable::ListedCount() const {
    return m_rows.size() - LanRows().size();
}

std::vector<Endpoint> BrowserTable::BeginRefresh(const std::function<bool(const BrowserRow&)>& include) {
    m_before = m_rows;
    m_targetRows.clear();
    std::vector<Endpoint> targets;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        BrowserRow& row = m_rows[i];
        if (row.lan)
            continue;
        if (!row.hasEndpoint) {
            row.status = RowStatus::BadAddress;
            if (row.error.empty())
                row.error = TranslateText("Browser", "the entry gives no address to query");
            continue;
        }
        if (include && !include(row))
            continue;
        row.status = RowStatus::Querying;
        m_targetRows.push_back(i);
        targets.push_back(row.endpoint);
    }
    m_left = targets.size();
    m_refreshing = m_left > 0;
    return targets;
}

int BrowserTable::Apply(const SweepResult& result) {
    if (!m_refreshing || result.index >= m_targetRows.size())
        return -1;
    const size_t at = m_targetRows[result.index];
    BrowserRow& row = m_rows[at];
    if (row.status != RowStatus::Querying)
        return -1;
    PutResult(row, result);
    const RowStatus was = m_before[at].status;
    if (row.status == RowStatus::Up && IsFinal(was) && was != RowStatus::Up && m_onCameUp)
        m_onCameUp(row);
    m_refreshing = --m_left > 0;
    return static_cast<int>(at);
}

void BrowserTable::EndRefresh() {
    for (size_t i : m_targetRows)
        if (m_rows[i].status == RowStatus::Querying)
            m_rows[i] = m_before[i];
    m_left = 0;
    m_refreshing = false;
}

RefreshCounts BrowserTable::Counts() const {
    RefreshCounts c;
    for (const BrowserRow& row : m_rows) {
        if (row.lan)
            continue;
        switch (row.status) {
        case RowStatus::Up:
            ++c.answered;
            break;
        case RowStatus::Silent:
            ++c.silent;
            break;
        case RowStatus::Refused:
            ++c.refused;
            break;
        case RowStatus::Unreachable:
            ++c.unreachable;
            break;
        case RowStatus::BadAddress:
            ++c.badAddress;
            break;
        case RowStatus::Error:
            ++c.error;
            break;
        case RowStatus::Querying:
            ++c.left;
            break;
        case RowStatus::NotQueried:
            break;
        }
    }
    return c;
}
