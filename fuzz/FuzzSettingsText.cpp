// Any text typed into one of the settings dialog's integer fields, then OK: the dialog takes exactly
// the integers in range, refuses the rest with its notice, and keeps its opening values otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/SettingsDlg.h"
#include "platform/scripted/ScriptedToolkit.h"
#include "platform/windowing/DataExchange.h"
#include "resources/PitlarkResources.h"
#include "resources/ResourceIds.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The integer exchange's rule written out on its own: blanks, a sign, digits, blanks, in 32 bits.
bool ReferenceInteger(const std::string& text, long long& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t digits = i;
    value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 1LL << 32)
            value = 1LL << 32; // far enough out of range, and no overflow
    }
    if (i == digits)
        return false;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (negative)
        value = -value;
    return i == text.size() && value >= INT32_MIN && value <= INT32_MAX;
}

int Boxes(const ScriptedToolkit& toolkit, const char* text) {
    int n = 0;
    for (const ScriptedBox& box : toolkit.Boxes())
        n += box.text == text;
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool resources = (AfxSetResources(&PitlarkResources()), true);
    (void)resources;
    if (size == 0)
        return 0;
    const bool passes = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0')); // a control's text ends at its first zero byte

    long long expected = 0;
    const bool integer = ReferenceInteger(text, expected);
    int parsed = 0;
    Check(ParseDialogInteger(text.c_str(), parsed) == integer);
    Check(!integer || parsed == expected);

    ScriptedToolkit toolkit;
    CSettingsDlg dlg;
    toolkit.Type(passes ? IDC_POLL_PASSES : IDC_QUERY_TIMEOUT, text);
    toolkit.Click(IDC_OK_BUTTON);
    const int result = dlg.DoModal();
    const int low = passes ? kPollPassesMin : kQueryTimeoutMin,
              high = passes ? kPollPassesMax : kQueryTimeoutMax;
    const int got = passes ? dlg.m_nPollPasses : dlg.m_nQueryTimeout;
    const int other = passes ? dlg.m_nQueryTimeout : dlg.m_nPollPasses;
    Check(other == (passes ? kQueryTimeoutDefault : kPollPassesDefault));
    if (integer && expected >= low && expected <= high) {
        Check(result == IDOK && got == expected && toolkit.Boxes().empty());
    } else {
        // Refused: a notice, the dialog left open until the script's Escape, the opening value kept.
        Check(result == IDCANCEL && got == (passes ? kPollPassesDefault : kQueryTimeoutDefault));
        Check(integer ? Boxes(toolkit, kRangeErrorText) == 1 : Boxes(toolkit, kParseIntText) >= 1);
    }
    return 0;
}
