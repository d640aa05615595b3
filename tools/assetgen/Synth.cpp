/*
 * Adds enveloped oscillators and filtered noise into one buffer of doubles and converts the sum to
 * 16-bit samples at the end. Both add() overloads work sample by sample, take their gain from
 * envelope() and pass the result to mix(), which handles panning and whatever runs past the end.
 * Sums may exceed 1 while mixing. normalize() measures only what is already in the buffer, so it
 * belongs after the last add() and before toPcm(), which clamps.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;

}  // namespace

Synth::Synth(double seconds, int channels, bool loop)
    : Synth(static_cast<size_t>(std::llround(seconds * SAMPLE_RATE)), channels, loop) {}

Synth::Synth(size_t frames, int channels, bool loop)
    : frames_(frames), channels_(channels), loop_(loop), data_(frames * static_cast<size_t>(channels), 0.0) {
    ENG_ASSERT(channels == 1 || channels == 2, "Synth: mono or stereo only");
}

// The decay starts where the attack ends, and the release multiplies whatever level is left. With
// length 0.5, attack 0.005, decay 0.3 and release 0.02, t = 0.49 gives exp(-0.485 / 0.3) = 0.199,
// halved by the release to about 0.099. An attack or release of 0 skips its division, but decay
// must be above 0.
double Synth::envelope(double t, double length, double attack, double decay, double release) const {
    if (t < 0.0 || t >= length) return 0.0;
    double e = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    const double left = length - t;
    if (left < release) e *= left / release;
    return e;
}

void Synth::mix(size_t frame, double value, double pan) {
    if (frame >= frames_) {
        // A one-shot drops its tail here, while a loop of 44100 frames puts frame 44110 on frame
        // 10. The test for zero frames keeps the modulo from dividing by zero.
        if (!loop_ || frames_ == 0) return;
        frame %= frames_;
    }
    if (channels_ == 1) {
        data_[frame] += value;
        return;
    }
    // Equal-power pan, centre at -3 dB on each side.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * PI / 4.0;
    // Pan -1 gives angle 0, all left; pan 1 gives a quarter turn, all right. The squares of the
    // two gains add up to 1 at every position.
    data_[frame * 2] += value * std::cos(angle);
    data_[frame * 2 + 1] += value * std::sin(angle);
}

void Synth::add(const Tone& tone) {
    static const std::vector<std::pair<double, double>> SINE = {{1.0, 1.0}};
    const auto& partials = tone.partials.empty() ? SINE : tone.partials;
    const size_t first = static_cast<size_t>(std::llround(tone.start * SAMPLE_RATE));
    const size_t count = static_cast<size_t>(std::llround(tone.length * SAMPLE_RATE));
    // Each partial carries its own running phase, so glide and vibrato change the step per sample
    // without a jump in the wave.
    std::vector<double> phase(partials.size(), 0.0);
    // The glide is even in pitch, not in Hz: from 440 to 880 it passes 622 Hz at half the length.
    // With no freqEnd the factor stays 1.
    const double glide = tone.freqEnd > 0.0 ? std::log(tone.freqEnd / tone.freq) : 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double env = envelope(t, tone.length, tone.attack, tone.decay, tone.release);
        double f = tone.freq * std::exp(glide * t / tone.length);
        if (tone.vibratoHz > 0.0) f *= 1.0 + tone.vibratoDepth * std::sin(2.0 * PI * tone.vibratoHz * t);
        double v = 0.0;
        for (size_t p = 0; p < partials.size(); ++p) {
            const double pf = f * partials[p].first;
            if (pf >= SAMPLE_RATE / 2.0) continue;  // above what the rate can carry
            v += partials[p].second * std::sin(phase[p]);
            phase[p] += 2.0 * PI * pf / SAMPLE_RATE;
            // One subtraction is enough, because a partial below half the rate advances by less
            // than PI per sample.
            if (phase[p] > 2.0 * PI) phase[p] -= 2.0 * PI;
        }
        mix(first + i, v * env * tone.amp, tone.pan);
    }
}

void Synth::add(const Noise& noise) {
    const size_t first = static_cast<size_t>(std::llround(noise.start * SAMPLE_RATE));
    const size_t count = static_cast<size_t>(std::llround(noise.length * SAMPLE_RATE));
    // The xorshift steps below would stay at 0 for ever from a zero state, so seed 0 becomes 1.
    uint32_t x = noise.seed ? noise.seed : 1u;
    double low = 0.0, band = 0.0;
    const double glide = noise.cutoffEnd > 0.0 ? std::log(noise.cutoffEnd / noise.cutoff) : 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const double white = static_cast<double>(x) / 2147483648.0 - 1.0;
        // A state-variable filter; the cutoff is kept well under a sixth of
        // the rate, where this form stays stable.
        const double fc = std::min(noise.cutoff * std::exp(glide * t / noise.length), SAMPLE_RATE / 6.5);
        const double k = 2.0 * std::sin(PI * fc / SAMPLE_RATE);
        // The order matters: low uses the band value of the previous sample, and high then uses
        // the new low. Resonance scales the damping, so a smaller value rings more.
        low += k * band;
        const double high = white - low - noise.resonance * band;
        band += k * high;
        const double v = noise.bandPass ? band : low;
        const double env = envelope(t, noise.length, noise.attack, noise.decay, noise.release);
        mix(first + i, v * env * noise.amp, noise.pan);
    }
}

void Synth::normalize(double peak) {
    double loudest = 0.0;
    for (double v : data_) loudest = std::max(loudest, std::fabs(v));
    // A silent buffer stays as it is, which avoids dividing by zero. Otherwise one gain serves
    // both channels, so panning is kept.
    if (loudest <= 0.0) return;
    const double gain = peak / loudest;
    for (double& v : data_) v *= gain;
}

void Synth::fadeEdges(double inSeconds, double outSeconds) {
    const size_t in = std::min(frames_, static_cast<size_t>(inSeconds * SAMPLE_RATE));
    const size_t out = std::min(frames_, static_cast<size_t>(outSeconds * SAMPLE_RATE));
    for (size_t i = 0; i < in; ++i)
        for (int c = 0; c < channels_; ++c)
            data_[i * channels_ + c] *= static_cast<double>(i) / static_cast<double>(in);
    for (size_t i = 0; i < out; ++i) {
        // Counts back from the end, so the very last frame gets factor 0. Where the two fades
        // overlap in a short buffer, their factors multiply.
        const size_t f = frames_ - 1 - i;
        for (int c = 0; c < channels_; ++c)
            data_[f * channels_ + c] *= static_cast<double>(i) / static_cast<double>(out);
    }
}

std::vector<int16_t> Synth::toPcm() const {
    std::vector<int16_t> pcm(data_.size());
    for (size_t i = 0; i < data_.size(); ++i) {
        // Without the clamp, a sum above 1 would not fit the 16-bit cast. Full scale maps to
        // -32767 and 32767.
        const double v = std::clamp(data_[i], -1.0, 1.0);
        pcm[i] = static_cast<int16_t>(std::lrint(v * 32767.0));
    }
    return pcm;
}

}  // namespace assetgen
