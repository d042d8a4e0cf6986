#include "browser/LanSearch.h"

#include "platform/core/Translation.h"

LanSearch::LanSearch(std::function<void()> wake) : m_wake(std::move(wake)) {}

LanSearch::~LanSearch() {
    Cancel();
}

void LanSearch::Start(const DiscoveryOptions& options) {
    Cancel();
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = false;
        m_running = true;
    }
    m_worker = std::thread(&LanSearch::Work, this, options);
}

void LanSearch::Cancel() {
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        if (m_pDiscovery)
            m_pDiscovery->Cancel();
    }
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard lock(m_mutex);
    m_waiting.clear();
    m_running = m_finished = m_wakePending = false;
}

bool LanSearch::Running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

LanSearch::Batch LanSearch::Take() {
    std::lock_guard lock(m_mutex);
    Batch batch;
    batch.found.swap(m_waiting);
    batch.finished = m_finished;
    if (m_finished)
        batch.outcome = m_outcome;
    m_running = m_running && !m_finished;
    m_finished = m_wakePending = false;
    return batch;
}

void LanSearch::Post(const DiscoveredServer* found, const DiscoveryOutcome* outcome) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return;
        if (found)
            m_waiting.push_back(*found);
        if (outcome) {
            m_outcome = *outcome;
            m_finished = true;
        }
        wake = !m_wakePending;
        m_wakePending = true;
    }
    if (wake && m_wake)
        m_wake();
}

void LanSearch::Work(DiscoveryOptions options) {
    DiscoveryOutcome outcome;
    try {
        CDiscovery discovery(std::move(options));
        // Unregistered before the engine goes, however Run ends, so Cancel never reaches a dead one.
        struct Registration {
            LanSearch& search;
            ~Registration() {
                std::lock_guard lock(search.m_mutex);
                search.m_pDiscovery = nullptr;
            }
        } registration{*this};
        {
            std::lock_guard lock(m_mutex);
            if (m_cancelled)
                return;
            m_pDiscovery = &discovery;
        }
        outcome = discovery.Run([this](const DiscoveredServer& s) { Post(&s, nullptr); });
    } catch (const std::exception& e) {
        outcome.kind = DiscoveryOutcome::Kind::Refused;
        outcome.reason =
            FillText(TranslateText("Browser", "the query engine could not start: %1"), {e.what()});
    }
    Post(nullptr, &outcome);
}
