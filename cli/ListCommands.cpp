#include "cli/ListCommands.h"
#include "cli/ExitCode.h"

#include "cli/Text.h"
#include "platform/socket/Winsock.h"
#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileAccess.h"
#include "serverlist/AddressListEdit.h"

namespace {
using json = nlohmann::ordered_json;

std::string Quoted(const std::string& bytes) {
    return "\"" + bytes + "\"";
}

// Why the reader gives no entry for a key, or what is worth knowing about one it lists.
std::string Reason(const EntryExplanation& e, const AddressTextExplanation& all, const std::string& bytes,
                   int textLength) {
    const std::string key = EntryKey(e.number).str();
    switch (e.verdict) {
    case EntryVerdict::KeyNotFound:
        return "key " + Quoted(key) + " not found";
    case EntryVerdict::KeyBeyondText:
        if (textLength < kAddressFileLimit && static_cast<size_t>(textLength) < bytes.size())
            return "key " + Quoted(key) + " lies after the zero byte at position " +
                   std::to_string(textLength) + ", where the window stops reading";
        return "key " + Quoted(key) + " lies beyond the first 4096 bytes, which are all the window reads";
    case EntryVerdict::AddressNotDigit:
        return "the address window " + Quoted(e.addressWindow.str()) + " does not start with a digit";
    case EntryVerdict::Listed:
        break;
    }
    std::string notes;
    const auto note = [&notes](const std::string& text) { notes += (notes.empty() ? "" : "; ") + text; };
    if (e.insideLongerKey)
        note("the window finds " + Quoted(key) + " inside a longer key");
    const std::string address = AddressFromEntry(e.entry).str();
    CString trimmed = e.addressWindow;
    trimmed.Trim();
    if (address.empty())
        note("selecting it gives no address: its description holds no \"=\"");
    else if (address != trimmed.str())
        note("selecting it gives " + Quoted(address));
    else if (const ws::u_long a = ws::inet_addr(address.c_str()); a == ws::INADDR_NONE || a == ws::INADDR_ANY)
        note(Quoted(address) + " is not an IPv4 address the window can query");
    if (e.descriptionWindow.Find('\n') >= 0 || e.descriptionWindow.Find('\r') >= 0)
        note("the description window runs past its line, so the window shows the next line's characters too");
    if (e.descriptionWindow.GetLength() < kDescriptionWindow)
        note("the description is cut by the end of the text");
    if (all.indexPosition >= 0) {
        // A line laid out for the short layout keeps its description where "index" no longer looks.
        const CString shortWindow = AddressTextFromBytes(bytes.data(), textLength)
                                        .Mid(e.addressStart + kAddressWindow + kShortGap, kDescriptionWindow);
        CString shortTrimmed = shortWindow;
        if (!shortTrimmed.Trim().IsEmpty() && DescriptionText(e.descriptionWindow).IsEmpty())
            note("the \"index\" layout is in force, so the description is read 109 characters after the "
                 "address, "
                 "not 36");
    }
    return notes;
}
} // namespace

json ExplainAddressFile(const std::string& path, const std::string& bytes) {
    const CString text = AddressTextFromBytes(bytes.data(), static_cast<int>(bytes.size()));
    const AddressTextExplanation explained = ExplainAddressText(text, bytes);
    json out;
    out["file"] = Latin1ToUtf8(path);
    out["bytes"] = bytes.size();
    out["text_bytes"] = text.GetLength();
    out["layout"] = explained.indexPosition >= 0 ? "index" : "short";
    out["index_line"] =
        explained.indexPosition >= 0 ? json(LineOfPosition(bytes, explained.indexPosition)) : json();
    json entries = json::array();
    for (const EntryExplanation& e : explained.entries) {
        json o;
        o["entry"] = e.number;
        o["listed"] = e.verdict == EntryVerdict::Listed;
        o["line"] = e.keyPosition >= 0    ? json(LineOfPosition(bytes, e.keyPosition))
                    : e.filePosition >= 0 ? json(LineOfPosition(bytes, e.filePosition))
                                          : json();
        o["address"] = nullptr;
        o["description"] = nullptr;
        if (e.verdict == EntryVerdict::Listed) {
            o["address"] = Latin1ToUtf8(AddressFromEntry(e.entry).str());
            o["description"] = Latin1ToUtf8(DescriptionText(e.descriptionWindow).str());
        }
        const std::string reason = Reason(e, explained, bytes, text.GetLength());
        o["reason"] = reason.empty() ? json() : json(Latin1ToUtf8(reason));
        entries.push_back(o);
    }
    out["entries"] = entries;
    return out;
}

