// The background tune: 32 s of a gentle C-major loop (pad, bass, arpeggio,
// melody, a soft shaker) rendered in a looping buffer, so its end runs
// straight into its start.
#pragma once

#include <cstddef>

#include "Synth.h"

namespace assetgen {

// Exactly 32 s at SAMPLE_RATE: 16 bars of 4/4 at 120 beats a minute.
constexpr size_t TUNE_FRAMES = 32 * SAMPLE_RATE;

Synth makeBackgroundTune();

}  // namespace assetgen
