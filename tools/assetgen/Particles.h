// "Particles/SmallSun.plist": a small warm burst in the usual emitter plist
// format, and the soft dot it draws with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The dot's file name, beside the plist.
constexpr const char* SUN_TEXTURE = "sun.png";
constexpr int SUN_DOT_SIZE = 32;

std::string smallSunPlist();
// A white dot fading out to its edge, straight-alpha RGBA, SUN_DOT_SIZE square.
std::vector<uint8_t> sunDot();

}  // namespace assetgen
