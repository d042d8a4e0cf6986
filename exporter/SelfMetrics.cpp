#include "exporter/SelfMetrics.h"

#include "exporter/Exposition.h"

CSelfMetrics::CSelfMetrics(std::string version, double startTime)
    : m_version(std::move(version)), m_startTime(startTime) {
    // Every reason from the start, so that a rate over it has a first sample.
    for (const char* reason :
         {"busy", "client-certificate", "connection-limit", "header-deadline", "method", "unauthorized"})
        m_refusals[reason] = 0;
}

void CSelfMetrics::CountProbe(const std::string& result, std::uint64_t count) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_probes[result] += count;
}

void CSelfMetrics::CountRefusal(const std::string& reason) {
    std::lock_guard<std::mutex> hold(m_lock);
    ++m_refusals[reason];
}

void CSelfMetrics::ObserveProbeDuration(double seconds) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i])
            ++m_bucketCounts[i];
    ++m_count;
    m_sum += seconds;
}

std::string CSelfMetrics::Render() const {
    std::lock_guard<std::mutex> hold(m_lock);
    std::string out = "# HELP krl_exporter_probes_total Servers probed, by result, and requests refused, by "
                      "reason.\n# TYPE krl_exporter_probes_total counter\n";
    for (const auto& [result, count] : m_probes)
        out += "krl_exporter_probes_total{result=\"" + LabelValue(result) + "\"} " +
               SampleValue(static_cast<double>(count)) + "\n";
    out += "# HELP krl_exporter_http_refusals_total Connections and requests the HTTP server turned away, "
           "by reason.\n# TYPE krl_exporter_http_refusals_total counter\n";
    for (const auto& [reason, count] : m_refusals)
        out += "krl_exporter_http_refusals_total{reason=\"" + LabelValue(reason) + "\"} " +
               SampleValue(static_cast<double>(count)) + "\n";
    out += "# HELP krl_exporter_probe_duration_seconds Time each probe request took.\n"
           "# TYPE krl_exporter_probe_duration_seconds histogram\n";
    for (size_t i = 0; i < kBuckets.size(); ++i)
        out += "krl_exporter_probe_duration_seconds_bucket{le=\"" + SampleValue(kBuckets[i]) + "\"} " +
               SampleValue(static_cast<double>(m_bucketCounts[i])) + "\n";
    const std::string count = SampleValue(static_cast<double>(m_count));
    out += "krl_exporter_probe_duration_seconds_bucket{le=\"+Inf\"} " + count + "\n";
    out += "krl_exporter_probe_duration_seconds_sum " + SampleValue(m_sum) + "\n";
    out += "krl_exporter_probe_duration_seconds_count " + count + "\n";
    out += "# HELP krl_exporter_build_info The exporter's version; the value is always 1.\n"
           "# TYPE krl_exporter_build_info gauge\n"
           "krl_exporter_build_info{version=\"" +
           LabelValue(m_version) + "\"} 1\n";
    out += "# HELP process_start_time_seconds Start time of the process since the epoch, in seconds.\n"
           "# TYPE process_start_time_seconds gauge\n"
           "process_start_time_seconds " +
           SampleValue(m_startTime) + "\n";
    return out;
}
