#include "exporter/Exposition.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "protocol/Latin1Text.h"
#include "protocol/StatusWord.h"

namespace {
// The families of a probe, in the order they are written.
enum Family { Up, Status, QueryDuration, Ping, Players, MaxPlayers, TimeLeft, ServerInfo, kFamilyCount };
const char* const kFamilies[kFamilyCount][2] = {
    {"krl_up", "Whether the server answered the status query (1) or not (0)."},
    {"krl_status", "1 for the probe's result: up, silent, refused, unreachable or error."},
    {"krl_query_duration_seconds", "Time from the first send of the status query to the reply."},
    {"krl_ping_seconds", "Round trip of one ICMP echo to the server."},
    {"krl_players", "Players on the server, from the reply's players field."},
    {"krl_max_players", "Players the server takes at most, from the reply's players field."},
    {"krl_time_left_seconds", "Time left in the session."},
    {"krl_server_info", "The server's texts as the window shows them; the value is always 1."},
};

// Appends in place: a list scrape writes several labels for each of thousands of servers.
void AppendLabelValue(std::string& out, const std::string& latin1) {
    const bool ascii = std::all_of(latin1.begin(), latin1.end(), [](char c) { return (c & 0x80) == 0; });
    const std::string converted = ascii ? std::string() : Latin1ToUtf8(latin1);
    for (char c : ascii ? latin1 : converted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
}

void AppendLabel(std::string& out, const char* name, const std::string& latin1) {
    out += name;
    out += "=\"";
    AppendLabelValue(out, latin1);
    out += '"';
}

std::string AddressLabels(const KnownTarget* target) {
    std::string labels;
    if (!target)
        return labels;
    AppendLabel(labels, "address", target->address);
    if (target->entry)
        AppendLabel(labels += ",", "entry", std::to_string(*target->entry));
    if (target->description)
        AppendLabel(labels += ",", "description", *target->description);
    return labels;
}

const std::string& FieldText(const SweepResult& r, ReplyField field) {
    return r.texts[static_cast<size_t>(field)].str();
}

} // namespace

std::string LabelValue(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    AppendLabelValue(out, latin1);
    return out;
}

std::string SampleValue(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    char text[40];
    // Whole numbers as integers, others in the shortest text that reads back as the same number.
    const std::to_chars_result end =
        value == std::floor(value) && std::fabs(value) < 1e15
            ? std::to_chars(text, text + sizeof text, static_cast<long long>(value))
            : std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

std::optional<long long> TimeLeftSeconds(const SweepResult& result) {
    if (result.status != SweepStatus::Up)
        return std::nullopt;
    return result.numbers.timeLeftSeconds;
}

void CProbeExposition::Add(const KnownTarget* target, const SweepResult& result) {
    const std::string labels = AddressLabels(target);
    const auto sample = [&](Family family, double value, const std::string& extra = {}) {
        std::string& out = m_samples[family];
        out += kFamilies[family][0];
        if (!labels.empty() || !extra.empty()) {
            out += '{';
            out += labels;
            if (!labels.empty() && !extra.empty())
                out += ',';
            out += extra;
            out += '}';
        }
        out += ' ';
        out += SampleValue(value);
        out += '\n';
    };
    const bool up = result.status == SweepStatus::Up;
    sample(Up, up);
    sample(Status, 1, std::string("status=\"") + StatusWord(result.status) + "\"");
    if (result.queryMs)
        sample(QueryDuration, *result.queryMs / 1000.0);
    if (result.pingMs)
        sample(Ping, *result.pingMs / 1000.0);
    if (!up)
        return;
    if (result.numbers.players)
        sample(Players, static_cast<double>(*result.numbers.players));
    if (result.numbers.maxPlayers)
        sample(MaxPlayers, static_cast<double>(*result.numbers.maxPlayers));
    if (const std::optional<long long> left = TimeLeftSeconds(result))
        sample(TimeLeft, static_cast<double>(*left));
    std::string info;
    AppendLabel(info, "host", FieldText(result, ReplyField::Host));
    AppendLabel(info += ",", "track", FieldText(result, ReplyField::Track));
    AppendLabel(info += ",", "race_type", FieldText(result, ReplyField::RaceType));
    AppendLabel(info += ",", "session", FieldText(result, ReplyField::Session));
    sample(ServerInfo, 1, info);
}

void CProbeExposition::AddNote(const std::string& latin1) {
    m_notes += "# ";
    AppendLabelValue(m_notes, latin1);
    m_notes += '\n';
}

std::string CProbeExposition::Text(double probeSeconds) const {
    static_assert(kFamilyCount == kSampleFamilies);
    size_t size = 256;
    for (const std::string& samples : m_samples)
        size += samples.size() + 160;
    std::string out;
    out.reserve(size);
    for (int family = 0; family < kFamilyCount; ++family) {
        if (m_samples[family].empty())
            continue;
        out.append("# HELP ").append(kFamilies[family][0]).append(" ").append(kFamilies[family][1]);
        out.append("\n# TYPE ").append(kFamilies[family][0]).append(" gauge\n");
        out += m_samples[family];
    }
    out += "# HELP krl_probe_duration_seconds Time the whole probe took.\n"
           "# TYPE krl_probe_duration_seconds gauge\n"
           "krl_probe_duration_seconds " +
           SampleValue(probeSeconds) + "\n";
    out += m_notes;
    return out;
}

CProbeExposition::CProbeExposition(size_t servers) {
    // About what one answering server writes in each family, so that the text grows once.
    constexpr size_t kBytesPerSample[kFamilyCount] = {40, 60, 60, 50, 40, 45, 50, 140};
    for (int family = 0; family < kFamilyCount; ++family)
        m_samples[family].reserve(servers * kBytesPerSample[family]);
}
