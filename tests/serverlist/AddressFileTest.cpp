// The address file's byte rules, on texts built position by position.
#include <gtest/gtest.h>

#include <string>

#include "serverlist/AddressFile.h"

namespace {

// A text of blanks of the given length, with pieces placed at positions.
class TextBuilder {
public:
    explicit TextBuilder(size_t length, char filler = ' ') : m_text(length, filler) {}
    TextBuilder& Put(size_t pos, const std::string& piece) {
        if (m_text.size() < pos + piece.size())
            m_text.resize(pos + piece.size(), ' ');
        m_text.replace(pos, piece.size(), piece);
        return *this;
    }
    CString Text() const { return CString(m_text); }
    const std::string& Bytes() const { return m_text; }

private:
    std::string m_text;
};

// The worked example: "entry3" at 200, its address window 219..235, description 272..291.
TextBuilder WorkedExample() {
    TextBuilder b(300);
    b.Put(200, "entry3");
    b.Put(219, "  10.0.0.7      \r");
    b.Put(272, "3=Club race server  ");
    return b;
}

TEST(AddressFile, WorkedExampleShortLayout) {
    EntryStrings e = ParseAddressEntries(WorkedExample().Text());
    EXPECT_EQ(e[3], "10.0.0.7 3=Club race server  ");
    EXPECT_EQ(e[3].GetLength(), 29);
    EXPECT_EQ(AddressFromEntry(e[3]), "10.0.0.7");
    for (int n = 0; n < kEntryKeyCount; ++n) {
        if (n != 3) {
            EXPECT_TRUE(e[static_cast<size_t>(n)].IsEmpty()) << n;
        }
    }
}

TEST(AddressFile, IndexAnywhereSwitchesEveryEntryToTheLongLayout) {
    // "index" inside another entry's description counts as much as anywhere else.
    TextBuilder b = WorkedExample();
    b.Put(600, "entry5");
    b.Put(624, "127.0.0.5");
    b.Put(661, "5=my index server   "); // where entry5's short description would be
    b.Put(345, "3=Long layout desc  ");
    EntryStrings e = ParseAddressEntries(b.Text());
    EXPECT_EQ(e[3], "10.0.0.7 3=Long layout desc  ");
    EXPECT_EQ(e[5].Left(10), "127.0.0.5 ");
    EXPECT_NE(e[5], "127.0.0.5 5=my index server   ");

    EntryStrings shortLayout = ParseAddressEntries(WorkedExample().Text());
    EXPECT_EQ(shortLayout[3], "10.0.0.7 3=Club race server  ");
}

TEST(AddressFile, TwoDigitKeysSitOnePositionFurther) {
    TextBuilder b(700);
    b.Put(400, "entry12");
    b.Put(420, "127.0.0.12");
    b.Put(473, "12=short layout     ");
    b.Put(546, "12=long layout      ");
    EXPECT_EQ(ParseAddressEntries(b.Text())[12], "127.0.0.12 12=short layout     ");
    b.Put(0, "index");
    EXPECT_EQ(ParseAddressEntries(b.Text())[12], "127.0.0.12 12=long layout      ");
}

TEST(AddressFile, OnlyTheFirst4096BytesUpToAZeroByteCount) {
    struct Case {
        const char* name;
        std::string bytes;
        int textLength;
    };
    std::string big(5000, 'a');
    std::string zeroInside = "abc";
    zeroInside += '\0';
    zeroInside += "def";
    const Case cases[] = {
        {"empty", "", 0},
        {"zero first byte", std::string(1, '\0') + "entry0", 0},
        {"zero inside", zeroInside, 3},
        {"longer than the limit", big, kAddressFileLimit},
    };
    for (const auto& c : cases) {
        CString text = AddressTextFromBytes(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(text.GetLength(), c.textLength) << c.name;
        EXPECT_TRUE(ParseAddressEntries(text)[0].IsEmpty()) << c.name;
    }
}

TEST(AddressFile, AKeyPastTheLimitIsNotFoundAndAWindowIsCutByIt) {
    TextBuilder b(5000);
    b.Put(100, "entry0");
    b.Put(119, "127.0.0.1");
    b.Put(172, "0=first             ");
    b.Put(4100, "entry1"); // beyond the limit
    b.Put(4119, "127.0.0.2");
    // entry2's address window runs over the limit: only "127.0" of it lies inside.
    b.Put(4096 - 19 - 5, "entry2");
    b.Put(4096 - 5, "127.0.0.3");
    CString text = AddressTextFromBytes(b.Bytes().data(), static_cast<int>(b.Bytes().size()));
    ASSERT_EQ(text.GetLength(), 4096);
    EntryStrings e = ParseAddressEntries(text);
    EXPECT_EQ(e[0], "127.0.0.1 0=first             ");
    EXPECT_TRUE(e[1].IsEmpty());
    EXPECT_EQ(e[2], "127.0 "); // the description window lies wholly beyond the text
}

TEST(AddressFile, AddressWindowsThatDoNotStartWithADigitGiveNoEntry) {
    TextBuilder b(400);
    b.Put(0, "entry0").Put(19, "  game.example    ");
    b.Put(100, "entry1").Put(119, "                 ");
    b.Put(200, "entry2").Put(219, "\t\r\n 42.0.0.1");
    EntryStrings e = ParseAddressEntries(b.Text());
    EXPECT_TRUE(e[0].IsEmpty());
    EXPECT_TRUE(e[1].IsEmpty());
    EXPECT_EQ(e[2].Left(9), "42.0.0.1 ");
}

TEST(AddressFile, Entry1IsFoundInsideEntry10WhenNoStandaloneKeyComesFirst) {
    TextBuilder b(400, ' ');
    b.Put(50, "entry10");
    b.Put(70, "127.0.0.10");
    b.Put(123, "10=ten              ");
    EntryStrings e = ParseAddressEntries(b.Text());
    EXPECT_EQ(e[10], "127.0.0.10 10=ten              ");
    // Same key position, windows one position earlier: the blank before the address and the
    // blank before the description.
    EXPECT_EQ(e[1], "127.0.0.10  10=ten             ");
}

TEST(AddressFile, AbsentKeysYieldNoEntryEvenWhenTheTextStartsWithDigits) {
    // Were an absent key read at position -1, positions 18..34 would give entry 0 this address.
    TextBuilder b(200, ' ');
    b.Put(18, "127.0.0.99 = head");
    EntryStrings e = ParseAddressEntries(b.Text());
    for (int n = 0; n < kEntryKeyCount; ++n)
        EXPECT_TRUE(e[static_cast<size_t>(n)].IsEmpty()) << n;
}

TEST(AddressFromEntry, DropsTheTwoCharactersBeforeTheFirstEquals) {
    struct Case {
        const char* text;
        const char* address;
    };
    const Case cases[] = {
        {"10.0.0.7 3=Club race server  ", "10.0.0.7"}, // "=" second character of the description
        {"10.0.0.7 ab=x", "10.0.0.7"},                 // third: the blank is trimmed
        {"10.0.0.7    ab=x", "10.0.0.7"},              // later, whitespace before the two
        {"10.0.0.7 =start", "10.0.0."},                // description begins with "="
        {"10.0.0.7 no equals here", ""},
        {"=x", ""},
        {"a=x", ""},
        {"", ""},
        {"10.0.0.7 3=a=b", "10.0.0.7"}, // only the first "=" counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressFromEntry(c.text), c.address) << '"' << c.text << '"';
}

} // namespace
