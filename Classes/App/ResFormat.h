// The byte layouts of the packed data files: where the text table and the
// packed-image index live, the sizes of their fixed parts, the picture type
// codes of the index and the header bytes the loader puts back over each
// packed picture. The game reads by these and the asset tool writes by them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ResFormat {

constexpr const char* TEXT_FILE_EN = "datar/dats126723.dat";
constexpr const char* TEXT_FILE_VN = "datar/datsvn126723.dat";
constexpr const char* INDEX_FILE = "datar/dat1534689.dat";

// Text file: 4 bytes nobody reads, the scramble value, then the texts, each
// a 16-bit big-endian length and its bytes.
constexpr size_t TEXT_HEADER_BYTES = 5;
// An index record without its two names: length, scramble, type, the two
// name lengths, offset and size.
constexpr size_t RECORD_FIXED_BYTES = 16;

// Picture types of the index; any other type is used as stored.
constexpr int TYPE_PNG = 1;
constexpr int TYPE_JPEG = 2;

// What a packed picture's first bytes really are: the PNG signature with the
// IHDR chunk's length and type, or the JPEG start of image with a JFIF 1.02
// segment (no units, 1:1, no thumbnail) and the first quantisation-table
// marker. The containers hold junk there, so the pictures decode only
// through the game's loader.
constexpr size_t PNG_HEADER_BYTES = 16;
constexpr size_t JPEG_HEADER_BYTES = 22;
inline constexpr uint8_t PNG_HEADER[PNG_HEADER_BYTES] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,
                                                         0x00, 0x00, 0x00, 0x0D, 'I',  'H',  'D',  'R'};
inline constexpr uint8_t JPEG_HEADER[JPEG_HEADER_BYTES] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',
                                                           'I',  'F',  0x00, 0x01, 0x02, 0x00, 0x00, 0x01,
                                                           0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB};

// How many leading bytes the loader rewrites for a type (0 for other types),
// and with what (null for other types).
constexpr size_t headerBytesFor(int type) {
    return type == TYPE_PNG ? PNG_HEADER_BYTES : type == TYPE_JPEG ? JPEG_HEADER_BYTES : 0;
}
constexpr const uint8_t* headerFor(int type) {
    return type == TYPE_PNG ? PNG_HEADER : type == TYPE_JPEG ? JPEG_HEADER : nullptr;
}

}  // namespace ResFormat
