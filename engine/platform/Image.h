// Decoding pictures (PNG, JPEG) from memory into RGBA8 pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first, straight alpha
    bool ok() const { return width > 0 && height > 0; }
};

// False (and a log line naming `what`) when the bytes are not a picture.
bool decodeImage(const uint8_t* data, size_t size, DecodedImage& out, const std::string& what = "");

}  // namespace eng
