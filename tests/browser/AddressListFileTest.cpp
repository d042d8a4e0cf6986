// The browser's rows from the address file and its edits, read back through the window's reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "browser/AddressListFile.h"
#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileWriter.h"
#include "tests/support/TempFolder.h"

namespace {
namespace fs = std::filesystem;

class AddressListFileTest : public ::testing::Test {
protected:
    void SetUp() override { path = (dir / "address.ini").string(); }

    void Write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string Bytes() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What the window lists from the file now.
    EntryStrings Listed() const {
        const std::string bytes = Bytes();
        return ParseAddressEntries(AddressTextFromBytes(bytes.data(), static_cast<int>(bytes.size())));
    }

    TempFolder folder{"pitlark-browser"};
    const std::filesystem::path& dir = folder.Path();
    std::string path;
};

const std::string kTwoEntries = "; servers\r\n" + EntryLine(0, "127.0.0.5", "Home", false, "\r\n") +
                                EntryLine(3, "127.0.0.8", "Work", false, "\r\n");

// Entry n's line with no "=" in its description, so that it gives no address.
std::string LineWithoutAddress(int n, const std::string& lineBreak) {
    std::string line = EntryLine(n, "127.0.0.9", "Nothing", false, lineBreak);
    line.replace(line.find(std::to_string(n) + "=Nothing"), 2, "  ");
    return line;
}
} // namespace

TEST_F(AddressListFileTest, RowsAreTheEntriesTheWindowListsInEntryOrder) {
    Write(kTwoEntries + EntryLine(5, "localhost", "Named", false, "\r\n") + LineWithoutAddress(7, "\r\n"));
    const ListRead read = ReadBrowserRows(path);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.rows.size(), 3u) << "a key whose address does not start with a digit is no entry";
    EXPECT_EQ(read.rows[0].entry, 0);
    EXPECT_EQ(read.rows[0].address, "127.0.0.5");
    EXPECT_EQ(read.rows[0].description, "0=Home");
    EXPECT_TRUE(read.rows[0].hasEndpoint);
    EXPECT_EQ(IpText(read.rows[1].endpoint), "127.0.0.8");
    EXPECT_EQ(read.rows[2].entry, 7);
    EXPECT_FALSE(read.rows[2].hasEndpoint);
}

TEST_F(AddressListFileTest, AnEntryWithoutAnAddressIsARowThatCannotBeQueried) {
    Write(LineWithoutAddress(4, "\n"));
    const ListRead read = ReadBrowserRows(path);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_FALSE(read.rows[0].hasEndpoint);
    EXPECT_EQ(read.rows[0].address, "");
    EXPECT_NE(read.rows[0].error.find("no \"=\""), std::string::npos) << read.rows[0].error;
}

TEST_F(AddressListFileTest, AMissingFileIsAnEmptyListAndADirectoryIsAnError) {
    EXPECT_TRUE(ReadBrowserRows(path).ok);
    EXPECT_TRUE(ReadBrowserRows(path).rows.empty());
    fs::create_directories(path);
    const ListRead read = ReadBrowserRows(path);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find(path), std::string::npos) << read.error;
}

TEST_F(AddressListFileTest, AddTakesTheLowestFreeEntryAndTheWindowReadsItBack) {
    Write(kTwoEntries);
    const ListEditResult added = AddServer(path, "127.0.0.77", "Club night");
    ASSERT_TRUE(added.ok) << added.message;
    EXPECT_EQ(added.message, "added entry 1 at line 3 of " + path);
    const EntryStrings listed = Listed();
    EXPECT_EQ(AddressFromEntry(listed[1]), "127.0.0.77");
    EXPECT_EQ(AddressFromEntry(listed[0]), "127.0.0.5");
    EXPECT_EQ(AddressFromEntry(listed[3]), "127.0.0.8");
    EXPECT_NE(Bytes().find("Club night"), std::string::npos);
    EXPECT_EQ(Bytes().find("\n\n"), std::string::npos) << "the file's CRLF line breaks are kept";
}

