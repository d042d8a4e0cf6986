#pragma once
// Single-byte text string of the class library. Bytes are characters; nothing is decoded.
#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/core/WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : m_s(text ? text : "") {}
    CString(const char* text, int length)
        : m_s(text ? std::string(text, length > 0 ? length : 0) : std::string()) {}
    CString(std::string text) : m_s(std::move(text)) {}
    CString(std::string_view text) : m_s(text) {}
    CString(char ch, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int i) const { return m_s.at(static_cast<size_t>(i)); }
    char operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char ch) { m_s.at(static_cast<size_t>(i)) = ch; }

    // Position of the first occurrence at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& MakeLower();
    CString& MakeUpper();

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);

    // Text of string resource id; empty when there is none.
    BOOL LoadString(UINT id);

    CString& operator+=(const CString& other) {
        m_s += other.m_s;
        return *this;
    }
    CString& operator+=(const char* other) {
        m_s += other ? other : "";
        return *this;
    }
    CString& operator+=(char ch) {
        m_s += ch;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) {
        a += b;
        return a;
    }
    friend CString operator+(CString a, const char* b) {
        a += b;
        return a;
    }
    friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(CString a, char b) {
        a += b;
        return a;
    }

    friend bool operator==(const CString& a, const CString& b) = default;
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend auto operator<=>(const CString& a, const CString& b) = default;
    int Compare(const char* other) const { return m_s.compare(other ? other : ""); }
    int CompareNoCase(const char* other) const;

    operator LPCTSTR() const { return m_s.c_str(); }
    const char* c_str() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }

private:
    std::string m_s;
};

// Whitespace as the C library's isspace sees it in the "C" locale.
inline bool IsTrimSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
