// The record writer's pure rules, alone: --sort's order, --format's templates, the table's layout
// within a terminal's width, --json and the table in input order, the progress line, and the
// byte-text rules for every Latin-1 byte.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "cli/PassProgress.h"
#include "cli/Record.h"
#include "cli/RecordCells.h"
#include "cli/RecordWriter.h"
#include "cli/TableLayout.h"
#include "cli/Text.h"
#include "protocol/Latin1Text.h"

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

TEST(RecordTemplate, KeysAsTheirRawValuesAndLiteralBraces) {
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
                 {"{host}", "Club, \"night\""}, // the value itself: CSV quoting only in --csv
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

TEST(TableLayout, ColumnsFitTheirWidestCellAndTheWidthCutsTheTextColumnsFirst) {
    EXPECT_EQ(CutCell(std::string(32, 'x'), 32), std::string(32, 'x'));
    EXPECT_EQ(CutCell(std::string(33, 'x'), 32), std::string(29, 'x') + "...");
    // UTF-8 sequences count once: 40 "é" are 40 characters, cut to 29 and "...".
    std::string accents;
    for (int i = 0; i < 40; ++i)
        accents += "\xc3\xa9";
    EXPECT_EQ(CutCell(accents, 32), accents.substr(0, 58) + "...");

    using Lines = std::vector<std::string>;
    const Lines titles = {"ID", "HOST", "TRACK", "ERROR"};
    const std::vector<Lines> rows = {{"1", "Short", "Monza", "-"},
                                     {"22",
                                      "Stra\xc3\x9f"
                                      "e Club night",
                                      "Choosing Track 5 Mins", "no reply"}};
    const struct {
        const char* what;
        size_t width;
        bool header;
        std::vector<size_t> cutOrder;
        Lines lines;
    } cases[] = {
        {"whole: each column its widest cell, two spaces, nothing trailing",
         0,
         true,
         {3, 1, 2},
         {"ID  HOST               TRACK                  ERROR",
          "1   Short              Monza                  -",
          "22  Stra\xc3\x9f"
          "e Club night  Choosing Track 5 Mins  no reply"}},
        {"without the header its titles do not widen a column",
         0,
         false,
         {3, 1, 2},
         {"1   Short              Monza                  -",
          "22  Stra\xc3\x9f"
          "e Club night  Choosing Track 5 Mins  no reply"}},
        {"exactly wide enough: nothing cut",
         54,
         true,
         {3, 1, 2},
         {"ID  HOST               TRACK                  ERROR",
          "1   Short              Monza                  -",
          "22  Stra\xc3\x9f"
          "e Club night  Choosing Track 5 Mins  no reply"}},
        {"two columns short: ERROR loses them",
         52,
         true,
         {3, 1, 2},
         {"ID  HOST               TRACK                  ERROR",
          "1   Short              Monza                  -",
          "22  Stra\xc3\x9f"
          "e Club night  Choosing Track 5 Mins  no ..."}},
        {"ERROR first, down to its title, then HOST",
         40,
         true,
         {3, 1, 2},
         {"ID  HOST    TRACK                  ERROR", "1   Short   Monza                  -",
          "22  Str...  Choosing Track 5 Mins  no..."}},
        {"every cut column at its title, the line cut at the edge",
         20,
         true,
         {3, 1, 2},
         {"ID  HOST  TRACK  ERR", "1   S...  Monza  -", "22  S...  Ch...  no."}},
        {"a column not in the cut order keeps its width",
         40,
         true,
         {3},
         {"ID  HOST               TRACK", "1   Short              Monza",
          "22  Stra\xc3\x9f"
          "e Club night  Choosing Track 5"}},
    };
    for (const auto& c : cases) {
        TableLayoutRequest request;
        request.titles = titles;
        request.rows = rows;
        request.cutOrder = c.cutOrder;
        request.header = c.header;
        request.width = c.width;
        const Lines lines = LayOutTable(request);
        EXPECT_EQ(lines, c.lines) << c.what;
        for (const std::string& line : lines) {
            EXPECT_TRUE(line.empty() || line.back() != ' ') << c.what << ": " << line;
            if (c.width) {
                EXPECT_LE(ShownWidth(line), c.width) << c.what << ": " << line;
            }
        }
    }
}

TEST(RecordWriter, TheTableComesInInputOrderOrTheSortsAndOnlyWithRows) {
    RecordShape shape;
    shape.keys = {"n", "status", "players", "players_now"};
    shape.columns = {{"n", "N"}, {"status", "STATUS"}, {"players", "PLAYERS"}};
    shape.statuses = {"up", "silent"};
    shape.sortBy = {{"players", "players_now"}};
    const auto record = [](int n, const char* status, const char* players, int now) {
        return json{{"n", n}, {"status", status}, {"players", players}, {"players_now", now}};
    };
    const struct {
        const char* sort;
        const char* only;
        std::string out;
    } cases[] = {
        {nullptr, nullptr, "N  STATUS  PLAYERS\n0  up      10/12\n1  silent  n/a\n2  up      9/9\n"},
        {"-players", nullptr, "N  STATUS  PLAYERS\n0  up      10/12\n2  up      9/9\n1  silent  n/a\n"},
        {"players", "up", "N  STATUS  PLAYERS\n2  up      9/9\n0  up      10/12\n"},
        {nullptr, "silent", "N  STATUS  PLAYERS\n1  silent  n/a\n"},
    };
    for (const auto& c : cases) {
        OutputRequest request;
        if (c.sort)
            request.sort = c.sort;
        if (c.only)
            request.only = c.only;
        OutputPlan plan;
        std::string error;
        ASSERT_TRUE(PlanOutput(request, shape, 0, plan, error)) << error;
        std::ostringstream out;
        CRecordWriter writer(plan, shape, out);
        writer.Header();
        writer.Begin(3);
        writer.Add(2, record(2, "up", "9/9", 9));
        writer.Add(0, record(0, "up", "10/12", 10));
        EXPECT_EQ(out.str(), "") << "the table waits for the pass";
        writer.Add(1, record(1, "silent", "n/a", -1));
        writer.End();
        EXPECT_EQ(out.str(), c.out) << (c.sort ? c.sort : "-") << " " << (c.only ? c.only : "-");
    }
    // A pass that keeps nothing writes no bare header.
    OutputRequest request;
    request.only = "up";
    OutputPlan plan;
    std::string error;
    ASSERT_TRUE(PlanOutput(request, shape, 0, plan, error));
    std::ostringstream out;
    CRecordWriter writer(plan, shape, out);
    writer.Begin(1);
    writer.Add(0, record(0, "silent", "", 0));
    writer.End();
    EXPECT_EQ(out.str(), "");
}

TEST(RecordWriter, UnknownKeysAndStatusesNameTheValidOnes) {
    const RecordShape shape = ResultShape(false);
    const struct {
        const char* sort;
        const char* only;
        const char* says;
    } cases[] = {
        {"bogus", nullptr, "--sort: unknown key \"bogus\" (keys: address, ip, port, entry,"},
        {"host,-nope", nullptr, "time_left, players_now, players_max, time_left_s, fields)"},
        {nullptr, "up,down",
         "--only: unknown status \"down\" (one of up, silent, refused, unreachable, error, bad-address)"},
    };
    for (const auto& c : cases) {
        OutputRequest request;
        if (c.sort)
            request.sort = c.sort;
        if (c.only)
            request.only = c.only;
        OutputPlan plan;
        std::string error;
        EXPECT_FALSE(PlanOutput(request, shape, 0, plan, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(PassProgress, TheLineSaysDoneUpWaitingAndSecondsLeft) {
    EXPECT_EQ(ProgressText(3, 2, 20, 4.46), "3/20 done, 2 up, 17 waiting, 4.5 s left");
    EXPECT_EQ(ProgressText(20, 0, 20, -0.3), "20/20 done, 0 up, 0 waiting, 0.0 s left");
}

// A stream whose text can be read while another thread writes to it.
class CLockedBuffer : public std::streambuf {
public:
    std::string Text() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }
    bool WaitFor(const std::function<bool(const std::string&)>& ready, std::chrono::seconds bound) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, bound, [&] { return ready(m_text); });
    }

protected:
    int overflow(int c) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (c != EOF)
            m_text += static_cast<char>(c);
        m_changed.notify_all();
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_text.append(s, static_cast<size_t>(n));
        m_changed.notify_all();
        return n;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_text;
};

size_t Draws(const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("waiting"); at != std::string::npos; at = text.find("waiting", at + 1))
        ++n;
    return n;
}

TEST(PassProgress, ARedrawMovesTheLineWhileNothingFinishesAndTheEndErasesIt) {
    CLockedBuffer buffer;
    std::ostream err(&buffer);
    CPassProgress progress(err, true);
    progress.Begin(2, std::chrono::seconds(30));
    progress.Count(true);
    // Redrawn by its own thread with no further event: three lines come without a result.
    ASSERT_TRUE(buffer.WaitFor([](const std::string& t) { return Draws(t) >= 3; }, std::chrono::seconds(30)))
        << buffer.Text();
    progress.Aside([&] { err << "a result\n"; });
    progress.End();
    const std::string text = buffer.Text();
    EXPECT_NE(text.find("\r1/2 done, 1 up, 1 waiting, "), std::string::npos) << text;
    EXPECT_NE(text.find("\r\033[Ka result\n\r"), std::string::npos)
        << "erased before the result, drawn after";
    EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K") << "erased at the end";
    EXPECT_EQ(progress.Up(), 1u);

    CLockedBuffer quiet;
    std::ostream none(&quiet);
    CPassProgress hidden(none, false);
    hidden.Begin(1, std::chrono::seconds(1));
    hidden.Count(false);
    hidden.End();
    EXPECT_EQ(quiet.Text(), "");
}

TEST(Latin1Text, EveryByteComesOutAsTheCharacterIconvSaysOrEscapedIfAControl) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        // iconv's own reading of the byte as Latin-1.
        const std::string path = ::testing::TempDir() + "/latin1-byte";
        std::ofstream(path, std::ios::binary) << byte;
        FILE* pipe = popen(("iconv -f latin1 -t utf-8 " + path).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string utf8;
        char chunk[16];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            utf8.append(chunk, n);
        ASSERT_EQ(pclose(pipe), 0) << b;
        const bool control = b < 0x20 || (b >= 0x7f && b < 0xa0);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", b);
        const std::string shown = control ? std::string(hex) : utf8;

        const std::string text = "A" + Latin1ToUtf8(byte) + "Z";
        EXPECT_EQ(Latin1ToUtf8(byte), utf8) << b;
        EXPECT_EQ(PlainText("A" + byte + "Z"), "A" + shown + "Z") << b;
        EXPECT_EQ(EscapedText(text), "A" + shown + "Z") << b;
        // Every output form of a record: the table, --csv, --format and JSON.
        const json value = text;
        EXPECT_EQ(PlainValue(value), "A" + shown + "Z") << b;
        const std::string csv = CsvCell(value);
        EXPECT_EQ(csv.find("\\x"), control ? csv.find(hex) : std::string::npos) << b;
        EXPECT_EQ(json::parse(JsonText(value)).get<std::string>(), text) << b;
        if (control) {
            EXPECT_EQ(JsonText(value).find(Latin1ToUtf8(byte)), std::string::npos) << b << " is escaped";
        }
        EXPECT_EQ(ShownWidth(PlainValue(value)), 2 + ShownWidth(shown)) << b;
    }
    // Bytes that are no UTF-8 never reach the output as they are.
    EXPECT_EQ(EscapedText("a\xc3"), "a\\xc3");
    EXPECT_EQ(EscapedText("\x9f\xc3\x9f"), "\\x9f\xc3\x9f");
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
