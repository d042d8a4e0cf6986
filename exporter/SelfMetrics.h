#pragma once
// The exporter's own metrics for /metrics: probes done by result, the probe duration histogram,
// build info and the process start time. Safe to use from every request thread at once.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class CSelfMetrics {
public:
    // startTime: seconds since the epoch.
    CSelfMetrics(std::string version, double startTime);

    // result: a status word for a server probed, or why a request was refused ("forbidden", "bad-target",
    // "bad-request", "busy", "failed").
    void CountProbe(const std::string& result, std::uint64_t count = 1);
    // A connection or request the HTTP front turned away: "connection-limit", "header-deadline",
    // "busy", "unauthorized", "client-certificate", "method".
    void CountRefusal(const std::string& reason);
    void ObserveProbeDuration(double seconds);
    std::string Render() const;

    static constexpr std::array<double, 12> kBuckets = {0.005, 0.01, 0.025, 0.05, 0.1, 0.25,
                                                        0.5,   1,    2.5,   5,    10,  30};

private:
    const std::string m_version;
    const double m_startTime;
    mutable std::mutex m_lock;
    std::map<std::string, std::uint64_t> m_probes;
    std::map<std::string, std::uint64_t> m_refusals;
    std::array<std::uint64_t, kBuckets.size()> m_bucketCounts{};
    std::uint64_t m_count = 0;
    double m_sum = 0;
};
