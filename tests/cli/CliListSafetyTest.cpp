// pitlark-cli's edits of the list as many programs at once, a kill and files of every kind meet
// them, and its output where it cannot be written: the real command, in processes of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "serverlist/AddressFile.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Output { Pipe, Full, Closed };

struct Launch {
    Launch(std::vector<std::string> a, Output o = Output::Pipe, std::vector<std::string> b = {}, uid_t u = 0)
        : args(std::move(a)), out(o), before(std::move(b)), user(u) {}
    std::vector<std::string> args;
    Output out;
    std::vector<std::string> before; // a program the command runs under (strace)
    uid_t user;                      // above 0: the command runs as this user and group
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the command with its standard error (and output, for Pipe) in files of logs.
pid_t Start(const Launch& l, const std::string& logs) {
    std::vector<std::string> words = l.before;
    words.push_back(PITLARK_CLI);
    words.insert(words.end(), l.args.begin(), l.args.end());
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int err = open((logs + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(err, 2);
    if (l.out == Output::Closed) {
        close(1);
    } else {
        const int out = l.out == Output::Full
                            ? open("/dev/full", O_WRONLY)
                            : open((logs + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(out, 1);
    }
    close_range(3, ~0u, 0);
    if (l.user > 0 && (setgid(l.user) != 0 || setuid(l.user) != 0))
        _exit(126);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// The exit status; -1 when it ended by a signal or was still running after bound (then killed).
int Wait(pid_t pid, std::chrono::milliseconds bound = 20s) {
    const auto end = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(2ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Ran {
    int status = -1;
    std::string out, err;
};

class CliListSafety : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(list);
        path = (list / "address.ini").string();
    }
    Ran Run(Launch l) {
        const std::string logs = (folder.Path() / ("run" + std::to_string(++m_runs))).string();
        Ran r;
        r.status = Wait(Start(l, logs));
        r.out = Slurp(logs + ".out");
        r.err = Slurp(logs + ".err");
        return r;
    }
    Ran Edit(std::vector<std::string> args, uid_t user = 0) {
        args.insert(args.begin() + 1, {"--file", path});
        return Run({args, Output::Pipe, {}, user});
    }
    // The addresses the window lists, by entry.
    std::map<int, std::string> Listed() const {
        const std::string b = Slurp(path);
        const EntryStrings e =
            ParseAddressEntries(AddressTextFromBytes(b.data(), static_cast<int>(b.size())));
        std::map<int, std::string> listed;
        for (int n = 0; n < kEntryKeyCount; ++n)
            if (!e[static_cast<size_t>(n)].IsEmpty())
                listed[n] = AddressFromEntry(e[static_cast<size_t>(n)]).str();
        return listed;
    }
    // What the folder holds beside the list.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(list))
            if (e.path().filename() != "address.ini")
                names.push_back(e.path().filename().string());
        return names;
    }

    TempFolder folder{"pitlark-cli-safety"};
    fs::path list = folder.Path() / "list";
    std::string path;
    int m_runs = 0;
};

std::string Address(int n) {
    return "127.0.46." + std::to_string(n);
}

TEST_F(CliListSafety, ConcurrentEditsAreAllKeptAndNoEntryIsGivenTwice) {
    // Twelve adds at once, then six of them removed while six more are added.
    std::vector<pid_t> adds;
    for (int n = 1; n <= 12; ++n)
        adds.push_back(Start({{"add", "--file", path, Address(n), "Server"}},
                             (folder.Path() / ("a" + std::to_string(n))).string()));
    std::set<std::string> taken;
    for (size_t i = 0; i < adds.size(); ++i) {
        ASSERT_EQ(Wait(adds[i]), 0) << Slurp((folder.Path() / ("a" + std::to_string(i + 1))).string() +
                                             ".err");
        taken.insert(Slurp((folder.Path() / ("a" + std::to_string(i + 1))).string() + ".out"));
    }
    EXPECT_EQ(taken.size(), 12u) << "each add reports an entry of its own";
    std::map<int, std::string> listed = Listed();
    ASSERT_EQ(listed.size(), 12u);

    std::vector<std::pair<pid_t, std::string>> mixed;
    std::set<std::string> expected;
    for (const auto& [entry, address] : listed) {
        const std::string logs = (folder.Path() / ("m" + std::to_string(entry))).string();
        if (entry % 2 == 0) {
            mixed.emplace_back(
                Start({{"remove", "--file", path, "--address", address, std::to_string(entry)}}, logs + "r"),
                logs + "r");
            mixed.emplace_back(Start({{"add", "--file", path, Address(20 + entry), "Later"}}, logs + "a"),
                               logs + "a");
            expected.insert(Address(20 + entry));
        } else {
            expected.insert(address);
        }
    }
    for (const auto& [pid, logs] : mixed)
        EXPECT_EQ(Wait(pid), 0) << Slurp(logs + ".err");
    std::set<std::string> addresses;
    for (const auto& [entry, address] : Listed())
        addresses.insert(address);
    EXPECT_EQ(addresses, expected);
    EXPECT_TRUE(Others().empty());
}

TEST_F(CliListSafety, AnEditorThatHoldsTheListMakesTheNextWaitThenRefuse) {
    ASSERT_EQ(Edit({"add", Address(1), "One"}).status, 0);
    const std::string before = Slurp(path);
    const int held = open(list.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto started = std::chrono::steady_clock::now();
    const Ran busy = Edit({"add", Address(2), "Two"});
    const auto waited = std::chrono::steady_clock::now() - started;
    close(held);
    EXPECT_EQ(busy.status, 2);
    EXPECT_EQ(busy.err, "pitlark-cli: " + path + " is being edited by another program; nothing changed\n");
    EXPECT_GE(waited, 2s);
    EXPECT_LT(waited, 10s);
    EXPECT_EQ(Slurp(path), before);
}

// Killed at each step of the write, and at random moments: the list is the old one or the new
// one, at most the one copy is left behind, private to the list's readers, and the next edit
// removes it.
TEST_F(CliListSafety, AKillAtAnyMomentLeavesTheOldOrTheNewList) {
    if (system("strace -V > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace (which stops the command at a chosen call) is not installed";
    ASSERT_EQ(Edit({"add", Address(1), "One"}).status, 0);
    chmod(path.c_str(), 0640);
    const std::string old = Slurp(path);
    const struct {
        const char* call;
        bool becomesNew;
    } steps[] = {{"write", false},
                 {"fchmod", false},
                 {"fsync", false},
                 {"rename,renameat,renameat2", false},
                 {"fsync:when=2", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.call);
        const std::string call = std::string(step.call).substr(0, std::string(step.call).find(':'));
        const std::string when = std::string(step.call).substr(call.size());
        const Ran killed = Run({{"add", "--file", path, Address(2), "Two"},
                                Output::Pipe,
                                {"strace", "-f", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                                 "inject=" + call + ":signal=KILL" + when}});
        EXPECT_NE(killed.status, 0);
        EXPECT_EQ(Listed().size(), step.becomesNew ? 2u : 1u);
        const std::vector<std::string> left = Others();
        ASSERT_LE(left.size(), step.becomesNew ? 0u : 1u);
        for (const std::string& name : left) {
            struct stat st {};
            ASSERT_EQ(stat((list / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & ~0640 & 07777, 0u)
                << "the copy is readable by no one who cannot read the list";
        }
        if (step.becomesNew) {
            ASSERT_EQ(Edit({"remove", "1"}).status, 0);
        }
        EXPECT_EQ(Slurp(path), old);
    }
    ASSERT_EQ(Edit({"add", Address(3), "Three"}).status, 0);
    EXPECT_TRUE(Others().empty()) << "the next edit removes what a killed one left";

    // Entry 2 added and removed in turn, each run killed after a random moment.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const bool adding = Listed().count(2) == 0;
        const std::vector<std::string> args =
            adding ? std::vector<std::string>{"add", "--file", path, "--entry", "2", Address(2), "Two"}
                   : std::vector<std::string>{"remove", "--file", path, "2"};
        const pid_t pid = Start({args}, (folder.Path() / "k").string());
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(pid, SIGKILL);
        Wait(pid);
        const std::map<int, std::string> now = Listed();
        EXPECT_EQ(now.at(0), Address(1));
        EXPECT_EQ(now.at(1), Address(3));
        EXPECT_TRUE(now.size() == 2 || (now.size() == 3 && now.at(2) == Address(2))) << Slurp(path);
        EXPECT_LE(Others().size(), 1u);
    }
}

TEST_F(CliListSafety, WhatIsNotARegularFileIsNeverReplaced) {
    const std::string fifo = (list / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, list / "to-fifo");
    std::vector<std::string> targets = {fifo, (list / "to-fifo").string()};
    // A device of the test's own, in a folder no one else reaches: never the system's.
    const std::string device = (list / "null").string();
    if (geteuid() == 0 && mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        fs::create_symlink(device, list / "to-device");
        targets.push_back(device);
        targets.push_back((list / "to-device").string());
    } else {
        std::cout << "the device cases need root to make a device node; the FIFO cases ran\n";
    }
    chmod(list.c_str(), 0700);
    for (const std::string& target : targets) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"add", "--file", target, Address(1), "x"},
              std::vector<std::string>{"remove", "--file", target, "0"}}) {
            SCOPED_TRACE(target + " " + args[0]);
            const Ran r = Run({args});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "pitlark-cli: " + target + " is not a regular file; nothing changed\n");
        }
    }
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (targets.size() > 2) {
        ASSERT_EQ(stat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    EXPECT_FALSE(fs::exists(list / "address.ini"));
}

TEST_F(CliListSafety, OwnerGroupAndModeAreKeptOrTheEditIsRefused) {
    ASSERT_EQ(Edit({"add", Address(1), "One"}).status, 0);
    // Hard links: replacing one name would part it from the others.
    fs::create_hard_link(path, list / "other-name.ini");
    const std::string before = Slurp(path);
    Ran r = Edit({"add", Address(2), "Two"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "pitlark-cli: " + path + " has 2 hard links, which replacing it would part; nothing changed\n");
    EXPECT_EQ(Slurp(path), before);
    fs::remove(list / "other-name.ini");

    if (geteuid() != 0)
        GTEST_SKIP() << "keeping another user's ownership needs root (run the tests as root to cover it)";
    const uid_t nobody = 65534;
    const gid_t adm = 4;
    ASSERT_EQ(chown(path.c_str(), nobody, adm), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(Edit({"add", Address(2), "Two"}).status, 0);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, adm);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Listed().size(), 2u);

    // A user who may write the folder but cannot give the new file root's ownership.
    ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(list.c_str(), 0777), 0);
    const std::string kept = Slurp(path);
    r = Edit({"add", Address(3), "Three"}, nobody);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "pitlark-cli: cannot keep the owner of " + path +
                         " (user 0, group 0): Operation not permitted; nothing changed\n");
    EXPECT_EQ(Slurp(path), kept);
    EXPECT_TRUE(Others().empty());
}

TEST_F(CliListSafety, RemoveWithTheAddressSeenRemovesOnlyThatEntry) {
    for (int n = 0; n < 6; ++n)
        ASSERT_EQ(Edit({"add", Address(n), "S"}).status, 0);
    ASSERT_EQ(Edit({"remove", "5"}).status, 0);
    ASSERT_EQ(Edit({"add", Address(99), "Replaced"}).status, 0); // entry 5 again, another server
    const std::string before = Slurp(path);
    const Ran stale = Edit({"remove", "--address", Address(6 - 1), "5"});
    EXPECT_EQ(stale.status, 2);
    EXPECT_EQ(stale.out, "");
    EXPECT_EQ(stale.err,
              "pitlark-cli: entry 5 changed since it was read (now 127.0.46.99); nothing removed\n");
    EXPECT_EQ(Slurp(path), before);
    const Ran gone = Edit({"remove", "--address", Address(7), "7"});
    EXPECT_EQ(gone.err,
              "pitlark-cli: entry 7 changed since it was read (now not in the list); nothing removed\n");
    EXPECT_EQ(Edit({"remove", "--address", Address(99), "5"}).status, 0);
    EXPECT_EQ(Listed().count(5), 0u);
}

TEST_F(CliListSafety, OutputThatCannotBeWrittenExitsThree) {
    ASSERT_EQ(Edit({"add", Address(1), "One"}).status, 0);
    const struct {
        const char* name;
        std::vector<std::string> args;
        Output out;
        const char* says;
    } cases[] = {
        {"list to a full disk", {"list", "--file", path}, Output::Full, "No space left on device"},
        {"list to a closed output", {"list", "--file", path}, Output::Closed, "Bad file descriptor"},
        {"add's line to a full disk",
         {"add", "--file", path, Address(2), "Two"},
         Output::Full,
         "No space left on device"},
        {"query to a full disk",
         {"query", "--timeout", "0.1", "--jsonl", "127.0.46.200:1"},
         Output::Full,
         "No space left on device"},
        {"help to a closed output", {"--help"}, Output::Closed, "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran r = Run({c.args, c.out});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, std::string("pitlark-cli: cannot write the output: ") + c.says + "\n");
    }
    EXPECT_EQ(Listed().size(), 2u) << "the edit itself was made before its line could not be written";
}

TEST_F(CliListSafety, InputsInMessagesAreCutAndEscaped) {
    const std::string odd = (list / "x\033[2Jy.ini").string();
    const Ran added = Run({{"add", "--file", odd, Address(1), "One"}});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "created " + list.string() + "/x\\x1b[2Jy.ini with entry 0 at line 2\n");
    const Ran missing = Run({{"list", "--file", (list / "no\033such").string()}});
    EXPECT_EQ(missing.err,
              "pitlark-cli: cannot open " + list.string() + "/no\\x1bsuch: No such file or directory\n");

    const std::string longAddress = std::string(200, '1') + "\033";
    const Ran quoted = Run({{"query", "--format", "{status} {error}", longAddress}});
    EXPECT_EQ(quoted.status, 1);
    // The result's error itself: the input cut to 80 characters, nothing past the cut.
    EXPECT_EQ(quoted.out,
              "bad-address \"" + std::string(77, '1') + "...\" is neither an IPv4 address nor a host name\n");
    const Ran unknown = Run({{"qu\033ery" + std::string(100, 'y')}});
    EXPECT_EQ(unknown.err, "pitlark-cli: unknown command \"qu\\x1bery" + std::string(71, 'y') +
                               "...\" (query, poll, discover, list, add, remove or export)\n");
}

TEST_F(CliListSafety, AnOverlongInputLineIsRefusedWithoutBeingEchoed) {
    // Four times the limit on one line, after a good one: refused at the limit, not quoted.
    const CliRun r =
        RunCli({"query", "--timeout", "0.1", "-"}, "127.0.46.1:1\n" + std::string(16384, '7') + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "pitlark-cli: a line of standard input is longer than 4096 bytes\n");
    EXPECT_EQ(r.out, "");
}

} // namespace
