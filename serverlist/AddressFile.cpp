#include "serverlist/AddressFile.h"

namespace {

// The characters of text at positions from … from + count - 1; positions outside hold nothing.
CString Window(const CString& text, int from, int count) {
    int first = from < 0 ? 0 : from;
    int last = from + count; // one past
    if (last > text.GetLength())
        last = text.GetLength();
    return last > first ? text.Mid(first, last - first) : CString();
}
} // namespace

CString AddressTextFromBytes(const char* bytes, int count) {
    if (!bytes || count <= 0)
        return {};
    if (count > kAddressFileLimit)
        count = kAddressFileLimit;
    int length = 0;
    while (length < count && bytes[length] != '\0')
        ++length;
    return CString(bytes, length);
}

CString DescriptionText(const CString& window) {
    int end = 0;
    while (end < window.GetLength() && window[end] != '\r' && window[end] != '\n')
        ++end;
    CString text = window.Left(end);
    text.TrimRight();
    return text;
}

CString EntryKey(int n) {
    CString key;
    key.Format("entry%d", n);
    return key;
}

int LineOfPosition(const std::string& text, int position) {
    int line = 1;
    for (int i = 0; i < position && i < static_cast<int>(text.size()); ++i)
        if (text[static_cast<size_t>(i)] == '\n')
            ++line;
    return line;
}

AddressTextExplanation ExplainAddressText(const CString& text, const std::string& fileBytes) {
    AddressTextExplanation result;
    result.indexPosition = text.Find("index");
    const int gap = result.indexPosition >= 0 ? kLongGap : kShortGap;
    for (int n = 0; n < kEntryKeyCount; ++n) {
        EntryExplanation& e = result.entries[static_cast<size_t>(n)];
        e.number = n;
        const CString key = EntryKey(n);
        const int p = text.Find(key.c_str());
        e.keyPosition = p;
        if (p < 0) {
            // An absent key yields no entry, rather than reading the text's head as if the key sat at -1.
            const size_t inFile = fileBytes.find(key.str());
            e.filePosition = inFile == std::string::npos ? -1 : static_cast<int>(inFile);
            e.verdict = e.filePosition >= 0 ? EntryVerdict::KeyBeyondText : EntryVerdict::KeyNotFound;
            continue;
        }
        const int after = p + key.GetLength();
        e.insideLongerKey = n < 10 && after < text.GetLength() && text[after] >= '0' && text[after] <= '9';
        e.addressStart = after + 13;
        e.descriptionStart = e.addressStart + kAddressWindow + gap;
        e.addressWindow = Window(text, e.addressStart, kAddressWindow);
        e.descriptionWindow = Window(text, e.descriptionStart, kDescriptionWindow);
        CString entry = e.addressWindow;
        entry.Trim();
        entry += ' ';
        if (entry[0] < '0' || entry[0] > '9') {
            e.verdict = EntryVerdict::AddressNotDigit;
            continue;
        }
        e.entry = entry + e.descriptionWindow;
        e.verdict = EntryVerdict::Listed;
    }
    return result;
}

EntryStrings ParseAddressEntries(const CString& text) {
    EntryStrings entries;
    if (text.IsEmpty())
        return entries;
    const AddressTextExplanation explained = ExplainAddressText(text);
    for (int n = 0; n < kEntryKeyCount; ++n)
        entries[static_cast<size_t>(n)] = explained.entries[static_cast<size_t>(n)].entry;
    return entries;
}

CString AddressFromEntry(const CString& text) {
    const int k = text.Find('=') - 2;
    CString address = text.Left(k);
    address.TrimRight();
    return address;
}
