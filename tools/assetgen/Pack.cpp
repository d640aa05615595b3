/*
 * Turns texts and index records into byte streams with big-endian numbers, and spoils picture
 * headers. Both packers rebuild `out` from the start and check each length before writing its
 * 16-bit field; on false, `out` may hold the entries before the failing one and must be dropped.
 * Names and texts are stored with the scramble taken off modulo 256, so adding it back restores
 * them.
 */
#include "Pack.h"

#include <algorithm>

#include "App/ResFormat.h"

namespace assetgen {

namespace {

void put16(std::vector<uint8_t>& out, size_t v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

// Adds modulo 256: for scramble 5 the callers pass 251, so 'A', 65, is stored as 60, and 60 + 5
// gives 65 again.
void putScrambled(std::vector<uint8_t>& out, const std::string& s, uint8_t add) {
    for (unsigned char c : s) out.push_back(static_cast<uint8_t>((c + add) & 0xFF));
}

}  // namespace

bool packTexts(const std::vector<std::string>& texts, uint8_t scramble, std::vector<uint8_t>& out,
               std::string& error) {
    out = {'Z', 'T', 'X', '1', scramble};
    for (const std::string& text : texts) {
        if (text.size() > 0xFFFF) {
            error = "a text of " + std::to_string(text.size()) + " bytes does not fit its length field";
            return false;
        }
        put16(out, text.size());
        // The loader adds the scramble back, so store each byte minus it.
        putScrambled(out, text, static_cast<uint8_t>(256 - scramble));
    }
    return true;
}

bool packIndex(const std::vector<IndexRecord>& records, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    for (const IndexRecord& r : records) {
        // The total covers both names, so its check also keeps each name within its own 16-bit
        // field.
        const size_t length = ResFormat::RECORD_FIXED_BYTES + r.name.size() + r.container.size();
        if (length > 0xFFFF) {
            error = "the record of " + r.name + " is too long for its length field";
            return false;
        }
        put16(out, length);
        out.push_back(r.scramble);
        out.push_back(r.type);
        // The loader adds the scramble to every byte of both names.
        const uint8_t minus = static_cast<uint8_t>(256 - r.scramble);
        put16(out, r.name.size());
        putScrambled(out, r.name, minus);
        put16(out, r.container.size());
        putScrambled(out, r.container, minus);
        put32(out, r.offset);
        put32(out, r.size);
    }
    return true;
}

void spoilHeader(uint8_t* bytes, size_t size, int type, uint32_t seed) {
    const size_t n = std::min(ResFormat::headerBytesFor(type), size);
    uint32_t x = seed * 2654435761u + 0x9E3779B9u;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        uint8_t junk = static_cast<uint8_t>(x >> 24);
        // Flipping every bit of a junk byte that happens to match makes it differ: 0x89 becomes
        // 0x76.
        if (junk == bytes[i]) junk ^= 0xFF;
        bytes[i] = junk;
    }
}

}  // namespace assetgen
