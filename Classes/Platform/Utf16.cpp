/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, splitting those above U+FFFF
 * into surrogate pairs and joining the pairs again on the way back.
 */
#include "Platform/Utf16.h"

#include "engine/core/Utf8.h"

using eng::utf8::REPLACEMENT;

std::u16string Utf16::fromUtf8(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = eng::utf8::decode(text, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves v = 0xF600: its top bits 0x3D and low ten bits 0x200 give D83D DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16::toUtf8(const char16_t* units, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = units[i];
        // The bounds test comes before the look ahead, so a high surrogate in the last unit never
        // reads past the end.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            eng::utf8::append(out,
                              0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            eng::utf8::append(out, REPLACEMENT);
        } else {
            eng::utf8::append(out, u);
        }
    }
    return out;
}
