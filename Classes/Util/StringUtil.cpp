/*
 * Cuts text at a separator, tests a prefix without regard to case, and encodes bytes as Base64,
 * each in one forward pass.
 */
#include "Util/StringUtil.h"

#include <cctype>

std::vector<std::string> StringUtil::split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // With "2,0," start reaches 4, the size, after the second piece, so no empty third is added.
    while (start < text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool StringUtil::startsWithNoCase(const std::string& text, const char* lowerPrefix) {
    size_t i = 0;
    for (; lowerPrefix[i]; ++i) {
        if (i >= text.size()) return false;
        // Only the text is lowered, so the prefix must already be lower-case; the cast keeps bytes
        // above 127 from reaching tolower as negative values.
        if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i]) return false;
    }
    return true;
}

std::string base64_encode(const unsigned char* bytes, uint32_t length) {
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    uint32_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // Three bytes make four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5, 46, so "TWFu".
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += ALPHABET[(group >> 18) & 63];
        out += ALPHABET[(group >> 12) & 63];
        out += ALPHABET[(group >> 6) & 63];
        out += ALPHABET[group & 63];
    }
    const uint32_t left = length - i;
    if (left > 0) {
        // Missing bytes count as zero bits: "M" alone gives 19, 16 and so "TQ==".
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (left == 2) group |= uint32_t(bytes[i + 1]) << 8;
        out += ALPHABET[(group >> 18) & 63];
        out += ALPHABET[(group >> 12) & 63];
        out += left == 2 ? ALPHABET[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}
