// Inputs on their way into messages: cut and escaped by the one function, and standard input's
// lines refused past their limit without being held.
#include <gtest/gtest.h>

#include <sstream>

#include "protocol/Latin1Text.h"
#include "serverlist/ListServers.h"

namespace {

TEST(InputText, QuotedInputsAreCutToEightyCharactersAndEscaped) {
    const std::string eighty(80, 'a');
    const struct {
        std::string input;
        std::string shown;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {eighty, eighty},
        {eighty + "b", std::string(77, 'a') + "..."},
        {"x\033[2Jy", "x\\x1b[2Jy"},
        {std::string(76, 'a') + "\033\033\033\033\033", std::string(76, 'a') + "\\x1b..."},
        {"caf\xe9 \x85", "caf\xc3\xa9 \\x85"}, // Latin-1 shown as UTF-8, a C1 control escaped
        {std::string(300'000'000 / 1000, '9'), std::string(77, '9') + "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageText(c.input), c.shown);
        EXPECT_EQ(QuotedText(c.input), "\"" + c.shown + "\"");
    }
    const std::string longPath = "/" + std::string(5000, 'p');
    EXPECT_EQ(PathText(longPath).size(), kShownPathLimit);
    EXPECT_EQ(PathText("/tmp/x\ny"), "/tmp/x\\x0ay");
}

TEST(InputText, LinesOfStandardInputStopAtTheirLimit) {
    const std::string atLimit(kLongestInputLine, '1');
    std::istringstream in("a\r\n\n" + atLimit + "\n" + atLimit + "2" + std::string(100000, '3') + "\nlast");
    std::string line, error;
    ASSERT_TRUE(NextInputLine(in, line, error));
    EXPECT_EQ(line, "a\r");
    ASSERT_TRUE(NextInputLine(in, line, error));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(NextInputLine(in, line, error));
    EXPECT_EQ(line, atLimit);
    EXPECT_FALSE(NextInputLine(in, line, error));
    EXPECT_EQ(error, "a line of standard input is longer than 4096 bytes");
    EXPECT_LE(line.size(), kLongestInputLine) << "the long line is never held whole";
    EXPECT_EQ(static_cast<size_t>(in.rdbuf()->in_avail()), 100000u + std::string("\nlast").size())
        << "nor read to its end";

    std::istringstream ends("one\ntwo");
    error.clear();
    ASSERT_TRUE(NextInputLine(ends, line, error));
    ASSERT_TRUE(NextInputLine(ends, line, error));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(NextInputLine(ends, line, error));
    EXPECT_EQ(error, "");
}

} // namespace
