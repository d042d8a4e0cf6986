#include "cli/ListCommands.h"

#include "cli/ExitCode.h"
#include "cli/TableLayout.h"
#include "cli/Text.h"
#include "protocol/ServerAddress.h"
#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileAccess.h"
#include "serverlist/AddressListEdit.h"
#include "serverlist/ListServers.h"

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
    // An address that cannot be queried at all is said by the entry's note, in the list's words.
    if (EntryAddressProblem(address).empty() && address != trimmed.str())
        note("selecting it gives " + Quoted(address));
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
        // Why a listed entry cannot be queried; why a place lists none.
        const std::string note =
            e.verdict == EntryVerdict::Listed ? EntryAddressProblem(AddressFromEntry(e.entry).str()) : reason;
        o["note"] = note.empty() ? json() : json(Latin1ToUtf8(note));
        entries.push_back(o);
    }
    out["entries"] = entries;
    return out;
}

std::string ExplanationTable(const json& x, const OutputPlan& plan) {
    std::string text;
    if (plan.header) {
        text = "file " + EscapedText(x["file"].get<std::string>()) + ": " +
               std::to_string(x["bytes"].get<size_t>()) + " bytes, ";
        text += x["layout"] == "index"
                    ? "\"index\" layout (\"index\" at line " + std::to_string(x["index_line"].get<int>()) +
                          ": descriptions 109 characters after the address)"
                    : "short layout (no \"index\": descriptions 36 characters after the address)";
        // Within the terminal, as the table below it.
        text = (plan.width ? CutCell(text, plan.width) : text) + "\n";
    }
    const std::vector<json> entries = x["entries"].get<std::vector<json>>();
    if (entries.empty())
        return text + "no entries\n";
    for (const std::string& line : TableLines(plan, ListEntryShape(), entries))
        text += line + "\n";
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
    shape.keys = {"entry", "listed", "line", "address", "description", "reason", "note"};
    shape.columns = {{"entry", "ENTRY"},
                     {"line", "LINE"},
                     {"address", "ADDRESS"},
                     {"description", "DESCRIPTION"},
                     {"note", "NOTE"}};
    shape.cutFirst = {"note", "description"};
    shape.statuses = {"listed", "unlisted"};
    shape.statusOf = [](const json& e) { return e["listed"].get<bool>() ? "listed" : "unlisted"; };
    return shape;
}

int ListCommand(const ListRequest& request, std::ostream& out, std::ostream& err) {
    const RecordShape shape = ListEntryShape();
    const OutputRequest& output = request.output;
    OutputPlan plan;
    std::string error;
    if (!PlanOutput(output, shape, request.terminalWidth, plan, error)) {
        err << "pitlark-cli: " << PlainText(error) << "\n";
        return kExitUsage;
    }
    std::string bytes;
    const std::optional<std::string> path = ReadChosenFile(request.file, bytes, err);
    if (!path)
        return kExitUsage;
    json explanation = ExplainAddressFile(*path, bytes);
    json entries = json::array();
    for (json& e : Arranged(plan, shape, explanation["entries"].get<std::vector<json>>()))
        if (request.all || output.only || e["listed"].get<bool>())
            entries.push_back(std::move(e));
    explanation["entries"] = std::move(entries);
    if (plan.format == OutputFormat::Template) {
        for (const json& e : explanation["entries"])
            out << RenderLine(plan.line, e) << "\n";
        return kExitAnswered;
    }
    out << (output.json ? JsonText(explanation, 2) + "\n" : ExplanationTable(explanation, plan));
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
    // The address is compared with what the entry gives; one the query's rule refuses never matches
    // an entry that add wrote, so it is refused with the rule's reason.
    AddressText parsed;
    std::string reason;
    if (seen && !ParseServerAddress(*seen, parsed, reason)) {
        err << "pitlark-cli: --address: " << reason << "\n";
        return kExitUsage;
    }
    return Report(RemoveListEntry(*path, entry, seen), out, err);
}
