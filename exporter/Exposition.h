#pragma once
// Probe results in the Prometheus text exposition format (version 0.0.4): pure text, no socket.
// A value the reply does not give is left out, never written as 0.
#include <array>
#include <optional>
#include <string>

#include "exporter/KnownTargets.h"
#include "sweep/Sweep.h"

inline constexpr const char* kExpositionContentType = "text/plain; version=0.0.4; charset=utf-8";

// Bytes read as Latin-1, written as UTF-8, with backslash, double quote and line feed escaped as
// a label value must be.
std::string LabelValue(const std::string& latin1);

// A sample's value: whole numbers without a fraction, others in the shortest exact form.
std::string SampleValue(double value);

// The time-left field in seconds, as the decoder reads it; none when the server is not up or the
// window shows none.
std::optional<long long> TimeLeftSeconds(const SweepResult& result);

// A probe's text built as its servers finish, so that a sweep writes while it waits for replies:
// the families krl_up ... krl_server_info, one sample per server, then krl_probe_duration_seconds.
class CProbeExposition {
public:
    // servers: how many are expected, to size the text for them.
    explicit CProbeExposition(size_t servers);
    // target gives the address labels; none when null (a probe of one target).
    void Add(const KnownTarget* target, const SweepResult& result);
    // A comment line at the end of the text, for a person reading it.
    void AddNote(const std::string& latin1);
    std::string Text(double probeSeconds) const;

private:
    static constexpr size_t kSampleFamilies = 8; // krl_up ... krl_server_info
    std::array<std::string, kSampleFamilies> m_samples;
    std::string m_notes;
};
