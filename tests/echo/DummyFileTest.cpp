#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

#include "echo/CDummyFile.h"

namespace {
std::string TempPath() {
    char path[] = "/tmp/pitlark-dummy-XXXXXX";
    int fd = ::mkstemp(path);
    ::close(fd);
    return path;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(DummyFile, FileOperationsMoveNothingAndAnswerZero) {
    std::string path = TempPath();
    { std::ofstream(path) << "twelve bytes"; }
    CDummyFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.Seek(5, CFile::begin), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u); // reading is the real file's
    EXPECT_STREQ(buffer, "twe");
    file.SetLength(0);
    EXPECT_EQ(Contents(path), "twelve bytes");
    file.SetFilePath("/elsewhere/name.txt");
    EXPECT_EQ(file.GetFileName(), "name.txt");
    EXPECT_EQ(file.GetErrorCode(), 0u);
    EXPECT_EQ(file.GetAux(), 0u);
    std::remove(path.c_str());
}

TEST(DummyFile, AbortClosesAndCloseWithoutAFileDoesNothing) {
    std::string path = TempPath();
    CDummyFile file;
    file.Close();
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeReadWrite));
    CFile::Handle fd = file.m_hFile;
    file.Abort();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(::fcntl(static_cast<int>(fd), F_GETFD), -1); // the descriptor is really closed
    std::remove(path.c_str());
}

TEST(DummyFile, WritesTextWithoutItsZeroAndBytesAsGiven) {
    std::string path = TempPath();
    {
        CDummyFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeWrite));
        file.Write(CString("abc"));
        const BYTE bytes[] = {0x00, 0xFF, '!'};
        file.Write(CByteArray(bytes, 3));
    }
    EXPECT_EQ(Contents(path), std::string("abc\0\xFF!", 6));
    std::remove(path.c_str());
}

TEST(DummyFile, IsCreatedByClassName) {
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CDummyFile"));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CFile)));
    EXPECT_EQ(object->GetRuntimeClass()->m_wSchema, 1u);
    EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, "CDummyFile");
}
