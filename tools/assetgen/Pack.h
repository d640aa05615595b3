// Writes the game's packed data files, the text table and the packed-image
// index, by the layouts of App/ResFormat.h. Shared by the tool and by the
// tests that read the packed files back through the game's own loaders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The text file: 4 tag bytes the game skips, the scramble value, then per
// text a 16-bit big-endian length and the text's bytes minus the scramble.
// False (with `error` set) when a text is longer than 65535 bytes.
bool packTexts(const std::vector<std::string>& texts, uint8_t scramble, std::vector<uint8_t>& out,
               std::string& error);

// One record of the packed-image index.
struct IndexRecord {
    uint8_t scramble = 0;   // the loader adds it to every stored byte of the two names
    uint8_t type = 0;       // ResFormat::TYPE_PNG, TYPE_JPEG, anything else: used as stored
    std::string name;       // the picture's own name (the game ignores it)
    std::string container;  // the file holding the bytes; empty for size 0
    uint32_t offset = 0;
    uint32_t size = 0;  // 0: the game loads the picture from its own path
};

// Records back to back, each 16 + N + M bytes long. False (with `error` set)
// when a name does not fit its 16-bit length field.
bool packIndex(const std::vector<IndexRecord>& records, std::vector<uint8_t>& out, std::string& error);

// Overwrites the bytes a type's repair rewrites with junk derived from `seed`,
// every byte different from what was there, so that a picture only decodes
// after the loader has put its header back.
void spoilHeader(uint8_t* bytes, size_t size, int type, uint32_t seed);

}  // namespace assetgen
