/*
 * Decodes UTF-8 one code point at a time, encodes it back, and uses the decoder to repair a string
 * or cut it between characters. Each decode moves the index on by at least one byte, so the loops
 * in valid() and prefix() end on malformed input too. hex4() stands apart and reads digits from a
 * raw buffer.
 */
#include "engine/core/Utf8.h"

namespace eng::utf8 {

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// The caller keeps i below s.size(): the lead byte is read before any length check.
char32_t decode(const std::string& s, size_t& i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    size_t len = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        // `minimum` is the smallest value that needs this length: C0 80 yields 0, below 0x80, and
        // is refused further down.
        len = 2, cp = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return REPLACEMENT;
    }
    if (i + len > s.size()) {
        ++i;
        return REPLACEMENT;
    }
    for (size_t k = 1; k < len; ++k) {
        if (!isContinuation(at(i + k))) {
            // Only the lead byte is given up, so in E2 41 42 the letters after it still decode.
            ++i;
            return REPLACEMENT;
        }
        // E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return REPLACEMENT;
    }
    i += len;
    return cp;
}

void append(std::string& out, char32_t cp) {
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

std::string valid(const std::string& s, bool* changed) {
    std::string out;
    // Only a starting size: a replaced byte grows to three.
    out.reserve(s.size());
    bool any = false;
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        const char32_t cp = decode(s, i);
        // A real U+FFFD in the text is kept as its own three bytes.
        if (cp == REPLACEMENT && i - start == 1) {
            any = true;
            append(out, REPLACEMENT);
        } else {
            out.append(s, start, i - start);
        }
    }
    if (changed) *changed = any;
    return out;
}

// "00e9" gives 14 * 16 + 9 = 233; a valid result is never negative, so -1 is unambiguous.
int hex4(const char* p, size_t left) {
    if (left < 4) return -1;
    int v = 0;
    for (int k = 0; k < 4; ++k) {
        const char c = p[k];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// A broken byte counts as one character and is copied unrepaired; a shorter string comes back
// whole.
std::string prefix(const std::string& s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < s.size(); ++n) decode(s, i);
    return s.substr(0, i);
}

}  // namespace eng::utf8