TEST_F(AddressListFileTest, AddCreatesAMissingFile) {
    const ListEditResult added = AddServer(path, "127.0.0.2", "First");
    ASSERT_TRUE(added.ok) << added.message;
    EXPECT_EQ(AddressFromEntry(Listed()[0]), "127.0.0.2");
}

// Each refusal names what is wrong and which field it is about, so that the dialog reopens there.
TEST_F(AddressListFileTest, RefusedAddsNameWhatIsWrongAndLeaveTheFileAsItWas) {
    Write(kTwoEntries);
    const std::string unchanged = "; " + path + " is unchanged";
    struct Case {
        const char* address;
        const char* description;
        std::string message;
        EditField field;
    };
    const Case cases[] = {
        {"127.000.000.000.01", "Long",
         "the address \"127.000.000.000.01\" is 18 characters long; the window holds 17", EditField::Address},
        {"host.example", "Name", "the address must start with a digit, or the window does not list it",
         EditField::Address},
        {"127.0.0.300", "Bad", "\"127.0.0.300\" is not a dotted IPv4 address", // the query's own words
         EditField::Address},
        {"127.1", "Short", "\"127.1\" is not a dotted IPv4 address", EditField::Address},
        {"0x7f.0.0.1", "Hex", "\"0x7f.0.0.1\" is not a dotted IPv4 address", EditField::Address},
        {"127.0.0.4", "two\nlines", "the description holds a line break", EditField::Description},
        {"127.0.0.4", "a description too long",
         "the description is 22 characters long; entry 1 has room for 18 "
         "(the window holds 20 with \"1=\" in front)",
         EditField::Description},
        {"", "Empty", "the address is empty", EditField::Address},
        {"127.0.0.4", "index", "the text \"index\" would switch every entry of the file to the long layout",
         EditField::Description},
        {"127.0.0.4", "entry7 up", "the text \"entry\" followed by a digit would be taken for a key",
         EditField::Description},
        {"127.0.0.4", "\xff", "the description is not UTF-8 text", EditField::Description},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const ListEditResult result = AddServer(path, c.address, c.description);
        EXPECT_FALSE(result.ok);
        if (c.message.rfind("the description is not", 0) == 0)
            EXPECT_EQ(result.message.rfind("the description ", 0), 0u) << result.message;
        else
            EXPECT_EQ(result.message, c.message.front() == '"' ? c.message : c.message + unchanged);
        EXPECT_EQ(result.refused, c.field);
        EXPECT_EQ(Bytes(), kTwoEntries);
    }
    EXPECT_EQ(AddServer(path, "127.0.0.4", "Fine").refused, EditField::None);
}

TEST_F(AddressListFileTest, RemoveTakesOutTheEntriesAndRenumbersNothing) {
    Write(kTwoEntries);
    ASSERT_TRUE(AddServer(path, "127.0.0.6", "Third").ok);
    const ListEditResult removed = RemoveServers(path, {{0, "127.0.0.5"}, {3, "127.0.0.8"}});
    ASSERT_TRUE(removed.ok) << removed.message;
    EXPECT_EQ(removed.message, "removed entry 0, entry 3 from " + path);
    const EntryStrings listed = Listed();
    EXPECT_TRUE(listed[0].IsEmpty());
    EXPECT_TRUE(listed[3].IsEmpty());
    EXPECT_EQ(AddressFromEntry(listed[1]), "127.0.0.6");
    EXPECT_EQ(Bytes(), "; servers\r\n" + EntryLine(1, "127.0.0.6", "Third", false, "\r\n"));
}

TEST_F(AddressListFileTest, ARemoveThatFailsSaysWhatWasRemovedBeforeIt) {
    Write(kTwoEntries);
    const ListEditResult removed = RemoveServers(path, {{3, "127.0.0.8"}, {5, ""}});
    EXPECT_FALSE(removed.ok);
    EXPECT_EQ(removed.message,
              "entry 5 changed since it was read (now not in the list); nothing removed (removed before it: "
              "entry 3)");
    EXPECT_TRUE(Listed()[3].IsEmpty());
    EXPECT_FALSE(Listed()[0].IsEmpty());
}
