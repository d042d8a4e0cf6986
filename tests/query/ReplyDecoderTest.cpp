// The reply's field rules, as one table of replies and the result fields they give.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "protocol/ReplyDecoder.h"

namespace {

struct Decoded {
    std::map<ReplyField, std::string> fields;
    std::vector<ReplyField> order;
    std::string Get(ReplyField f) const { return fields.count(f) ? fields.at(f) : std::string(); }
};

Decoded Decode(const std::string& reply) {
    Decoded d;
    DecodeReplyFields(CString(reply), [&](ReplyField f, const CString& text) {
        d.fields[f] = text.str();
        d.order.push_back(f);
    });
    return d;
}

// Fields 0 to 11 joined by the separator; the unread ones hold filler.
std::string Reply(const std::string& race, const std::string& session, const std::string& timeLeft,
                  const std::string& host = "Host", const std::string& filler = "u") {
    std::vector<std::string> f = {"u", "u",  host, "Monza", filler, "3/8",
                                  "u", race, "u",  session, "u",    timeLeft};
    std::string out;
    for (size_t i = 0; i < f.size(); ++i)
        out += (i ? "\x01" : "") + f[i];
    return out;
}

struct Row {
    const char* name;
    std::string reply;
    std::string host, track, players, raceType, session, timeLeft;
};

TEST(ReplyDecoder, FieldRules) {
    const std::string none;
    const Row rows[] = {
        {"whole reply", Reply("5", "y", "X120"), "Host", "Monza", "3/8", "Grand Prix", "Practice", "2 Mins"},
        {"fewer than three separators",
         "a\x01"
         "b\x01Host",
         "Host", none, none, none, none, none},
        {"empty reply (zero first byte)", "", none, none, none, none, none, none},
        {"race 4", Reply("4", "n", "X0"), "Host", "Monza", "3/8", "Pro - Long", "Choosing Track", "0 Mins"},
        {"race 6", Reply("6", "y", "X0"), "Host", "Monza", "3/8", none, "Practice", "0 Mins"},
        {"race -1", Reply("-1", "y", "X0"), "Host", "Monza", "3/8", none, "Practice", "0 Mins"},
        {"race empty", Reply("", "y", "X0"), "Host", "Monza", "3/8", "Novice", "Practice", "0 Mins"},
        {"race abc", Reply("abc", "y", "X0"), "Host", "Monza", "3/8", "Novice", "Practice", "0 Mins"},
        {"race blank 3", Reply(" 3", "y", "X0"), "Host", "Monza", "3/8", "Pro - Short", "Practice", "0 Mins"},
        {"race 3x", Reply("3x", "y", "X0"), "Host", "Monza", "3/8", "Pro - Short", "Practice", "0 Mins"},
        {"race 1", Reply("1", "y", "X0"), "Host", "Monza", "3/8", "Intermediate - Short", "Practice",
         "0 Mins"},
        {"race 2", Reply("2", "y", "X0"), "Host", "Monza", "3/8", "Intermediate - Long", "Practice",
         "0 Mins"},
        {"race beyond 32 bits", Reply("4294967300", "y", "X0"), "Host", "Monza", "3/8", none, "Practice",
         "0 Mins"},
        {"session Y", Reply("0", "Y", "X0"), "Host", "Monza", "3/8", "Novice", none, "0 Mins"},
        {"session yes", Reply("0", "yes", "X0"), "Host", "Monza", "3/8", "Novice", none, "0 Mins"},
        {"session empty", Reply("0", "", "X0"), "Host", "Monza", "3/8", "Novice", none, "0 Mins"},
        {"time 120: first digit replaced", Reply("0", "y", "120"), "Host", "Monza", "3/8", "Novice",
         "Practice", "0 Mins"},
        {"time X59", Reply("0", "y", "X59"), "Host", "Monza", "3/8", "Novice", "Practice", "0 Mins"},
        {"time X-120", Reply("0", "y", "X-120"), "Host", "Monza", "3/8", "Novice", "Practice", "0 Mins"},
        {"time empty", Reply("0", "y", ""), "Host", "Monza", "3/8", "Novice", "Practice", "0 Mins"},
        {"time X3600", Reply("0", "y", "X3600"), "Host", "Monza", "3/8", "Novice", "Practice", "60 Mins"},
        {"time beyond 32 bits saturates", Reply("0", "y", "X99999999999"), "Host", "Monza", "3/8", "Novice",
         "Practice", std::to_string(INT_MAX / 60) + " Mins"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Decoded d = Decode(r.reply);
        EXPECT_EQ(d.Get(ReplyField::Host), r.host);
        EXPECT_EQ(d.Get(ReplyField::Track), r.track);
        EXPECT_EQ(d.Get(ReplyField::Players), r.players);
        EXPECT_EQ(d.Get(ReplyField::RaceType), r.raceType);
        EXPECT_EQ(d.Get(ReplyField::Session), r.session);
        EXPECT_EQ(d.Get(ReplyField::TimeLeft), r.timeLeft);
    }
}

TEST(ReplyDecoder, FieldsComeInReplyOrderAndOnlyWhenTheyEnd) {
    EXPECT_EQ(Decode(Reply("5", "y", "X120")).order,
              (std::vector<ReplyField>{ReplyField::Host, ReplyField::Track, ReplyField::Players,
                                       ReplyField::RaceType, ReplyField::Session, ReplyField::TimeLeft}));
    // A reply that ends with field 7 stops after the race type; one that ends with field 6, before it.
    EXPECT_EQ(Decode("a\x01"
                     "b\x01"
                     "H\x01"
                     "T\x01"
                     "u\x01"
                     "P\x01"
                     "u\x01"
                     "5")
                  .order.size(),
              4u);
    EXPECT_EQ(Decode("a\x01"
                     "b\x01"
                     "H\x01"
                     "T\x01"
                     "u\x01"
                     "P\x01"
                     "u")
                  .order.size(),
              3u);
}

TEST(ReplyDecoder, OnlyTheFirst150CharactersAreExamined) {
    // The appended separator sits at position 149 for a reply of 149 characters.
    std::string base = Reply("5", "y", "X120");
    std::string reply149 = Reply("5", "y", "X120", "Host", "u" + std::string(149 - base.size(), 'p'));
    ASSERT_EQ(reply149.size(), 149u);
    EXPECT_EQ(Decode(reply149).Get(ReplyField::TimeLeft), "2 Mins");

    std::string reply150 = Reply("5", "y", "X120", "Host", "u" + std::string(150 - base.size(), 'p'));
    ASSERT_EQ(reply150.size(), 150u);
    Decoded d = Decode(reply150);
    EXPECT_EQ(d.fields.count(ReplyField::TimeLeft), 0u);
    EXPECT_EQ(d.Get(ReplyField::Session), "Practice");

    // Nothing past the window is read, however long the reply.
    std::string longHost = std::string(200, 'h');
    Decoded d2 = Decode(Reply("5", "y", "X120", longHost));
    EXPECT_TRUE(d2.order.empty());
}

TEST(ReplyDecoder, ReadDecimalIsAtoiThatSaturates) {
    const std::pair<const char*, int> cases[] = {
        {"42", 42},
        {"  -17x", -17},
        {"+8", 8},
        {"", 0},
        {"x1", 0},
        {"\t\n 5", 5},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"99999999999999999999999", INT_MAX},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ReadDecimal(text), value) << '"' << text << '"';
}

// The six texts without a window, and the fields as split, for the command and the engine.
TEST(ReplyDecoder, TextsAndFieldsWithoutAWindow) {
    const std::string reply = Reply("4", "n", "X180");
    const ReplyTexts texts = DecodeReply(CString(reply)).texts;
    const Decoded d = Decode(reply);
    for (ReplyField f : {ReplyField::Host, ReplyField::Track, ReplyField::Players, ReplyField::RaceType,
                         ReplyField::Session, ReplyField::TimeLeft})
        EXPECT_EQ(texts[static_cast<size_t>(f)].str(), d.Get(f));
    EXPECT_EQ(texts[static_cast<size_t>(ReplyField::TimeLeft)], "3 Mins");

    EXPECT_EQ(SplitReplyFields(CString("a\x01\x01"
                                       "b")),
              (std::vector<CString>{"a", "", "b"}));
    EXPECT_EQ(SplitReplyFields(CString("")), (std::vector<CString>{""}));
    // With the decoder's window only the fields that end inside it; without, every one.
    const std::string longHost = Reply("5", "y", "X120", std::string(200, 'h'));
    EXPECT_EQ(SplitReplyFields(CString(longHost), kReplyWindow).size(), 2u);
    EXPECT_EQ(SplitReplyFields(CString(longHost)).size(), 12u);
    EXPECT_EQ(DecodeReply(CString(longHost)).texts[static_cast<size_t>(ReplyField::Host)], "");
}

} // namespace
