#include "exporter/Exposition.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

#include "sweep/StatusWord.h"

namespace {
struct Family {
    const char* name;
    const char* help;
    // Appends the server's extra labels (after its address labels) and gives its value; none when
    // the server has no sample in this family.
    std::function<std::optional<double>(const SweepResult&, std::string& labels)> sample;
};

std::string Label(const char* name, const std::string& latin1) {
    return std::string(name) + "=\"" + LabelValue(latin1) + "\"";
}

std::string AddressLabels(const KnownTarget* target) {
    if (!target)
        return {};
    std::string labels = Label("address", target->address);
    if (target->entry)
        labels += "," + Label("entry", std::to_string(*target->entry));
    if (target->description)
        labels += "," + Label("description", *target->description);
    return labels;
}

std::string Text(const SweepResult& r, ReplyField field) {
    return r.texts[static_cast<size_t>(field)].str();
}

std::optional<double> Seconds(const std::optional<double>& ms) {
    if (!ms)
        return std::nullopt;
    return *ms / 1000.0;
}

std::optional<double> Whole(const std::optional<long long>& n) {
    if (!n)
        return std::nullopt;
    return static_cast<double>(*n);
}

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"krl_up", "Whether the server answered the status query (1) or not (0).",
         [](const SweepResult& r, std::string&) {
             return std::optional<double>(r.status == SweepStatus::Up);
         }},
        {"krl_status", "1 for the probe's result: up, silent, refused, unreachable or error.",
         [](const SweepResult& r, std::string& labels) {
             labels = Label("status", StatusWord(r.status));
             return std::optional<double>(1);
         }},
        {"krl_query_duration_seconds", "Time from the first send of the status query to the reply.",
         [](const SweepResult& r, std::string&) { return Seconds(r.queryMs); }},
        {"krl_ping_seconds", "Round trip of one ICMP echo to the server.",
         [](const SweepResult& r, std::string&) { return Seconds(r.pingMs); }},
        {"krl_players", "Players on the server, from the reply's players field.",
         [](const SweepResult& r, std::string&) {
             return Whole(ParsePlayers(Text(r, ReplyField::Players)).players);
         }},
        {"krl_max_players", "Players the server takes at most, from the reply's players field.",
         [](const SweepResult& r, std::string&) {
             return Whole(ParsePlayers(Text(r, ReplyField::Players)).maxPlayers);
         }},
        {"krl_time_left_seconds", "Time left in the session.",
         [](const SweepResult& r, std::string&) { return Whole(TimeLeftSeconds(r)); }},
        {"krl_server_info", "The server's texts as the window shows them; the value is always 1.",
         [](const SweepResult& r, std::string& labels) {
             if (r.status != SweepStatus::Up)
                 return std::optional<double>();
             labels = Label("host", Text(r, ReplyField::Host)) + "," +
                      Label("track", Text(r, ReplyField::Track)) + "," +
                      Label("race_type", Text(r, ReplyField::RaceType)) + "," +
                      Label("session", Text(r, ReplyField::Session));
             return std::optional<double>(1);
         }},
    };
    return families;
}

std::optional<long long> Digits(const std::string& text) {
    if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}
} // namespace

std::string LabelValue(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x80)
            out += static_cast<char>(c);
        else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

std::string SampleValue(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    char text[40];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // The shortest text that reads back as the same number.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

PlayerCounts ParsePlayers(const std::string& text) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return {Digits(text), std::nullopt};
    const std::optional<long long> players = Digits(text.substr(0, slash));
    const std::optional<long long> most = Digits(text.substr(slash + 1));
    if (!players || !most)
        return {};
    return {players, most};
}

std::optional<long long> TimeLeftSeconds(const SweepResult& result) {
    constexpr size_t kTimeLeftField = 11;
    if (result.status != SweepStatus::Up || Text(result, ReplyField::TimeLeft).empty() ||
        result.fields.size() <= kTimeLeftField)
        return std::nullopt;
    CString field = result.fields[kTimeLeftField];
    if (!field.IsEmpty())
        field.SetAt(0, '0');
    return ReadDecimal(field);
}

std::string RenderProbe(const std::vector<ProbedServer>& servers, double probeSeconds) {
    std::string out;
    std::vector<std::string> addressLabels;
    addressLabels.reserve(servers.size());
    for (const ProbedServer& s : servers)
        addressLabels.push_back(AddressLabels(s.target));
    for (const Family& family : Families()) {
        std::string samples;
        for (size_t i = 0; i < servers.size(); ++i) {
            std::string extra;
            const std::optional<double> value = family.sample(*servers[i].result, extra);
            if (!value)
                continue;
            std::string labels = addressLabels[i];
            if (!extra.empty())
                labels += (labels.empty() ? "" : ",") + extra;
            samples += family.name;
            if (!labels.empty())
                samples += "{" + labels + "}";
            samples += " " + SampleValue(*value) + "\n";
        }
        if (samples.empty())
            continue;
        out +=
            std::string("# HELP ") + family.name + " " + family.help + "\n# TYPE " + family.name + " gauge\n";
        out += samples;
    }
    out += "# HELP krl_probe_duration_seconds Time the whole probe took.\n"
           "# TYPE krl_probe_duration_seconds gauge\n"
           "krl_probe_duration_seconds " +
           SampleValue(probeSeconds) + "\n";
    return out;
}
