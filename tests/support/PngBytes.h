// Pictures for the suites that download, cache or decode them: the bytes of
// a w x h PNG of one colour. Suites using it link assetgen_tool (the encoder).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Encode.h"

namespace test {

inline std::string pngBytes(int w, int h, uint8_t red = 200) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = red;
        rgba[i + 1] = 60;
        rgba[i + 2] = 120;
        rgba[i + 3] = 255;
    }
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(assetgen::encodePng(rgba.data(), w, h, out, error)) << error;
    return std::string(out.begin(), out.end());
}

}  // namespace test
