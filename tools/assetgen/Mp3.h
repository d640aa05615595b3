// MP3 encoding through libmp3lame, with the LAME info tag, so that decoders
// trim the encoder's delay and padding: short sounds keep their length and
// loops meet without a gap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Interleaved 16-bit samples (1 or 2 channels), constant bit rate in kbit/s.
// False (with `error` set) when the encoder refuses the settings.
bool encodeMp3(const std::vector<int16_t>& samples, int sampleRate, int channels, int kbps,
               std::vector<uint8_t>& out, std::string& error);

}  // namespace assetgen
