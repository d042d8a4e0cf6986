// The address file's writer: the line it writes at the reader's exact positions, edits that would
// change another entry refused, and the atomic replacement of the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileWriter.h"
#include "tests/support/TempFolder.h"

namespace {
namespace fs = std::filesystem;

EntryStrings Read(const std::string& bytes) {
    return ParseAddressEntries(AddressTextFromBytes(bytes.data(), static_cast<int>(bytes.size())));
}

TEST(AddressFileWriter, TheLineHoldsItsWindowsWhereTheReaderLooks) {
    for (int n : {3, 12}) {
        for (bool longLayout : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (longLayout ? " long" : " short"));
            const std::string line = EntryLine(n, "10.0.0.7", "Club", longLayout, "\r\n");
            const size_t key = EntryKey(n).str().size();
            const size_t address = key + 13, description = address + 17 + (longLayout ? 109 : 36);
            EXPECT_EQ(line.substr(address, 17), "10.0.0.7         ");
            EXPECT_EQ(line.substr(description, 20),
                      (std::to_string(n) + "=Club").append(20 - 2 - (n > 9) - 4, ' '));
            EXPECT_EQ(line.size(), description + 20 + 2);
        }
    }
    EXPECT_EQ(DescriptionRoom(9), 18);
    EXPECT_EQ(DescriptionRoom(10), 17);
}

TEST(AddressFileWriter, AddThenRemoveGivesTheFileBack) {
    const std::string file = "; list\n" + EntryLine(0, "10.0.0.1", "Zero", false, "\n") +
                             EntryLine(5, "10.0.0.5", "Five", false, "\n") + "; end\n";
    const AddressFileEdit added = AddAddressEntry(file, true, "10.0.0.2", "Two");
    ASSERT_TRUE(added.ok) << added.error;
    EXPECT_EQ(added.entry, 1);
    EXPECT_EQ(added.line, 3);
    EXPECT_EQ(AddressFromEntry(Read(added.bytes)[1]), "10.0.0.2");
    const AddressFileEdit removed = RemoveAddressEntry(added.bytes, 1);
    ASSERT_TRUE(removed.ok) << removed.error;
    EXPECT_EQ(removed.bytes, file);
}

TEST(AddressFileWriter, RefusesWhatWouldChangeAnotherEntry) {
    // "entry1" stands inside "entry10": the window reads entry 1 from that key.
    const std::string tens =
        EntryLine(0, "10.0.0.1", "Zero", false, "\n") + EntryLine(10, "10.0.0.10", "Ten", false, "\n");
    const AddressFileEdit inside = RemoveAddressEntry(tens, 1);
    EXPECT_FALSE(inside.ok);
    EXPECT_NE(inside.error.find("longer key"), std::string::npos) << inside.error;
    EXPECT_FALSE(AddAddressEntry(tens, true, "10.0.0.2", "One", 1).ok); // taken, as the window sees it

    // Removing a line that pulls a key from beyond the first 4096 bytes into them.
    const std::string pulled = EntryLine(0, "10.0.0.1", "Zero", false, "\n") + std::string(4096 - 90, ';') +
                               "\n" + EntryLine(2, "10.0.0.3", "Two", false, "\n");
    const AddressFileEdit pull = RemoveAddressEntry(pulled, 0);
    EXPECT_FALSE(pull.ok);
    EXPECT_NE(pull.error.find("entry 2"), std::string::npos) << pull.error;
}

class AtomicWrite : public ::testing::Test {
protected:
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TempFolder folder{"pitlark-atomic"};
    const std::filesystem::path& m_dir = folder.Path();
};

TEST_F(AtomicWrite, ReplacesTheFileKeepingItsPermissionsAndLeavesNoTemporary) {
    const fs::path file = m_dir / "address.ini";
    std::ofstream(file) << "old";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file.string(), "new bytes", error)) << error;
    EXPECT_EQ(Slurp(file), "new bytes");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicWrite, ThroughALinkTheFileItNamesIsReplaced) {
    const fs::path real = m_dir / "real.ini", link = m_dir / "address.ini";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(link.string(), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(real), "new");
}

TEST_F(AtomicWrite, AFailureSaysWhatAndLeavesNothing) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically((m_dir / "no-such-folder" / "address.ini").string(), "x", error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    // A folder in the file's place cannot be renamed over: the folder stays, no temporary remains.
    fs::create_directories(m_dir / "address.ini" / "inside");
    EXPECT_FALSE(WriteFileAtomically((m_dir / "address.ini").string(), "x", error));
    EXPECT_TRUE(fs::is_directory(m_dir / "address.ini"));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

} // namespace
