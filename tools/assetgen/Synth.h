// A small additive synthesizer for the game's sounds: tones built from
// partials under an attack / decay / release envelope, gliding sweeps, and
// filtered noise, mixed into a mono or stereo buffer. A looping buffer wraps
// whatever runs past its end back to its start, so a loop rendered in it
// meets itself without a seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace assetgen {

constexpr int SAMPLE_RATE = 44100;

// One note. Times in seconds, from the start of the buffer.
struct Tone {
    double start = 0.0;
    double length = 0.5;   // the note is silent after this (release included)
    double freq = 440.0;   // Hz
    double freqEnd = 0.0;  // > 0: glides exponentially to this over the length
    double amp = 0.5;
    double attack = 0.005;
    double decay = 0.3;     // time constant of the exponential fall after the attack
    double release = 0.02;  // linear fade over the last part of the length
    double pan = 0.0;       // -1 left .. 1 right (stereo buffers)
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // fraction of the frequency
    // (frequency ratio, gain) pairs; a lone sine when empty.
    std::vector<std::pair<double, double>> partials;
};

// A burst of filtered noise.
struct Noise {
    double start = 0.0;
    double length = 0.2;
    double amp = 0.5;
    double attack = 0.002;
    double decay = 0.1;
    double release = 0.02;
    double cutoff = 2000.0;  // Hz at the start
    double cutoffEnd = 0.0;  // > 0: glides to this over the length
    double resonance = 0.5;  // 0 sharp .. 2 broad
    bool bandPass = false;   // else low-pass
    double pan = 0.0;
    uint32_t seed = 1;
};

class Synth {
public:
    Synth(double seconds, int channels, bool loop);
    // Length chosen in samples, for loops whose length must be exact.
    Synth(size_t frames, int channels, bool loop);

    void add(const Tone& tone);
    void add(const Noise& noise);
    // Scales so that the loudest sample reaches `peak` (0-1).
    void normalize(double peak);
    // Short fades at both ends, so that a one-shot starts and stops at rest.
    void fadeEdges(double inSeconds, double outSeconds);

    size_t frames() const { return frames_; }
    int channels() const { return channels_; }
    // Interleaved 16-bit samples.
    std::vector<int16_t> toPcm() const;

private:
    void mix(size_t frame, double value, double pan);
    double envelope(double t, double length, double attack, double decay, double release) const;
    size_t frames_;
    int channels_;
    bool loop_;
    std::vector<double> data_;  // interleaved
};

}  // namespace assetgen
