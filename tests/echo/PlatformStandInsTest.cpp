#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/CStringList.h"
#include "platform/core/LastError.h"
#include "platform/os/GlobalMemory.h"
#include "platform/os/Loader.h"
#include "platform/os/Version.h"
#include "tests/echo/TestLibraries.h"
#include "tests/support/TempFolder.h"

class LoaderTest : public ::testing::Test {
protected:
    void TearDown() override { SetLibrarySearchFolders({}); }
};

TEST_F(LoaderTest, GivesOnlyTheLibrarysOwnExports) {
    SetLibrarySearchFolders({kBuiltLibraryDir});
    HMODULE lib = LoadLibrary("libpitlark-icmp.so");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(GetProcAddress(lib, "IcmpSendEcho"), nullptr);
    // The C library, which this one depends on, has these; they are not the library's own.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(lib, "malloc"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(lib, "socket"), nullptr);
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(LoaderTest, SearchesTheFoldersInOrderAndFailsWhenNoneHoldsTheFile) {
    SetLibrarySearchFolders({TestLibraryDir("icmp-without-send"), kBuiltLibraryDir});
    HMODULE lib = LoadLibrary("libpitlark-icmp.so");
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(GetProcAddress(lib, "IcmpSendEcho"), nullptr);
    EXPECT_NE(GetProcAddress(lib, "IcmpCreateFile"), nullptr);
    FreeLibrary(lib);

    SetLibrarySearchFolders({TestLibraryDir("empty")});
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("libpitlark-icmp.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(nullptr, "IcmpSendEcho"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

// A name that is loaded already is that library again without a search; each load counts, and once
// the last is freed the name is searched for anew.
TEST_F(LoaderTest, ALoadedNameIsTheSameLibraryUntilItsLastFree) {
    TempFolder folder("pitlark-loader");
    const std::string name = "libpitlark-icmp.so";
    std::filesystem::copy_file(kBuiltLibraryDir + "/" + name, folder.File(name));
    SetLibrarySearchFolders({folder.Path().string()});
    HMODULE first = LoadLibrary(name.c_str());
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(folder.File(name));
    HMODULE again = LoadLibrary(name.c_str());
    EXPECT_EQ(again, first);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_NE(GetProcAddress(first, "IcmpSendEcho"), nullptr);
    EXPECT_TRUE(FreeLibrary(first));
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Version, KernelReleaseNumbers) {
    struct Case {
        const char* release;
        BOOL ok;
        DWORD major, minor, build;
    };
    const Case cases[] = {
        {"6.8.0-31-generic", TRUE, 6, 8, 0},
        {"6.18.44-fc-v4990", TRUE, 6, 18, 44},
        {"5.15", TRUE, 5, 15, 0},
        {"4", TRUE, 4, 0, 0},
        {"3.x.1", TRUE, 3, 0, 0},
        {"", FALSE, 0, 0, 0},
        {"linux", FALSE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DWORD major = 99, minor = 99, build = 99;
        EXPECT_EQ(ParseKernelRelease(c.release, &major, &minor, &build), c.ok) << c.release;
        if (!c.ok)
            continue;
        EXPECT_EQ(major, c.major) << c.release;
        EXPECT_EQ(minor, c.minor) << c.release;
        EXPECT_EQ(build, c.build) << c.release;
    }
}

TEST(Version, GetVersionExNamesOurLinuxKindAndChecksTheSizeField) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_LINUX);
    EXPECT_GE(info.dwMajorVersion, 2u);

    OSVERSIONINFO wrong{};
    SetLastError(0);
    EXPECT_FALSE(GetVersionEx(&wrong));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GetVersionEx(nullptr));
}

TEST(GlobalMemory, BlocksAreZeroFilledLockedAndFreedOnce) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 99);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 99u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 99; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    std::memset(bytes, 0xAB, 99);
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
    // The handle is stale now: refused, not followed.
    SetLastError(0);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalFree(block), block);
}

TEST(GlobalMemory, ImpossibleSizeFailsWithNotEnoughMemory) {
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GHND, static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(StringList, KeepsOrderAndWalksByPosition) {
    CStringList list(10);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_THROW(list.GetHead(), std::out_of_range);
    list.AddTail("b");
    list.AddTail("c");
    list.AddHead("a");
    ASSERT_EQ(list.GetCount(), 3);
    std::string walked;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        walked += list.GetNext(pos).str();
    EXPECT_EQ(walked, "abc");
    EXPECT_EQ(list.GetTail(), "c");
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), "b");
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.RemoveHead(), "a");
    EXPECT_EQ(list.GetHead(), "b");
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    list.AddTail("again");
    EXPECT_EQ(list.GetHead(), list.GetTail());
}
