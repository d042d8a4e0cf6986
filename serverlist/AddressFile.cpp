#include "serverlist/AddressFile.h"

namespace {
constexpr int kAddressWindow = 17;
constexpr int kDescriptionWindow = 20;
constexpr int kShortGap = 36;  // characters between the two windows without "index"
constexpr int kLongGap = 109;  // and with it

// The characters of text at positions from … from + count - 1; positions outside hold nothing.
CString Window(const CString& text, int from, int count) {
    int first = from < 0 ? 0 : from;
    int last = from + count;  // one past
    if (last > text.GetLength()) last = text.GetLength();
    return last > first ? text.Mid(first, last - first) : CString();
}
}  // namespace

CString AddressTextFromBytes(const char* bytes, int count) {
    if (!bytes || count <= 0) return {};
    if (count > kAddressFileLimit) count = kAddressFileLimit;
    int length = 0;
    while (length < count && bytes[length] != '\0') ++length;
    return CString(bytes, length);
}

EntryStrings ParseAddressEntries(const CString& text) {
    EntryStrings entries;
    if (text.IsEmpty()) return entries;
    const int gap = text.Find("index") >= 0 ? kLongGap : kShortGap;
    for (int n = 0; n < kEntryKeyCount; ++n) {
        CString key;
        key.Format("entry%d", n);
        const int p = text.Find(key.c_str());
        // An absent key yields no entry, rather than reading the text's head as if the key sat at -1.
        if (p < 0) continue;
        const int a = p + key.GetLength() + 13;
        CString entry = Window(text, a, kAddressWindow);
        entry.Trim();
        entry += ' ';
        if (entry[0] < '0' || entry[0] > '9') continue;
        entry += Window(text, a + kAddressWindow + gap, kDescriptionWindow);
        entries[static_cast<size_t>(n)] = entry;
    }
    return entries;
}

CString AddressFromEntry(const CString& text) {
    const int k = text.Find('=') - 2;
    CString address = text.Left(k);
    address.TrimRight();
    return address;
}
