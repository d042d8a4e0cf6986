// Where a program finds its run-time libraries, help page and catalogs: only relative to its executable, in
// the order beside it, the installed layout's folders, the build tree's folders. Each case copies
// the probe program into a folder layout of its own and runs it from a working directory, and with
// a library path, that hold decoy copies which must never be used.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#ifndef PITLARK_PROBE
#error "the test target names the probe program and the layout's folders"
#endif

namespace {
namespace fs = std::filesystem;

const char* const kLibraries[] = {"libpitlark-winsock.so", "libpitlark-icmp.so"};
constexpr const char* kHelp = "pitlark-help.html";
// A catalog lies in the folder "translations" where the help page lies.
constexpr const char* kCatalog = "pitlark_de.qm";

class FileLookupTest : public ::testing::Test {
protected:
    FileLookupTest() {
        std::random_device rd;
        m_root =
            fs::temp_directory_path() / ("pitlark-lookup-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(m_root / "decoy");
        PutFiles(m_root / "decoy");
    }
    ~FileLookupTest() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // The two built libraries, the help page and a catalog into folder.
    static void PutFiles(const fs::path& folder, bool libraries = true, bool help = true) {
        fs::create_directories(folder);
        if (libraries) {
            fs::copy_file(PITLARK_WINSOCK_LIBRARY, folder / kLibraries[0],
                          fs::copy_options::overwrite_existing);
            fs::copy_file(PITLARK_ICMP_LIBRARY, folder / kLibraries[1], fs::copy_options::overwrite_existing);
        }
        if (help) {
            fs::copy_file(PITLARK_HELP_PAGE_SOURCE, folder / kHelp, fs::copy_options::overwrite_existing);
            fs::create_directories(folder / "translations");
            std::ofstream(folder / "translations" / kCatalog) << "a catalog\n";
        }
    }
    fs::path Program(const fs::path& relative) const {
        const fs::path program = m_root / relative;
        fs::create_directories(program.parent_path());
        fs::copy_file(PITLARK_PROBE, program);
        return program;
    }
    // Runs program from the decoy folder with the decoy folder as library path; name -> found path.
    std::map<std::string, std::string> Run(const fs::path& program) const {
        const fs::path out = m_root / "out.txt";
        const std::string command = "cd '" + (m_root / "decoy").string() + "' && LD_LIBRARY_PATH='" +
                                    (m_root / "decoy").string() + "' '" + program.string() + "' >'" +
                                    out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::map<std::string, std::string> found;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) {
            const auto colon = line.find(": ");
            if (colon != std::string::npos)
                found[line.substr(0, colon)] = line.substr(colon + 2);
        }
        return found;
    }
    void ExpectAllFrom(const std::map<std::string, std::string>& found, const fs::path& libs,
                       const fs::path& help) {
        auto same = [](const std::string& a, const fs::path& b) {
            std::error_code ec;
            return fs::equivalent(a, b, ec);
        };
        for (const char* name : kLibraries)
            EXPECT_TRUE(same(found.at(name), libs / name)) << found.at(name);
        EXPECT_TRUE(same(found.at(kHelp), help / kHelp)) << found.at(kHelp);
        EXPECT_TRUE(same(found.at(kCatalog), help / "translations" / kCatalog)) << found.at(kCatalog);
    }

    fs::path m_root;
};

TEST_F(FileLookupTest, ACopiedProgramAloneFindsNothingAndTakesNoDecoy) {
    const auto found = Run(Program("alone/bin/pitlark"));
    for (const char* name : kLibraries)
        EXPECT_EQ(found.at(name), "none (not found beside the program or in its library folders)") << name;
    EXPECT_EQ(found.at(kHelp), "none");
    EXPECT_EQ(found.at(kCatalog), "none");
}

TEST_F(FileLookupTest, TheInstalledLayoutIsFoundFromTheProgramsFolder) {
    const fs::path prefix = m_root / "prefix";
    Program(prefix / PITLARK_BINDIR / "pitlark");
    PutFiles(prefix / PITLARK_PRIVATE_LIBDIR, true, false);
    PutFiles(prefix / PITLARK_HELP_DATADIR, false, true);
    // The folder is found through the program's own path, so moving the whole tree keeps it working.
    const fs::path moved = m_root / "moved";
    fs::rename(prefix, moved);
    ExpectAllFrom(Run(moved / PITLARK_BINDIR / "pitlark"), moved / PITLARK_PRIVATE_LIBDIR,
                  moved / PITLARK_HELP_DATADIR);
}

TEST_F(FileLookupTest, FilesBesideTheProgramComeFirst) {
    const fs::path prefix = m_root / "prefix";
    const fs::path program = Program(prefix / PITLARK_BINDIR / "pitlark");
    PutFiles(prefix / PITLARK_PRIVATE_LIBDIR);
    PutFiles(prefix / PITLARK_HELP_DATADIR);
    PutFiles(program.parent_path());
    ExpectAllFrom(Run(program), program.parent_path(), program.parent_path());
}

TEST_F(FileLookupTest, InABuildTreeTheBuildsFoldersAreFoundFromAnyDepth) {
    const fs::path tree = m_root / "tree";
    fs::create_directories(tree);
    std::ofstream(tree / "CMakeCache.txt") << "# a build tree\n";
    PutFiles(tree / PITLARK_BUILD_LIBDIR, true, false);
    PutFiles(tree / PITLARK_BUILD_HELPDIR, false, true);
    ExpectAllFrom(Run(Program("tree/tests/deep/probe")), tree / PITLARK_BUILD_LIBDIR,
                  tree / PITLARK_BUILD_HELPDIR);
}

} // namespace
