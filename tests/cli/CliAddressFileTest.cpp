// pitlark-cli list, add and remove, read back through the window's own reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "serverlist/AddressFile.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {
using json = nlohmann::json;
namespace fs = std::filesystem;

class CliAddressFile : public ::testing::Test {
protected:
    void SetUp() override { m_path = (m_dir / "address.ini").string(); }

    void Put(const std::string& bytes) { std::ofstream(m_path, std::ios::binary) << bytes; }
    std::string Bytes() const {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What the window makes of the file.
    EntryStrings Window() const {
        const std::string b = Bytes();
        return ParseAddressEntries(AddressTextFromBytes(b.data(), static_cast<int>(b.size())));
    }
    CliRun Cli(std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--file", m_path});
        return RunCli(args);
    }
    size_t FilesInFolder() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir))
            ++n;
        return n;
    }

    TempFolder folder{"pitlark-cli-file"};
    const std::filesystem::path& m_dir = folder.Path();
    std::string m_path;
};

std::string Line(const std::string& key, const std::string& address, const std::string& description,
                 const std::string& lineBreak = "\r\n", size_t gap = 36) {
    std::string line = key + "=" + std::string(12, ' ') + address;
    line.resize(key.size() + 13 + 17, ' ');
    return line + std::string(gap, ' ') + description + lineBreak;
}

