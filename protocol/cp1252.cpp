/*
 * Converts between Windows-1252 and UTF-8 by way of Unicode code points, and compares bytes
 * without regard to case. Both directions share one table for bytes 0x80 to 0x9F; the other bytes
 * equal their code points. Comparison folds the bytes directly and needs no conversion.
 */
#include "protocol/cp1252.h"

#include <array>
#include <cstdint>

namespace ironwake {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the unassigned ones.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t ToCodePoint(unsigned char b) {
    if (b >= 0x80 && b < 0xA0) {
        char32_t cp = kHigh[b - 0x80u];
        // Byte 0x81 has a 0 in the table and becomes U+FFFD. This does not convert back: U+FFFD
        // has no byte, so the return trip gives '?'.
        return cp != 0 ? cp : 0xFFFD;
    }
    return b;
}

// The lead byte carries the length and the top bits, each later byte six bits more. U+20AC takes
// three bytes: 0xE2, 0x82, 0xAC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns -1 for a code point without a Windows-1252 byte.
int FromCodePoint(char32_t cp) {
    // Code points 0x80 to 0x9F are left out because those byte values stand for the table's
    // characters; U+0081 therefore gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (unsigned i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] != 0 && kHigh[i] == cp) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

}  // namespace

char ToUpper1252(char c) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') {
        return static_cast<char>(b - 32);
    }
    // Small letters lie 32 above their capitals here. 0xF7 is the division sign, and 32 below it
    // is the multiplication sign, so it must not be folded.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) {
        return static_cast<char>(b - 32);
    }
    switch (b) {
        case 0x9A:  // s caron
        case 0x9C:  // oe
        case 0x9E:  // z caron
            // Within the table the pairs lie 16 apart, as with 0x9A and 0x8A.
            return static_cast<char>(b - 16);
        case 0xFF:  // y diaeresis
            return static_cast<char>(0x9F);
        default:
            return c;
    }
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToUpper1252(a[i]) != ToUpper1252(b[i])) {
            return false;
        }
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

// Bad input never stops the conversion; each malformed sequence gives one '?' and clears the
// result reported through `ok`. The bytes 0xE2, 0x82, 0xAC build up 0x2, 0x82, then 0x20AC, which
// is the table's first entry and so byte 0x80.
std::string Utf8ToCp1252(std::string_view utf8, bool* ok) {
    std::string out;
    bool all = true;
    size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        size_t extra = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1Fu;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0Fu;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07u;
            extra = 3;
        } else {
            // A stray continuation byte or an impossible lead byte is used up alone, since `extra`
            // stays 0.
            cp = 0xFFFD;
        }
        size_t j = 1;
        for (; j <= extra && i + j < utf8.size(); ++j) {
            auto nb = static_cast<unsigned char>(utf8[i + j]);
            if ((nb & 0xC0) != 0x80) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (nb & 0x3Fu);
        }
        // True when the sequence broke off or the text ended too soon. `j` then counts only the
        // bytes accepted, so the offending byte is read afresh: 0xC3 followed by 'A' gives "?A".
        if (j <= extra) {
            cp = 0xFFFD;
        }
        i += j;
        int byte = FromCodePoint(cp);
        if (byte < 0) {
            all = false;
            // The '?' goes in whether or not `ok` was given.
            out += '?';
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (ok != nullptr) {
        *ok = all;
    }
    return out;
}

}  // namespace ironwake
