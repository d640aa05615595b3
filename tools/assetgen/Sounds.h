// The game's sound effects and music, synthesized: one function per sound id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct SoundAsset {
    std::string path;  // as in the game's sound table
    int channels = 1;
    int kbps = 96;  // MP3 bit rate (the .wav ignores it)
    bool loop = false;
    std::vector<int16_t> pcm;  // interleaved, at SAMPLE_RATE
};

// The sound for `id` (0-16), stored at `path`.
SoundAsset makeSound(int id, const std::string& path);

}  // namespace assetgen
