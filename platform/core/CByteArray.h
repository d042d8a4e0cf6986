#pragma once
// Growable array of bytes of the class library.
#include <cstddef>
#include <vector>

#include "platform/core/WinTypes.h"

class CByteArray {
public:
    CByteArray() = default;
    CByteArray(const BYTE* data, int count) : m_bytes(data, data + (data && count > 0 ? count : 0)) {}

    int GetSize() const { return static_cast<int>(m_bytes.size()); }
    void SetSize(int size) { m_bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0); }
    void RemoveAll() { m_bytes.clear(); }
    int Add(BYTE b) {
        m_bytes.push_back(b);
        return GetSize() - 1;
    }
    BYTE GetAt(int i) const { return m_bytes.at(static_cast<std::size_t>(i)); }
    void SetAt(int i, BYTE b) { m_bytes.at(static_cast<std::size_t>(i)) = b; }
    const BYTE* GetData() const { return m_bytes.data(); }
    BYTE* GetData() { return m_bytes.data(); }

private:
    std::vector<BYTE> m_bytes;
};
