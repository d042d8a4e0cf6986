// The record writer's pure rules, alone: --sort's order, --format's templates, cutting cells on a
// terminal, and --json written in input order as records allow.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Record.h"
#include "cli/RecordCells.h"
#include "cli/RecordWriter.h"

namespace {
using json = nlohmann::ordered_json;

std::vector<std::string> SortedValues(const std::vector<json>& values, const std::string& keys) {
    std::vector<SortKey> sort;
    std::string error;
    EXPECT_TRUE(ParseSortKeys(keys, {"v", "w"}, sort, error)) << error;
    std::vector<json> records;
    for (size_t i = 0; i < values.size(); ++i)
        records.push_back(json{{"v", values[i]}, {"w", i}});
    OutputPlan plan;
    plan.sort = sort;
    std::vector<std::string> out;
    for (const json& r : Arranged(plan, RecordShape{}, records))
        out.push_back(r["v"].is_string() ? r["v"].get<std::string>() : r["v"].dump());
    return out;
}

TEST(RecordSort, NumbersAsNumbersTextInByteOrderEmptyLast) {
    using V = std::vector<std::string>;
    const std::vector<json> players = {"3/8", "10/16", "", nullptr, "2/6", "10/12"};
    EXPECT_EQ(SortedValues(players, "v"), (V{"2/6", "3/8", "10/12", "10/16", "", "null"}));
    EXPECT_EQ(SortedValues(players, "-v"), (V{"10/16", "10/12", "3/8", "2/6", "", "null"}));
    EXPECT_EQ(SortedValues({12.5, nullptr, 3.0, 100.25}, "-v"), (V{"100.25", "12.5", "3.0", "null"}));
    // Bytes: capitals before small letters, UTF-8 after ASCII; numbers before words.
    EXPECT_EQ(SortedValues({"alpha", "Zeta", "\xc3\xa9t\xc3\xa9", "zulu", "9 lives"}, "v"),
              (V{"9 lives", "Zeta", "alpha", "zulu", "\xc3\xa9t\xc3\xa9"}));
    // A second key orders what the first leaves equal.
    std::vector<SortKey> keys;
    std::string error;
    ASSERT_TRUE(ParseSortKeys("v,-w", {"v", "w"}, keys, error));
    const json b0{{"v", "b"}, {"w", 0}}, b2{{"v", "b"}, {"w", 2}};
    EXPECT_TRUE(RecordBefore(b2, b0, keys));
    for (const char* bad : {"", "-", "v,,w", "v,nope", "players"}) {
        EXPECT_FALSE(ParseSortKeys(bad, {"v", "w"}, keys, error)) << bad;
        EXPECT_EQ(error.rfind("--sort: ", 0), 0u) << error;
    }
    EXPECT_NE(error.find("\"players\""), std::string::npos) << error;
}

TEST(RecordTemplate, KeysAsCsvWritesThemAndLiteralBraces) {
    const std::vector<std::string> keys = {"address", "host", "query_ms", "port", "ping_ms"};
    const json record{{"address", "10.0.0.1"},
                      {"host", "Club, \"night\""},
                      {"query_ms", 0.5},
                      {"port", 6971},
                      {"ping_ms", nullptr}};
    const struct {
        const char* text;
        const char* line;
    } cases[] = {{"{address}:{port}", "10.0.0.1:6971"},
                 {"{{{address}}}", "{10.0.0.1}"},
                 {"}}{{", "}{"},
                 {"{host}", "\"Club, \"\"night\"\"\""},
                 {"{query_ms} ms [{ping_ms}]", "0.500 ms []"},
                 {"plain", "plain"}};
    for (const auto& c : cases) {
        LineTemplate line;
        std::string error;
        ASSERT_TRUE(ParseLineTemplate(c.text, keys, line, error)) << c.text << ": " << error;
        EXPECT_EQ(RenderLine(line, record), c.line) << c.text;
    }
    const struct {
        const char* text;
        const char* says;
    } bad[] = {{"{nope}", "unknown key \"nope\""},
               {"{address", "not closed"},
               {"a}b", "\"}}\""},
               {"{}", "empty"},
               {"{{address}", "\"}\" with no \"{\""}};
    for (const auto& c : bad) {
        LineTemplate line;
        std::string error;
        EXPECT_FALSE(ParseLineTemplate(c.text, keys, line, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

TEST(RecordCells, ATerminalCutsLongCellsAndTheRowStaysInLine) {
    EXPECT_EQ(CutCell(std::string(32, 'x'), 32), std::string(32, 'x'));
    EXPECT_EQ(CutCell(std::string(33, 'x'), 32), std::string(29, 'x') + "...");
    // UTF-8 sequences count once: 40 "é" are 40 characters, cut to 29 and "...".
    std::string accents;
    for (int i = 0; i < 40; ++i)
        accents += "\xc3\xa9";
    EXPECT_EQ(CutCell(accents, 32), accents.substr(0, 58) + "...");

    const RecordShape shape = ResultShape(false);
    json up;
    for (const std::string& key : shape.keys)
        up[key] = nullptr;
    up["address"] = "10.0.0.1";
    up["status"] = "up";
    up["track"] = "Monza";
    json longer = up;
    longer["host"] = "A host name of forty-seven characters, no less!";
    up["host"] = "Short";
    const std::string row = TableRowLine(shape, up, kTerminalCellLimit);
    const std::string cut = TableRowLine(shape, longer, kTerminalCellLimit);
    EXPECT_EQ(cut.find("Monza"), row.find("Monza")) << cut;
    EXPECT_NE(cut.find("A host name of forty-seven ch... "), std::string::npos) << cut;
    const std::string whole = TableRowLine(shape, longer, 0);
    EXPECT_NE(whole.find("no less! Monza"), std::string::npos) << whole;
    EXPECT_EQ(TableHeaderLine(shape).find("TRACK"), row.find("Monza"));
}

TEST(RecordWriter, JsonIsWrittenInInputOrderAsSoonAsEarlierRecordsAre) {
    RecordShape shape;
    shape.keys = {"n", "status"};
    shape.statuses = {"up", "silent"};
    OutputRequest request;
    request.json = true;
    request.only = "up";
    OutputPlan plan;
    std::string error;
    ASSERT_TRUE(PlanOutput(request, shape, false, plan, error)) << error;
    std::ostringstream out;
    CRecordWriter writer(plan, shape, out);
    writer.Begin(4);
    const auto record = [](int n, const char* status) { return json{{"n", n}, {"status", status}}; };
    writer.Add(2, record(2, "up"));
    EXPECT_EQ(out.str(), ""); // waits for 0 and 1
    writer.Add(0, record(0, "up"));
    EXPECT_EQ(out.str(), "[\n  {\n    \"n\": 0,\n    \"status\": \"up\"\n  }");
    writer.Add(1, record(1, "silent")); // left out by --only; 2 may follow now
    EXPECT_NE(out.str().find("\"n\": 2"), std::string::npos);
    writer.Add(3, record(3, "up"));
    writer.End();
    const json expected = json::array({record(0, "up"), record(2, "up"), record(3, "up")});
    EXPECT_EQ(out.str(), expected.dump(2) + "\n");

    std::ostringstream none;
    CRecordWriter empty(plan, shape, none);
    empty.Begin(1);
    empty.Add(0, record(0, "silent"));
    empty.End();
    EXPECT_EQ(none.str(), "[]\n");
}

} // namespace
