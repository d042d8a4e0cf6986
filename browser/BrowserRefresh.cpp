#include "browser/BrowserRefresh.h"

#include <system_error>

#include "platform/core/Translation.h"

BrowserRefresh::BrowserRefresh(std::function<void()> wake) : m_wake(std::move(wake)) {}

BrowserRefresh::~BrowserRefresh() {
    Cancel();
}

void BrowserRefresh::Start(std::vector<Endpoint> targets, const SweepOptions& options) {
    Cancel();
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = false;
        m_finished = false;
    }
    m_worker = std::thread(&BrowserRefresh::Work, this, std::move(targets), options);
}

void BrowserRefresh::Cancel() {
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        if (m_pSweep)
            m_pSweep->Cancel();
    }
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard lock(m_mutex);
    m_waiting.clear();
    m_finished = false;
    m_wakePending = false;
}

BrowserRefresh::Batch BrowserRefresh::Take() {
    std::lock_guard lock(m_mutex);
    Batch batch;
    batch.results.swap(m_waiting);
    batch.finished = m_finished;
    m_finished = false;
    m_wakePending = false;
    return batch;
}

void BrowserRefresh::Post(SweepResult result, bool finished) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return;
        if (!finished)
            m_waiting.push_back(std::move(result));
        m_finished = m_finished || finished;
        wake = !m_wakePending;
        m_wakePending = true;
    }
    if (wake && m_wake)
        m_wake();
}

void BrowserRefresh::Work(std::vector<Endpoint> targets, SweepOptions options) {
    std::string failure;
    try {
        CSweep sweep(std::move(options));
        // Unregistered before the engine goes, however Run ends, so Cancel never reaches a dead one.
        struct Registration {
            BrowserRefresh& refresh;
            ~Registration() {
                std::lock_guard lock(refresh.m_mutex);
                refresh.m_pSweep = nullptr;
            }
        } registration{*this};
        {
            std::lock_guard lock(m_mutex);
            if (m_cancelled)
                return;
            m_pSweep = &sweep;
        }
        sweep.Run(targets, [this](const SweepResult& r) { Post(r, false); });
    } catch (const std::exception& e) {
        // Without an event loop no server can be asked; each one says why.
        failure = e.what();
    }
    if (!failure.empty()) {
        for (size_t i = 0; i < targets.size(); ++i) {
            SweepResult r;
            r.index = i;
            r.status = SweepStatus::Error;
            r.error = FillText(TranslateText("Browser", "the query engine could not start: %1"), {failure});
            r.systemRefused = true;
            Post(std::move(r), false);
        }
    }
    Post({}, true);
}
