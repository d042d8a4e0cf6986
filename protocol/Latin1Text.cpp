#include "protocol/Latin1Text.h"

#include <cstdio>

namespace {
bool IsControl(unsigned char c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}
} // namespace

std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

bool Utf8ToLatin1(const std::string& text, std::string& bytes, std::string& error) {
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        // Two-byte sequences 0xc2 and 0xc3 cover U+0080 to U+00FF, all that Latin-1 has.
        const bool pair = i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xc0) == 0x80;
        if ((c == 0xc2 || c == 0xc3) && pair) {
            bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3f));
            continue;
        }
        error = (c >= 0xc4 && c < 0xf5 && pair)
                    ? "holds a character beyond Latin-1, which the window cannot show"
                    : "is not UTF-8 text";
        return false;
    }
    return true;
}

std::string PlainText(const std::string& bytes) {
    std::string escaped;
    for (unsigned char c : bytes) {
        if (IsControl(c)) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            escaped += hex;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return Latin1ToUtf8(escaped);
}

std::string CutText(const std::string& bytes, size_t limit) {
    if (bytes.size() <= limit)
        return bytes;
    return bytes.substr(0, limit < 3 ? 0 : limit - 3) + "...";
}

std::string MessageText(const std::string& bytes, size_t limit) {
    return PlainText(CutText(bytes, limit));
}