TEST_F(CliAddressFile, AddToANewFileThenRemoveRenumbersNothing) {
    ASSERT_FALSE(fs::exists(m_path));
    CliRun run = Cli({"add", "127.0.0.71", "Club night"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "created " + m_path + " with entry 0 at line 2\n");
    EXPECT_EQ(Bytes().rfind("; ", 0), 0u); // the comment header
    ASSERT_EQ(Cli({"add", "10.1.2.3", "Second"}).status, 0);
    ASSERT_EQ(Cli({"add", "--entry", "7", "192.168.100.200", "Seventh"}).status, 0);

    EntryStrings e = Window();
    EXPECT_EQ(e[0], "127.0.0.71 0=Club night        ");
    EXPECT_EQ(AddressFromEntry(e[0]), "127.0.0.71");
    EXPECT_EQ(AddressFromEntry(e[1]), "10.1.2.3");
    EXPECT_EQ(AddressFromEntry(e[7]), "192.168.100.200");
    EXPECT_EQ(Bytes().find('\r'), std::string::npos); // a new file has LF lines

    run = Cli({"remove", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    e = Window();
    EXPECT_TRUE(e[0].IsEmpty());
    EXPECT_EQ(AddressFromEntry(e[1]), "10.1.2.3");
    EXPECT_EQ(AddressFromEntry(e[7]), "192.168.100.200");
    ASSERT_EQ(Cli({"add", "10.9.9.9", "Back in"}).status, 0); // the lowest free one
    EXPECT_EQ(AddressFromEntry(Window()[0]), "10.9.9.9");
    EXPECT_EQ(FilesInFolder(), 1u); // no temporary file left behind
}

TEST_F(CliAddressFile, KeepsEveryOtherByteAndTheFilesLineBreaks) {
    const std::string head = "; my servers\r\n[Servers]\r\n" + Line("entry0", "10.0.0.1", "0=Zero");
    const std::string tail = Line("entry2", "10.0.0.3", "2=Two") + "; trailing note\r\n";
    Put(head + tail);
    ASSERT_EQ(Cli({"add", "10.0.0.2", "One"}).status, 0);
    const std::string after = Bytes();
    ASSERT_EQ(after.substr(0, head.size()), head);
    ASSERT_EQ(after.substr(after.size() - tail.size()), tail);
    const std::string added = after.substr(head.size(), after.size() - head.size() - tail.size());
    EXPECT_EQ(added, Line("entry1", "10.0.0.2", "1=One" + std::string(15, ' ')));
    EXPECT_EQ(AddressFromEntry(Window()[1]), "10.0.0.2");

    ASSERT_EQ(Cli({"remove", "1"}).status, 0);
    EXPECT_EQ(Bytes(), head + tail);
}

TEST_F(CliAddressFile, TheIndexLayoutWhenTheFileIsInIt) {
    Put("index=1\n" + Line("entry0", "10.0.0.1", "0=Zero", "\n", 109));
    // Without an entry 1 of its own, the window would find "entry1" inside "entry12".
    const CliRun phantom = Cli({"add", "--entry", "12", "10.0.0.12", "Twelve"});
    EXPECT_EQ(phantom.status, 2);
    EXPECT_NE(phantom.err.find("add entry 1 first"), std::string::npos) << phantom.err;
    ASSERT_EQ(Cli({"add", "10.0.0.11", "One"}).status, 0);
    ASSERT_EQ(Cli({"add", "--entry", "12", "10.0.0.12", "Twelve"}).status, 0);
    const EntryStrings e = Window();
    EXPECT_EQ(e[0], "10.0.0.1 0=Zero\nentry1=      "); // its window runs into the next line
    EXPECT_EQ(AddressFromEntry(e[1]), "10.0.0.11");
    EXPECT_EQ(e[12], "10.0.0.12 12=Twelve           ");
    EXPECT_EQ(AddressFromEntry(e[12]), "10.0.0.12");
}

TEST_F(CliAddressFile, RefusalsLeaveTheFileUntouched) {
    std::string full;
    for (int n = 0; n < 20; ++n)
        full += Line("entry" + std::to_string(n), "10.0.0." + std::to_string(n), std::to_string(n) + "=x");
    const std::string two = Line("entry0", "10.0.0.1", "0=Zero") + Line("entry1", "10.0.0.2", "1=One");
    const std::string nearlyFull = std::string(4010, ';') + "\r\n";
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"address longer than its window", two, {"add", "100.100.100.100.12", "x"}, "17"},
        // The query's own rule and words: nothing add takes is later a bad address.
        {"an address the query cannot use",
         two,
         {"add", "1.2.3.4.5", "x"},
         "\"1.2.3.4.5\" is not a dotted IPv4 address"},
        {"the short form", two, {"add", "127.1", "x"}, "\"127.1\" is not a dotted IPv4 address"},
        {"a leading zero", two, {"add", "01.2.3.4", "x"}, "\"01.2.3.4\" is not a dotted IPv4 address"},
        {"a hexadecimal part",
         two,
         {"add", "0x7f.0.0.1", "x"},
         "\"0x7f.0.0.1\" is not a dotted IPv4 address"},
        {"the broadcast address", two, {"add", "255.255.255.255", "x"}, "the broadcast address"},
        {"remove with an address no entry can give",
         two,
         {"remove", "--address", "127.1", "1"},
         "--address: \"127.1\" is not"},
        {"an address it does not list", two, {"add", "server.example", "x"}, "digit"},
        {"description too long with its 12=",
         two,
         {"add", "--entry", "12", "10.0.0.12", "eighteen chars...."},
         "room for 17"},
        {"description with a line break", two, {"add", "10.0.0.3", "two\nlines"}, "line break"},
        {"description that switches the layout", two, {"add", "10.0.0.3", "index me"}, "index"},
        {"a 21st entry", full, {"add", "10.0.0.21", "x"}, "full"},
        {"an entry that is taken", two, {"add", "--entry", "1", "10.0.0.3", "x"}, "taken"},
        {"past the first 4096 bytes", nearlyFull, {"add", "10.0.0.3", "x"}, "4096"},
        {"removing a missing entry", two, {"remove", "5"}, "no entry 5"},
        {"a character the window cannot show", two, {"add", "10.0.0.3", "5 \xe2\x82\xac a lap"}, "Latin-1"},
        {"a description that is not UTF-8", two, {"add", "10.0.0.3", "Caf\xe9"}, "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.file);
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(Bytes(), c.file);
        EXPECT_EQ(FilesInFolder(), 1u);
    }
    // The longest description that fits is taken, and read back whole.
    Put(two);
    ASSERT_EQ(Cli({"add", "--entry", "12", "10.0.0.12", "seventeen chars."}).status, 0);
    EXPECT_EQ(Window()[12], "10.0.0.12 12=seventeen chars. ");
}

TEST_F(CliAddressFile, TheDescriptionGoesInAsTheLatin1TheWindowShows) {
    ASSERT_EQ(Cli({"add", "10.0.0.1", "Caf\xc3\xa9 \xc2\xbd-time"}).status, 0);
    EXPECT_EQ(Window()[0].str(), "10.0.0.1 0=Caf\xe9 \xbd-time       ");
    const json x = json::parse(Cli({"list", "--json"}).out);
    EXPECT_EQ(x["entries"][0]["description"], "0=Caf\u00e9 \u00bd-time");
}

TEST_F(CliAddressFile, ListSaysWhatTheWindowMakesOfEveryKey) {
    std::string file = "[Servers]\n" + Line("entry0", "10.0.0.1", "0=Zero", "\n") +
                       Line("entry1", "host.example", "1=Named", "\n") +
                       Line("entry2", "10.0.0.3", "No equals", "\n");
    file += std::string(4096 - file.size(), ';') + "\n" + Line("entry3", "10.0.0.4", "3=Late", "\n");
    Put(file);
    const CliRun run = Cli({"list", "--json", "--all"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json x = json::parse(run.out);
    EXPECT_EQ(x["layout"], "short");
    ASSERT_EQ(x["entries"].size(), 20u);
    const json& e = x["entries"];
    EXPECT_EQ(e[0]["listed"], true);
    EXPECT_EQ(e[0]["address"], "10.0.0.1");
    EXPECT_EQ(e[0]["description"], "0=Zero");
    EXPECT_EQ(e[0]["line"], 2);
    EXPECT_EQ(e[1]["listed"], false);
    EXPECT_NE(e[1]["reason"].get<std::string>().find("does not start with a digit"), std::string::npos);
    EXPECT_EQ(e[2]["listed"], true);
    // Why it cannot be queried is the entry's note, in the words the window shows too.
    EXPECT_EQ(e[2]["note"], "the entry gives no address: its description holds no \"=\"");
    EXPECT_TRUE(e[0]["note"].is_null()) << e[0];
    EXPECT_EQ(e[1]["note"], e[1]["reason"]) << "an empty place: why it is empty";
    EXPECT_NE(e[3]["reason"].get<std::string>().find("beyond the first 4096 bytes"), std::string::npos);
    EXPECT_NE(e[4]["reason"].get<std::string>().find("not found"), std::string::npos);

    const CliRun table = Cli({"list"});
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.out.find("short layout"), std::string::npos);
    EXPECT_NE(table.out.find("10.0.0.1  0=Zero"), std::string::npos) << table.out;

    Put("index\n" + Line("entry0", "10.0.0.1", "0=Zero", "\n"));
    const json index = json::parse(Cli({"list", "--json", "--all"}).out);
    EXPECT_EQ(index["layout"], "index");
    EXPECT_NE(index["entries"][0]["reason"].get<std::string>().find("\"index\" layout is in force"),
              std::string::npos)
        << index["entries"][0];
}

TEST_F(CliAddressFile, ListShowsTheEntriesTheFileHoldsWithWhyOneCannotBeQueried) {
    // Latin-1 bytes in the file, as the window writes them; entry 1 is a place with no line.
    Put("[Servers]\n" +
        Line("entry0", "10.0.0.1",
             "0=Caf\xe9 Stra\xdf"
             "e",
             "\n") +
        Line("entry2", "127.1", "2=Short form", "\n") + Line("entry3", "10.0.0.4", "3=Plain", "\n"));
    const CliRun table = Cli({"list"});
    ASSERT_EQ(table.status, 0) << table.err;
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = table.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(table.out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 5u) << table.out;
    EXPECT_EQ(lines[1], "ENTRY  LINE  ADDRESS   DESCRIPTION    NOTE");
    // Converted once, and as wide as its characters.
    EXPECT_EQ(lines[2], "0      2     10.0.0.1  0=Caf\xc3\xa9 Stra\xc3\x9f"
                        "e  -");
    EXPECT_EQ(lines[3],
              "2      3     127.1     2=Short form   the entry's address \"127.1\" is not an address the "
              "window can query: \"127.1\" is not a dotted IPv4 address");
    EXPECT_EQ(lines[4], "3      4     10.0.0.4  3=Plain        -");

    const CliRun all = Cli({"list", "--all", "--no-header"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 20) << all.out;
    EXPECT_NE(all.out.find("\n1   -  -         -              key \"entry1\" not found\n"), std::string::npos)
        << all.out;
}

TEST_F(CliAddressFile, ListPicksSortsAndFormatsEntries) {
    Put(Line("entry0", "10.0.0.9", "0=Zero") + Line("entry1", "x.y", "1=Bad") +
        Line("entry2", "10.0.0.10", "2=Two"));
    const CliRun listed =
        Cli({"list", "--only", "listed", "--sort", "-entry", "--format", "{entry} {address}"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "2 10.0.0.10\n0 10.0.0.9\n");
    const json unlisted = json::parse(Cli({"list", "--json", "--only", "unlisted", "--sort", "entry"}).out);
    ASSERT_GE(unlisted["entries"].size(), 2u);
    EXPECT_EQ(unlisted["entries"][0]["entry"], 1);
    for (const json& e : unlisted["entries"])
        EXPECT_EQ(e["listed"], false) << e;
    const CliRun bare = Cli({"list", "--no-header", "--only", "listed"});
    EXPECT_EQ(bare.out.find("ENTRY"), std::string::npos) << bare.out;
    EXPECT_EQ(bare.out.rfind("0  1  10.0.0.9   0=Zero", 0), 0u) << bare.out;
}

// The environment of the runs that follow: a configuration folder of the test's own.
class ConfigHome {
public:
    explicit ConfigHome(const std::string& folder) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHome() {
        if (m_old)
            setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> m_old;
};

TEST_F(CliAddressFile, WithNoListAnywhereAddCreatesTheConfigurationFoldersList) {
    const fs::path work = m_dir / "work", config = m_dir / "config";
    fs::create_directories(work);
    const ConfigHome home(config.string());
    const std::string made = (config / "pitlark" / "address.ini").string();

    for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"remove", "0"}}) {
        const CliRun none = RunCli(args, {}, std::chrono::seconds(10), work.string());
        EXPECT_EQ(none.status, 2) << args[0];
        ASSERT_EQ(none.ErrLines().size(), 1u) << none.err;
        EXPECT_NE(none.err.find("looked for " + (work / "address.ini").string() + ", " + made),
                  std::string::npos)
            << none.err;
    }

    const CliRun add =
        RunCli({"add", "127.0.0.72", "From the menu"}, {}, std::chrono::seconds(10), work.string());
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "created " + made + " with entry 0 at line 2\n");
    EXPECT_FALSE(fs::exists(work / "address.ini"));
    EXPECT_EQ(fs::status(config / "pitlark").permissions() & fs::perms::all, fs::perms::owner_all);
    // In the layout the window reads, and found again from any working folder.
    m_path = made;
    EXPECT_EQ(AddressFromEntry(Window()[0]), "127.0.0.72");
    const CliRun again =
        RunCli({"add", "127.0.0.73", "Second"}, {}, std::chrono::seconds(10), m_dir.string());
    EXPECT_EQ(again.out, "added entry 1 at line 3 of " + made + "\n");
    const CliRun list =
        RunCli({"list", "--format", "{entry}={address}"}, {}, std::chrono::seconds(10), m_dir.string());
    EXPECT_EQ(list.out.substr(0, 26), "0=127.0.0.72\n1=127.0.0.73\n") << list.out;
}

} // namespace
