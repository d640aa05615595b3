/*
 * Encodes 16-bit samples to a constant bit rate MP3 in memory with LAME. The steps depend on their
 * order: settings, lame_init_params, all samples, flush, then the info tag copied over the first
 * frame. Each return after a successful lame_init closes the encoder first.
 */
#include "Mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <mutex>

namespace assetgen {

namespace {

// The encoder's one-time table set-up is shared by every encoder in the
// process; keep two threads from running it at once.
std::mutex initMutex;

}  // namespace

bool encodeMp3(const std::vector<int16_t>& samples, int sampleRate, int channels, int kbps,
               std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (channels != 1 && channels != 2) {
        error = "MP3: 1 or 2 channels only";
        return false;
    }
    lame_global_flags* lame = lame_init();
    if (!lame) {
        error = "MP3: lame_init failed";
        return false;
    }
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 3);
    // Reserves the first frame for the info tag. With automatic ID3 tags off, that frame starts at
    // byte 0 of the output, where the tag is copied at the end.
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    int ready;
    {
        std::lock_guard<std::mutex> lock(initMutex);
        ready = lame_init_params(lame);
    }
    if (ready < 0) {
        lame_close(lame);
        error = "MP3: the encoder refused the settings";
        return false;
    }

    // Samples per channel: 2000 stereo values make 1000 frames, and an odd value at the end is
    // left out.
    const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    // LAME's worst case of 1.25 bytes per frame plus 7200: 1000 frames get 8450.
    std::vector<unsigned char> buffer(static_cast<size_t>(frames) * 5 / 4 + 7200);
    int written;
    if (channels == 1) {
        written = lame_encode_buffer(lame, samples.data(), nullptr, frames, buffer.data(),
                                     static_cast<int>(buffer.size()));
    } else {
        written = lame_encode_buffer_interleaved(lame, const_cast<short*>(samples.data()), frames,
                                                 buffer.data(), static_cast<int>(buffer.size()));
    }
    if (written < 0) {
        lame_close(lame);
        error = "MP3: encoding failed (" + std::to_string(written) + ")";
        return false;
    }
    out.assign(buffer.begin(), buffer.begin() + written);
    // The buffer can be reused, as its bytes are already in `out`.
    const int tail = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (tail < 0) {
        lame_close(lame);
        error = "MP3: flushing failed";
        return false;
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + tail);

    // LAME left an empty first frame for the info tag; put the real one there.
    unsigned char tag[4096];
    // Needs the flushed encoder still open. If the tag does not fit, LAME returns the size it
    // needs, which the check below catches.
    const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof(tag));
    lame_close(lame);
    if (tagSize == 0 || tagSize > sizeof(tag) || tagSize > out.size()) {
        error = "MP3: no info tag";
        return false;
    }
    std::copy(tag, tag + tagSize, out.begin());
    return true;
}

}  // namespace assetgen
