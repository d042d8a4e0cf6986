#include "query/ReplyDecoder.h"

#include <climits>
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

void ApplyRule(int field, const CString& text, const std::function<void(ReplyField, const CString&)>& show) {
    switch (field) {
    case 2:
        show(ReplyField::Host, text);
        return;
    case 3:
        show(ReplyField::Track, text);
        return;
    case 5:
        show(ReplyField::Players, text);
        return;
    case 7:
        show(ReplyField::RaceType, RaceTypeText(ReadDecimal(text)));
        return;
    case 9:
        show(ReplyField::Session, SessionText(text));
        return;
    case 11:
        show(ReplyField::TimeLeft, TimeLeftText(text));
        return;
    default:
        return;
    }
}
} // namespace

namespace {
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

bool HasRule(int field) {
    return field == 2 || field == 3 || field == 5 || field == 7 || field == 9 || field == 11;
}
} // namespace

void DecodeReplyFields(const CString& reply, const std::function<void(ReplyField, const CString&)>& show) {
    ForEachField(reply, kReplyWindow, [&](int index, std::string_view field) {
        if (HasRule(index))
            ApplyRule(index, CString(field), show);
    });
}

ReplyTexts DecodeReplyTexts(const CString& reply) {
    ReplyTexts texts;
    DecodeReplyFields(
        reply, [&](ReplyField field, const CString& text) { texts[static_cast<size_t>(field)] = text; });
    return texts;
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

CString TimeLeftText(CString field) {
    if (!field.IsEmpty())
        field.SetAt(0, '0');
    return FillText(TranslateText("Window", "%1 Mins"), {std::to_string(ReadDecimal(field) / 60)});
}
