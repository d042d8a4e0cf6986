#include "protocol/ReplyDecoder.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Translation.h"

namespace {
// The words the decoder gives are the window's and the browser's to show in the user's language;
// without a translator (the command, the exporter) they are these.
const char* const kRaceTypes[] = {PITLARK_TEXT("Window", "Novice"),
                                  PITLARK_TEXT("Window", "Intermediate - Short"),
                                  PITLARK_TEXT("Window", "Intermediate - Long"),
                                  PITLARK_TEXT("Window", "Pro - Short"),
                                  PITLARK_TEXT("Window", "Pro - Long"),
                                  PITLARK_TEXT("Window", "Grand Prix")};

CString AsIs(const CString& text) {
    return text;
}
CString RaceTypeOf(const CString& text) {
    return RaceTypeText(ReadDecimal(text));
}

// The reply fields that become result fields: their place in the reply, the result field, and the
// rule that makes its text. Every other field is passed over.
struct FieldRule {
    int index;
    ReplyField field;
    CString (*text)(const CString&);
};
constexpr FieldRule kFieldTable[] = {
    {2, ReplyField::Host, AsIs},           {3, ReplyField::Track, AsIs},
    {5, ReplyField::Players, AsIs},        {7, ReplyField::RaceType, RaceTypeOf},
    {9, ReplyField::Session, SessionText}, {11, ReplyField::TimeLeft, TimeLeftText},
};

const FieldRule* RuleFor(int index) {
    for (const FieldRule& rule : kFieldTable)
        if (rule.index == index)
            return &rule;
    return nullptr;
}

// Calls each(index, text) for every field that ends within the first limit characters of the reply
// with a separator appended (every field when limit < 0), without copying the reply.
template <class Each> void ForEachField(const CString& reply, int limit, Each&& each) {
    const std::string_view text = reply.str();
    const int total = static_cast<int>(text.size()) + 1; // the appended separator
    const int end = limit < 0 || limit > total ? total : limit;
    int start = 0;
    int index = 0;
    for (int pos = 0; pos < end; ++pos) {
        if (pos < total - 1 && text[static_cast<size_t>(pos)] != kFieldSeparator)
            continue;
        each(index++, text.substr(static_cast<size_t>(start), static_cast<size_t>(pos - start)));
        start = pos + 1;
    }
}

std::optional<long long> Digits(std::string_view text) {
    if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::stoll(std::string(text));
}

// The time-left field's seconds, read as its text reads them: the first character stands for '0'.
long long TimeLeftOf(CString field) {
    if (!field.IsEmpty())
        field.SetAt(0, '0');
    return ReadDecimal(field);
}
} // namespace

void DecodeReplyFields(const CString& reply, const std::function<void(ReplyField, const CString&)>& show) {
    ForEachField(reply, kReplyWindow, [&](int index, std::string_view field) {
        if (const FieldRule* rule = RuleFor(index))
            show(rule->field, rule->text(CString(field)));
    });
}

DecodedReply DecodeReply(const CString& reply) {
    DecodedReply decoded;
    ForEachField(reply, kReplyWindow, [&](int index, std::string_view field) {
        const FieldRule* rule = RuleFor(index);
        if (!rule)
            return;
        const CString text(field);
        decoded.texts[static_cast<size_t>(rule->field)] = rule->text(text);
        if (rule->field == ReplyField::Players) {
            const PlayerCounts counts = ParsePlayers(text.str());
            decoded.numbers.players = counts.players;
            decoded.numbers.maxPlayers = counts.maxPlayers;
        } else if (rule->field == ReplyField::TimeLeft) {
            decoded.numbers.timeLeftSeconds = TimeLeftOf(text);
        }
    });
    return decoded;
}

PlayerCounts ParsePlayers(const std::string& text) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return {Digits(text), std::nullopt};
    const std::optional<long long> players = Digits(std::string_view(text).substr(0, slash));
    const std::optional<long long> most = Digits(std::string_view(text).substr(slash + 1));
    if (!players || !most)
        return {};
    return {players, most};
}

std::vector<CString> SplitReplyFields(const CString& reply, int limit) {
    std::vector<CString> fields;
    ForEachField(reply, limit, [&](int, std::string_view field) { fields.emplace_back(field); });
    return fields;
}

int ReadDecimal(const CString& text) {
    const std::string& s = text.str();
    size_t i = 0;
    while (i < s.size() && IsTrimSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

CString RaceTypeText(int number) {
    if (number < 0 || number >= static_cast<int>(std::size(kRaceTypes)))
        return {};
    return TranslateText("Window", kRaceTypes[number]);
}

CString SessionText(const CString& flag) {
    if (flag == "y")
        return TranslateText("Window", "Practice");
    if (flag == "n")
        return TranslateText("Window", "Choosing Track");
    return {};
}

CString TimeLeftText(const CString& field) {
    return FillText(TranslateText("Window", "%1 Mins"), {std::to_string(TimeLeftOf(field) / 60)});
}
