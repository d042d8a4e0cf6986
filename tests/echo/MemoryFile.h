#pragma once
// A CFile over a byte vector, for archive tests.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/CFile.h"

class CMemoryTestFile : public CFile {
public:
    CMemoryTestFile() = default;
    explicit CMemoryTestFile(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

    UINT Read(void* buffer, UINT count) override {
        UINT n = static_cast<UINT>(std::min<size_t>(count, m_bytes.size() - m_pos));
        if (n)
            std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    void Write(const void* buffer, UINT count) override {
        const auto* p = static_cast<const BYTE*>(buffer);
        m_bytes.insert(m_bytes.end(), p, p + count);
    }
    std::uint64_t GetLength() const override { return m_bytes.size(); }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
    size_t m_pos = 0;
};