std::string ExplanationTable(const json& x, bool header) {
    std::string text;
    if (header) {
        text = "file " + x["file"].get<std::string>() + ": " + std::to_string(x["bytes"].get<size_t>()) +
               " bytes, ";
        text += x["layout"] == "index"
                    ? "\"index\" layout (\"index\" at line " + std::to_string(x["index_line"].get<int>()) +
                          ": descriptions 109 characters after the address)\n"
                    : "short layout (no \"index\": descriptions 36 characters after the address)\n";
        text += "ENTRY LINE  ADDRESS            DESCRIPTION           WHY\n";
    }
    for (const json& e : x["entries"]) {
        char head[16];
        std::snprintf(head, sizeof head, "%-5d %-5s ", e["entry"].get<int>(),
                      e["line"].is_null() ? "-" : std::to_string(e["line"].get<int>()).c_str());
        std::string line = head;
        const auto column = [](const json& v, size_t width) {
            std::string s = v.is_null() ? "-" : PlainText(v.get<std::string>());
            return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
        };
        line += column(e["address"], 19) + column(e["description"], 22);
        line += e["reason"].is_null()
                    ? "listed"
                    : (e["listed"].get<bool>() ? "listed; " : "") + e["reason"].get<std::string>();
        text += line + "\n";
    }
    return text;
}

namespace {
// The file a command reads: given, or the first place the window looks in that opens.
std::optional<std::string> ReadChosenFile(const std::optional<std::string>& file, std::string& bytes,
                                          std::ostream& err) {
    const std::optional<std::string> path = ChooseAddressFile(file, false);
    std::string error;
    if (!path)
        error = "no address file opens (looked for " + AddressFilePlaces() + ")";
    else if (ReadAddressFile(*path, bytes, error))
        return path;
    err << "pitlark-cli: " << error << "\n";
    return std::nullopt;
}

// The edit's line on out, or its reason on err; the exit status.
int Report(const ListEdit& edit, std::ostream& out, std::ostream& err) {
    if (!edit.done) {
        err << "pitlark-cli: " << edit.reason << "\n";
        return kExitUsage;
    }
    out << DoneText(edit) << "\n";
    return kExitAnswered;
}
} // namespace

RecordShape ListEntryShape() {
    RecordShape shape;
    shape.keys = {"entry", "listed", "line", "address", "description", "reason"};
    shape.statuses = {"listed", "unlisted"};
    shape.statusOf = [](const json& e) { return e["listed"].get<bool>() ? "listed" : "unlisted"; };
    return shape;
}

int ListCommand(const std::optional<std::string>& file, const OutputRequest& output, std::ostream& out,
                std::ostream& err) {
    const RecordShape shape = ListEntryShape();
    OutputPlan plan;
    std::string error;
    if (!PlanOutput(output, shape, false, plan, error)) {
        err << "pitlark-cli: " << PlainText(error) << "\n";
        return kExitUsage;
    }
    std::string bytes;
    const std::optional<std::string> path = ReadChosenFile(file, bytes, err);
    if (!path)
        return kExitUsage;
    json explanation = ExplainAddressFile(*path, bytes);
    json entries = json::array();
    for (json& e : Arranged(plan, shape, explanation["entries"].get<std::vector<json>>()))
        entries.push_back(std::move(e));
    explanation["entries"] = std::move(entries);
    if (plan.format == OutputFormat::Template) {
        for (const json& e : explanation["entries"])
            out << RenderLine(plan.line, e) << "\n";
        return kExitAnswered;
    }
    out << (output.json ? JsonText(explanation, 2) + "\n" : ExplanationTable(explanation, plan.header));
    return kExitAnswered;
}

int AddCommand(const std::optional<std::string>& file, std::optional<int> entry, const std::string& address,
               const std::string& description, std::ostream& out, std::ostream& err) {
    return Report(AddListEntry(*ChooseAddressFile(file, true), address, description, entry), out, err);
}

int RemoveCommand(const std::optional<std::string>& file, int entry, const std::optional<std::string>& seen,
                  std::ostream& out, std::ostream& err) {
    const std::optional<std::string> path = ChooseAddressFile(file, false);
    if (!path) {
        err << "pitlark-cli: no address file opens (looked for " << AddressFilePlaces() << ")\n";
        return kExitUsage;
    }
    return Report(RemoveListEntry(*path, entry, seen), out, err);
}
