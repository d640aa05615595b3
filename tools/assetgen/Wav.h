// 16-bit PCM WAV files.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// A canonical RIFF/WAVE file (44-byte header, then interleaved samples).
std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels);

}  // namespace assetgen
