#include <gtest/gtest.h>

#include "echo/CPingResults.h"
#include "platform/core/CArchive.h"
#include "tests/echo/MemoryFile.h"

namespace {
std::vector<BYTE> Store(const CString& text) {
    CMemoryTestFile file;
    CArchive ar(&file, CArchive::store);
    ar << text;
    return file.Bytes();
}

int CauseOfLoading(std::vector<BYTE> bytes) {
    CMemoryTestFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    CString text;
    try {
        ar >> text;
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}
} // namespace

TEST(Archive, StringLengthPrefixTakesTheShortestFormAndLoadsBack) {
    struct Case {
        int length;
        std::vector<BYTE> prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        CString text('x', c.length);
        std::vector<BYTE> bytes = Store(text);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        CMemoryTestFile file(bytes);
        CArchive ar(&file, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back, text) << c.length;
    }
}

TEST(Archive, NumbersAreLittleEndian) {
    CMemoryTestFile file;
    CArchive ar(&file, CArchive::store);
    ar << static_cast<DWORD>(0x12345678) << static_cast<WORD>(0xABCD) << static_cast<BYTE>(0x7F);
    EXPECT_EQ(file.Bytes(), (std::vector<BYTE>{0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0x7F}));
}

TEST(Archive, DamagedInputThrowsInsteadOfReadingOn) {
    // Cut short; a length far beyond the data (no huge allocation); the wide-character marker.
    EXPECT_EQ(CauseOfLoading({0x05, 'a', 'b'}), CArchiveException::endOfFile);
    EXPECT_EQ(CauseOfLoading({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'}), CArchiveException::endOfFile);
    EXPECT_EQ(CauseOfLoading({0xFF}), CArchiveException::endOfFile);
    EXPECT_EQ(CauseOfLoading({0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00}), CArchiveException::badSchema);
}

TEST(Archive, WrongDirectionThrows) {
    CMemoryTestFile file({1, 2, 3, 4});
    CArchive loading(&file, CArchive::load);
    EXPECT_THROW(loading << static_cast<BYTE>(1), CArchiveException);
    CArchive storing(&file, CArchive::store);
    DWORD value = 0;
    EXPECT_THROW(storing >> value, CArchiveException);
}

TEST(PingResultsArchive, StoresTheThirteenByteFormAndLoadsItBack) {
    CPingResults record;
    record.m_strReplyAddress = "1.2.3.4";
    record.m_dwRoundTripTime = 20;
    record.m_byTimeToLive = 128;
    CMemoryTestFile file;
    CArchive store(&file, CArchive::store);
    record.Serialize(store);
    const std::vector<BYTE> expected = {0x07, '1',  '.',  '2',  '.',  '3', '.',
                                        '4',  0x14, 0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(file.Bytes(), expected);

    CMemoryTestFile in(expected);
    CArchive load(&in, CArchive::load);
    CPingResults back;
    back.Serialize(load);
    EXPECT_EQ(back.m_strReplyAddress, "1.2.3.4");
    EXPECT_EQ(back.m_dwRoundTripTime, 20u);
    EXPECT_EQ(back.m_byTimeToLive, 128);
}

TEST(PingResultsArchive, FailedLoadLeavesTheRecordAsItWas) {
    CPingResults record;
    record.m_strReplyAddress = "9.9.9.9";
    record.m_dwRoundTripTime = 7;
    record.m_byTimeToLive = 64;
    CMemoryTestFile in({0x07, '1', '.', '2', '.', '3', '.', '4', 0x14, 0x00});
    CArchive load(&in, CArchive::load);
    EXPECT_THROW(record.Serialize(load), CArchiveException);
    EXPECT_EQ(record.m_strReplyAddress, "9.9.9.9");
    EXPECT_EQ(record.m_dwRoundTripTime, 7u);
    EXPECT_EQ(record.m_byTimeToLive, 64);
}
