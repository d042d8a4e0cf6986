#include "serverlist/AddressFileWriter.h"

#include "platform/core/Translation.h"
#include "protocol/Latin1Text.h"
#include "serverlist/AddressFile.h"

namespace {
constexpr int kKeyTail = 13; // the characters between a key and its address window

AddressFileEdit Refuse(std::string error, EditField field = EditField::None) {
    AddressFileEdit edit;
    edit.error = std::move(error);
    edit.refused = field;
    return edit;
}

std::string Padded(std::string text, size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// The file's own line break: that of its first line, LF when it has none.
std::string LineBreakOf(const std::string& bytes) {
    const size_t lf = bytes.find('\n');
    return lf != std::string::npos && lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

size_t LineStart(const std::string& bytes, size_t pos) {
    const size_t lf = pos == 0 ? std::string::npos : bytes.rfind('\n', pos - 1);
    return lf == std::string::npos ? 0 : lf + 1;
}

// One past the line's break; npos when the line runs to the end of the bytes without one.
size_t NextLineStart(const std::string& bytes, size_t pos) {
    const size_t lf = bytes.find('\n', pos);
    return lf == std::string::npos ? std::string::npos : lf + 1;
}

bool HoldsKeyText(const std::string& text) {
    for (size_t at = text.find("entry"); at != std::string::npos; at = text.find("entry", at + 1))
        if (at + 5 < text.size() && text[at + 5] >= '0' && text[at + 5] <= '9')
            return true;
    return false;
}

AddressTextExplanation Explain(const std::string& bytes) {
    return ExplainAddressText(AddressTextFromBytes(bytes.data(), static_cast<int>(bytes.size())), bytes);
}

// What a person sees of an entry: its text up to the first line break (the window shows the next
// line's characters when a description window runs past its own line, and those may move), and
// the address that selecting it gives.
bool SameForTheUser(const EntryExplanation& a, const EntryExplanation& b) {
    const auto shown = [](const CString& entry) {
        const std::string& s = entry.str();
        return s.substr(0, s.find_first_of("\r\n"));
    };
    return a.verdict == b.verdict && shown(a.entry) == shown(b.entry) &&
           AddressFromEntry(a.entry) == AddressFromEntry(b.entry);
}

// The entries other than skip, as the reader makes of them before and after an edit; empty when
// they agree, else what changes.
std::string OtherEntriesChange(const AddressTextExplanation& before, const AddressTextExplanation& after,
                               int skip) {
    if ((before.indexPosition >= 0) != (after.indexPosition >= 0))
        return TranslateText(
            "Window",
            "it would switch the file's layout (\"index\" would move into or out of the first 4096 bytes)");
    for (int k = 0; k < kEntryKeyCount; ++k) {
        if (k == skip)
            continue;
        const EntryExplanation& now = after.entries[static_cast<size_t>(k)];
        if (SameForTheUser(before.entries[static_cast<size_t>(k)], now))
            continue;
        if (now.insideLongerKey && before.entries[static_cast<size_t>(k)].keyPosition < 0)
            return FillText(TranslateText("Window",
                                          "the window would read it as entry %1 too, finding \"entry%1\" "
                                          "inside its key; add entry %1 first"),
                            {std::to_string(k)});
        return FillText(TranslateText("Window", "it would change what the window reads as entry %1"),
                        {std::to_string(k)});
    }
    return {};
}

std::string CheckAddressText(const std::string& address) {
    if (address.empty())
        return TranslateText("Window", "the address is empty");
    if (address.size() > static_cast<size_t>(kAddressWindow))
        return FillText(
            TranslateText("Window", "the address %1 is %2 characters long; the window holds %3"),
            {QuotedText(address), std::to_string(address.size()), std::to_string(kAddressWindow)});
    if (address[0] < '0' || address[0] > '9')
        return TranslateText("Window", "the address must start with a digit, or the window does not list it");
    for (char c : address)
        if (IsTrimSpace(c) || c == '=' || c == '\0')
            return TranslateText("Window", "the address may hold no blank, line break or \"=\"");
    return {};
}

std::string CheckDescriptionText(const std::string& description, int n) {
    for (char c : description) {
        if (c == '\r' || c == '\n')
            return TranslateText("Window", "the description holds a line break");
        if (c == '\0')
            return TranslateText("Window", "the description holds a zero byte");
    }
    const int room = DescriptionRoom(n);
    if (static_cast<int>(description.size()) > room)
        return FillText(TranslateText("Window",
                                      "the description is %1 characters long; entry %2 has room for %3 "
                                      "(the window holds %4 with \"%2=\" in front)"),
                        {std::to_string(description.size()), std::to_string(n), std::to_string(room),
                         std::to_string(kDescriptionWindow)});
    return {};
}

std::string NoSuchEntry(int n) {
    return FillText(TranslateText("Window", "there is no entry %1; entries go from 0 to 19"),
                    {std::to_string(n)});
}

// Where entry n's line goes: after the line of the last key below n, else before the line of the
// first key above it, else at the text's end. The second value is a line break to put first.
std::pair<size_t, std::string> InsertionPoint(const std::string& bytes, int textLength,
                                              const AddressTextExplanation& ex, int n) {
    int below = -1, above = -1;
    for (const EntryExplanation& e : ex.entries) {
        if (e.keyPosition < 0)
            continue;
        if (e.number < n && e.keyPosition > below)
            below = e.keyPosition;
        if (e.number > n && (above < 0 || e.keyPosition < above))
            above = e.keyPosition;
    }
    const std::string lineBreak = LineBreakOf(bytes);
    if (below >= 0) {
        const size_t next = NextLineStart(bytes, static_cast<size_t>(below));
        if (next != std::string::npos)
            return {next, ""};
        return {bytes.size(), lineBreak};
    }
    if (above >= 0)
        return {LineStart(bytes, static_cast<size_t>(above)), ""};
    const size_t end = static_cast<size_t>(textLength);
    return {end, end > 0 && bytes[end - 1] != '\n' ? lineBreak : ""};
}
} // namespace

int DescriptionRoom(int n) {
    return kDescriptionWindow - static_cast<int>(std::to_string(n).size()) - 1;
}

std::string EntryLine(int n, const std::string& address, const std::string& description, bool longLayout,
                      const std::string& lineBreak) {
    std::string line = EntryKey(n).str() + "=" + std::string(kKeyTail - 1, ' ');
    line += Padded(address, kAddressWindow);
    line += std::string(longLayout ? kLongGap : kShortGap, ' ');
    line += Padded(std::to_string(n) + "=" + description, kDescriptionWindow);
    return line + lineBreak;
}

namespace {
int LowestFreeEntry(const AddressTextExplanation& explained) {
    for (const EntryExplanation& e : explained.entries)
        if (e.keyPosition < 0)
            return e.number;
    return -1;
}
} // namespace

int LowestFreeEntry(const std::string& fileBytes, bool exists) {
    if (!exists)
        return 0;
    const CString text = AddressTextFromBytes(fileBytes.data(), static_cast<int>(fileBytes.size()));
    return LowestFreeEntry(ExplainAddressText(text, fileBytes));
}

AddressFileEdit AddAddressEntry(const std::string& fileBytes, bool exists, const std::string& address,
                                const std::string& description, int entry) {
    const std::string bytes = exists ? fileBytes : std::string(kNewAddressFileHeader) + "\n";
    const CString text = AddressTextFromBytes(bytes.data(), static_cast<int>(bytes.size()));
    const AddressTextExplanation before = ExplainAddressText(text, bytes);

    if (std::string error = CheckAddressText(address); !error.empty())
        return Refuse(error, EditField::Address);
    if (entry < 0) {
        entry = LowestFreeEntry(before);
        if (entry < 0)
            return Refuse(
                TranslateText("Window", "the list is full: the keys entry0 to entry19 are all in the file"));
    } else if (entry >= kEntryKeyCount) {
        return Refuse(NoSuchEntry(entry));
    } else if (const EntryExplanation& e = before.entries[static_cast<size_t>(entry)]; e.keyPosition >= 0) {
        return Refuse(
            FillText(TranslateText("Window", "entry %1 is taken: the window finds its key at line %2"),
                     {std::to_string(entry), std::to_string(LineOfPosition(bytes, e.keyPosition))}));
    }
    if (std::string error = CheckDescriptionText(description, entry); !error.empty())
        return Refuse(error, EditField::Description);
    const bool longLayout = before.indexPosition >= 0;
    const auto holder = [&](const std::function<bool(const std::string&)>& holds) {
        return holds(address) ? EditField::Address : EditField::Description;
    };
    const auto holdsIndex = [](const std::string& t) { return t.find("index") != std::string::npos; };
    if (!longLayout && holdsIndex(address + description))
        return Refuse(
            TranslateText("Window",
                          "the text \"index\" would switch every entry of the file to the long layout"),
            holder(holdsIndex));
    if (HoldsKeyText(address + " " + description))
        return Refuse(
            TranslateText("Window", "the text \"entry\" followed by a digit would be taken for a key"),
            holder([](const std::string& t) { return HoldsKeyText(t); }));

    const auto [at, lead] = InsertionPoint(bytes, text.GetLength(), before, entry);
    const std::string line = EntryLine(entry, address, description, longLayout, LineBreakOf(bytes));
    if (at + lead.size() + line.size() > static_cast<size_t>(kAddressFileLimit))
        return Refuse(
            FillText(TranslateText("Window",
                                   "the entry's line would end past the first %1 bytes, where the window "
                                   "stops reading"),
                     {std::to_string(kAddressFileLimit)}),
            EditField::Description);

    AddressFileEdit edit;
    edit.bytes = bytes.substr(0, at) + lead + line + bytes.substr(at);
    edit.entry = entry;
    const AddressTextExplanation after = Explain(edit.bytes);
    if (std::string change = OtherEntriesChange(before, after, entry); !change.empty())
        return Refuse(
            FillText(TranslateText("Window", "cannot add entry %1: %2"), {std::to_string(entry), change}));
    const EntryExplanation& added = after.entries[static_cast<size_t>(entry)];
    if (added.verdict != EntryVerdict::Listed || AddressFromEntry(added.entry) != address.c_str())
        return Refuse(FillText(
            TranslateText("Window", "cannot add entry %1: the window would not read it back as given"),
            {std::to_string(entry)}));
    edit.line = LineOfPosition(edit.bytes, added.keyPosition);
    edit.ok = true;
    return edit;
}

AddressFileEdit RemoveAddressEntry(const std::string& fileBytes, int entry) {
    if (entry < 0 || entry >= kEntryKeyCount)
        return Refuse(NoSuchEntry(entry));
    const AddressTextExplanation before = Explain(fileBytes);
    const EntryExplanation& e = before.entries[static_cast<size_t>(entry)];
    const std::string number = std::to_string(entry);
    if (e.verdict == EntryVerdict::KeyBeyondText)
        return Refuse(FillText(
            TranslateText("Window", "there is no entry %1: its key lies beyond the first 4096 bytes, "
                                    "where the window stops reading"),
            {number}));
    if (e.keyPosition < 0)
        return Refuse(FillText(TranslateText("Window", "there is no entry %1 in the file"), {number}));
    const int line = LineOfPosition(fileBytes, e.keyPosition);
    if (e.insideLongerKey)
        return Refuse(
            FillText(TranslateText("Window", "the file has no key entry%1 of its own: the window reads it "
                                             "from the longer key at line %2"),
                     {number, std::to_string(line)}));

    const size_t start = LineStart(fileBytes, static_cast<size_t>(e.keyPosition));
    const size_t next = NextLineStart(fileBytes, static_cast<size_t>(e.keyPosition));
    AddressFileEdit edit;
    edit.bytes =
        fileBytes.substr(0, start) + (next == std::string::npos ? std::string() : fileBytes.substr(next));
    edit.entry = entry;
    edit.line = line;
    const AddressTextExplanation after = Explain(edit.bytes);
    if (std::string change = OtherEntriesChange(before, after, entry); !change.empty())
        return Refuse(FillText(TranslateText("Window", "cannot remove entry %1: %2"), {number, change}));
    if (after.entries[static_cast<size_t>(entry)].verdict == EntryVerdict::Listed)
        return Refuse(FillText(
            TranslateText("Window",
                          "cannot remove entry %1: another key entry%1 further on would take its place"),
            {number}));
    edit.ok = true;
    return edit;
}
