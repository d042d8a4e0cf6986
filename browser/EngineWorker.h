#pragma once
// One pass of the engine on a worker thread, for the browser's refresh and its LAN search: what the
// pass yields waits in a queue until the window thread takes it, and its outcome comes with the
// last batch. Starting a pass while one runs cancels that one first; the window thread never waits
// on the network (a cancelled engine ends within one turn of its loop).
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

template <typename Item, typename Outcome> class EngineWorker {
public:
    // What a pass running on the worker is given.
    class Pass {
    public:
        explicit Pass(EngineWorker& worker) : m_worker(worker) {}
        void Post(Item item) { m_worker.Post(&item, nullptr); }
        // Makes Cancel reach the running engine while it lives, and takes that back before the
        // engine goes; false when the pass was cancelled already (the pass then ends at once).
        class Attachment {
        public:
            Attachment(Pass& pass, std::function<void()> cancel)
                : m_worker(pass.m_worker), m_attached(m_worker.Attach(std::move(cancel))) {}
            Attachment(const Attachment&) = delete;
            Attachment& operator=(const Attachment&) = delete;
            ~Attachment() { m_worker.Attach({}); }
            explicit operator bool() const { return m_attached; }

        private:
            EngineWorker& m_worker;
            bool m_attached;
        };

    private:
        EngineWorker& m_worker;
    };
    // Runs on the worker: the engine's pass, its items through Post, its outcome returned.
    using Work = std::function<Outcome(Pass&)>;

    // wake runs on the worker when items start waiting; it should make the window thread call
    // Take soon (a posted event). It is not called again until Take has run.
    explicit EngineWorker(std::function<void()> wake) : m_wake(std::move(wake)) {}
    EngineWorker(const EngineWorker&) = delete;
    EngineWorker& operator=(const EngineWorker&) = delete;
    ~EngineWorker() { Cancel(); }

    // Ends the running pass, if any, and drops what it yielded that was not taken yet.
    void Cancel() {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
            if (m_cancelEngine)
                m_cancelEngine();
        }
        if (m_worker.joinable())
            m_worker.join();
        std::lock_guard lock(m_mutex);
        m_waiting.clear();
        m_running = m_finished = m_wakePending = false;
    }
    // From Start until the batch that ends the pass is taken.
    bool Running() const {
        std::lock_guard lock(m_mutex);
        return m_running;
    }

    struct Batch {
        std::vector<Item> items; // in the order the pass yielded them
        bool finished = false;   // the pass is over: nothing more comes; outcome tells how
        Outcome outcome{};
    };
    Batch Take() {
        std::lock_guard lock(m_mutex);
        Batch batch;
        batch.items.swap(m_waiting);
        batch.finished = m_finished;
        if (m_finished)
            batch.outcome = m_outcome;
        m_running = m_running && !m_finished;
        m_finished = m_wakePending = false;
        return batch;
    }

protected:
    void Start(Work work) {
        Cancel();
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = false;
            m_running = true;
        }
        m_worker = std::thread([this, work = std::move(work)] {
            Pass pass(*this);
            const Outcome outcome = work(pass);
            Post(nullptr, &outcome);
        });
    }

private:
    bool Attach(std::function<void()> cancel) {
        std::lock_guard lock(m_mutex);
        if (cancel && m_cancelled)
            return false;
        m_cancelEngine = std::move(cancel);
        return true;
    }

    void Post(Item* item, const Outcome* outcome) {
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_cancelled)
                return;
            if (item)
                m_waiting.push_back(std::move(*item));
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

    std::function<void()> m_wake;
    std::thread m_worker;
    mutable std::mutex m_mutex; // guards everything below
    std::function<void()> m_cancelEngine;
    bool m_cancelled = false, m_running = false, m_finished = false, m_wakePending = false;
    std::vector<Item> m_waiting;
    Outcome m_outcome{};
};
