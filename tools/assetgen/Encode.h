// Picture encoding for the packed resources: lossless PNG for everything with
// edges or transparency, baseline JPEG for the large opaque backgrounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Straight-alpha RGBA rows, top first. False (with `error` set) on failure.
bool encodePng(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out, std::string& error);

// Baseline JPEG with a JFIF 1.02 header (no density units, 1 x 1) followed
// directly by the quantisation tables: exactly the 22 bytes the game's loader
// writes back over a packed JPEG. Alpha is flattened onto black.
bool encodeJpeg(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>& out,
                std::string& error);

}  // namespace assetgen
