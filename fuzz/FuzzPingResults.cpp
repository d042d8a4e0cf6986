// Any bytes as archived echo results: loading one record after another must not crash, a failed
// load must leave the record as it was, and what loads must store and load back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "echo/CPingResults.h"
#include "platform/core/CArchive.h"
#include "tests/echo/MemoryFile.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool Same(const CPingResults& a, const CPingResults& b) {
    return a.m_strReplyAddress == b.m_strReplyAddress && a.m_dwRoundTripTime == b.m_dwRoundTripTime &&
           a.m_byTimeToLive == b.m_byTimeToLive;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemoryTestFile file(std::vector<BYTE>(data, data + size));
    CArchive loading(&file, CArchive::load);
    CPingResults record;
    record.m_strReplyAddress = "192.0.2.1";
    record.m_dwRoundTripTime = 7;
    record.m_byTimeToLive = 64;
    for (int n = 0; n < 64; ++n) {
        const CPingResults before(record);
        try {
            record.Serialize(loading);
        } catch (const CArchiveException& e) {
            Check(Same(record, before));
            char text[512];
            Check(e.GetErrorMessage(text, sizeof text));
            break;
        }
        CMemoryTestFile copy;
        {
            CArchive storing(&copy, CArchive::store);
            record.Serialize(storing);
        }
        CMemoryTestFile again(copy.Bytes());
        CArchive reloading(&again, CArchive::load);
        CPingResults reloaded;
        reloaded.Serialize(reloading);
        Check(Same(reloaded, record));
    }
    return 0;
}
