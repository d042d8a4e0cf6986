#include "protocol/Latin1Text.h"

#include <cstdio>

#include "platform/core/Translation.h"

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
        error =
            (c >= 0xc4 && c < 0xf5 && pair)
                ? TranslateText("Window", "holds a character beyond Latin-1, which the window cannot show")
                : TranslateText("Window", "is not UTF-8 text");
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

std::string EscapedText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto hex = [&out](unsigned value) {
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", value);
        out += code;
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80                ? 1
                              : c >= 0xc2 && c < 0xe0 ? 2
                              : c >= 0xe0 && c < 0xf0 ? 3
                              : c >= 0xf0 && c < 0xf5 ? 4
                                                      : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (!whole) {
            hex(c); // not UTF-8: the byte alone, so that what is written stays valid
            ++i;
            continue;
        }
        // A C1 control is U+0080 to U+009F: 0xc2 and its own number as the second byte.
        const unsigned point = length == 2 && c == 0xc2 ? static_cast<unsigned char>(text[i + 1]) : c;
        if (length == 1 ? IsControl(c) : (c == 0xc2 && IsControl(static_cast<unsigned char>(point))))
            hex(point);
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

size_t ShownWidth(const std::string& text) {
    size_t chars = 0;
    for (unsigned char c : text)
        chars += (c & 0xc0) != 0x80;
    return chars;
}

std::string CutText(const std::string& bytes, size_t limit) {
    if (bytes.size() <= limit)
        return bytes;
    return bytes.substr(0, limit < 3 ? 0 : limit - 3) + "...";
}

std::string MessageText(const std::string& bytes, size_t limit) {
    return PlainText(CutText(bytes, limit));
}
