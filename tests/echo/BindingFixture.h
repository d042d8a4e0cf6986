#pragma once
// A concrete socket base for tests, and a fixture that chooses which socket library folder the
// binding finds and checks that every test leaves the binding released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "echo/CWinsockFile.h"
#include "echo/WinsockEntryTable.h"
#include "tests/echo/TestLibraries.h"

class CTestSocketFile : public CWinsockFile {
public:
    BOOL Open(const char*, UINT, CFileException*) override { return TRUE; }
    BOOL Prepare() override { return TRUE; }
    WORD Port() const { return m_nPort; } // network byte order
};

class BindingTest : public ::testing::Test {
protected:
    // The variant's folder first, then the built libraries (for the ones it does not replace).
    static void UseLibraries(const char* variant) {
        std::vector<std::string> folders;
        if (variant)
            folders.push_back(TestLibraryDir(variant));
        folders.push_back(kBuiltLibraryDir);
        SetLibrarySearchFolders(folders);
    }
    void SetUp() override { UseLibraries(nullptr); }
    void TearDown() override {
        EXPECT_EQ(g_pWinsockTable, nullptr);
        EXPECT_EQ(g_nWinsockUsers, 0);
        SetLibrarySearchFolders({});
    }
};
