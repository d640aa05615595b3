/*
 * Builds a complete WAV file in memory: encodeWav writes the header fields in their fixed order,
 * then the samples, all through the little-endian helpers so the bytes do not depend on the host.
 */
#include "Wav.h"

namespace assetgen {

namespace {

void put16le(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32le(std::vector<uint8_t>& out, uint32_t v) {
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: two stereo frames are 4 samples, so
    // dataBytes is 8 and this field 44 in a 52-byte file.
    put32le(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32le(out, 16);
    put16le(out, 1);  // integer PCM
    put16le(out, static_cast<uint32_t>(channels));
    put32le(out, static_cast<uint32_t>(sampleRate));
    put32le(out, static_cast<uint32_t>(sampleRate * channels * 2));
    put16le(out, static_cast<uint32_t>(channels * 2));
    put16le(out, 16);
    putTag(out, "data");
    put32le(out, dataBytes);
    for (int16_t s : samples) put16le(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace assetgen
