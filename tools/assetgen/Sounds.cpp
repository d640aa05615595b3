/*
 * Builds one SoundAsset per sound id. makeSound picks a recipe; the recipe opens a Synth of fixed
 * length, adds tones and noise bursts, and passes it to finish, which fades, levels and converts
 * it to PCM. The strike loop and the music skip finish, because their buffers wrap and a fade
 * would leave a dip at every repeat. One-shot parts must end inside their buffer, since a Synth
 * that doesn't loop drops whatever runs past the end. Noise seeds are constants, so a recipe
 * renders the same way each time.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>

#include "App/ResIds.h"
#include "Synth.h"
#include "Tune.h"

namespace assetgen {

namespace {

// Equal temperament: note 69 is 440 Hz and 12 steps double the pitch, so 81 gives 880 Hz and 84
// about 1046.5 Hz.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Instruments: partial sets shared by several sounds.
const std::vector<std::pair<double, double>> BELL = {{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.16}, {4.2, 0.08}};
// Whole-number ratios fuse into one steady pitch, whereas the 3.01 and 4.2 in BELL are off the
// harmonic series and give it a metallic edge.
const std::vector<std::pair<double, double>> BRASS = {{1.0, 1.0},  {2.0, 0.55}, {3.0, 0.38}, {4.0, 0.24},
                                                      {5.0, 0.15}, {6.0, 0.09}, {7.0, 0.05}};
const std::vector<std::pair<double, double>> PLUCK = {{1.0, 1.0}, {2.0, 0.4}, {3.0, 0.15}};

// The release is capped at a third of the length so that it can't swallow a short note: 0.2 s
// gives a fade of about 0.067 s, 0.5 s gets the full 0.1 s.
Tone bell(double start, double note, double amp, double decay, double length) {
    Tone t;
    t.start = start;
    t.freq = midiHz(note);
    t.amp = amp;
    t.attack = 0.003;
    t.decay = decay;
    t.length = length;
    t.release = std::min(0.1, length / 3);
    t.partials = BELL;
    return t;
}

// The decay constant grows with the length, so the note is held rather than struck: at 0.24 s it
// is 0.84 s, and the level has fallen only by about a fifth when the release begins.
Tone brass(double start, double note, double amp, double length) {
    Tone t;
    t.start = start;
    t.freq = midiHz(note);
    t.amp = amp;
    t.attack = 0.025;
    t.decay = 0.6 + length;
    t.length = length;
    t.release = std::min(0.25, length / 2);
    t.vibratoHz = 5.5;
    t.vibratoDepth = 0.003;
    t.partials = BRASS;
    return t;
}

// The finished one-shot: gentle ends, at a set loudness.
SoundAsset finish(Synth& s, const std::string& path, double peak) {
    // Fade first, then normalize: a loudest sample lying inside a fade would otherwise be turned
    // down after levelling, and the sound would miss its peak.
    s.fadeEdges(0.001, 0.012);
    s.normalize(peak);
    SoundAsset a;
    a.path = path;
    a.channels = s.channels();
    a.pcm = s.toPcm();
    return a;
}

// Four or five in a line: a quick rising major arpeggio of bells.
SoundAsset bigMatch(const std::string& path) {
    Synth s(0.75, 1, false);
    const int notes[4] = {84, 88, 91, 96};
    // The last bell starts at 0.15 s and ends at 0.70 s, inside the 0.75 s buffer.
    for (int i = 0; i < 4; ++i) s.add(bell(i * 0.05, notes[i], 0.5, 0.18, 0.55));
    Noise n;
    n.start = 0.15;
    n.length = 0.3;
    n.amp = 0.12;
    n.decay = 0.08;
    n.cutoff = 6000.0;
    n.bandPass = true;
    n.seed = 11;
    s.add(n);
    return finish(s, path, 0.8);
}

// Gems flying off: a rising sweep with sparkles.
SoundAsset power(const std::string& path) {
    Synth s(0.5, 1, false);
    Tone sweep;
    sweep.freq = 500.0;
    sweep.freqEnd = 2000.0;
    sweep.length = 0.35;
    sweep.amp = 0.35;
    sweep.attack = 0.01;
    sweep.decay = 0.25;
    sweep.release = 0.1;
    sweep.partials = {{1.0, 1.0}, {2.0, 0.3}};
    s.add(sweep);
    const double at[4] = {0.05, 0.12, 0.2, 0.28};
    const int notes[4] = {100, 103, 105, 108};
    // These bells are shorter than the sweep and spread along it; the last ends at 0.48 s of 0.5
    // s.
    for (int i = 0; i < 4; ++i) s.add(bell(at[i], notes[i], 0.15, 0.06, 0.2));
    return finish(s, path, 0.75);
}

// A plain match: two bells a fifth apart.
SoundAsset match(const std::string& path) {
    Synth s(0.45, 1, false);
    s.add(bell(0.0, 88, 0.5, 0.15, 0.42));
    s.add(bell(0.035, 95, 0.35, 0.13, 0.4));
    return finish(s, path, 0.8);
}

// Button clicks: a bright tick, and a softer one.
SoundAsset click(const std::string& path, bool soft) {
    // The soft click is longer, lower and quieter, and it goes without the noise burst that gives
    // the other its snap.
    Synth s(soft ? 0.08 : 0.06, 1, false);
    Tone t;
    t.freq = soft ? 1200.0 : 1800.0;
    t.length = soft ? 0.05 : 0.03;
    t.amp = 0.6;
    t.attack = 0.001;
    t.decay = soft ? 0.012 : 0.008;
    t.release = 0.005;
    t.partials = {{1.0, 1.0}, {2.5, 0.2}};
    s.add(t);
    if (!soft) {
        Noise n;
        n.length = 0.012;
        n.amp = 0.4;
        n.attack = 0.0005;
        n.decay = 0.003;
        n.cutoff = 5000.0;
        n.seed = 5;
        s.add(n);
    }
    return finish(s, path, soft ? 0.5 : 0.6);
}

// Two gems trading places: a swish of noise that opens and closes.
SoundAsset swish(const std::string& path) {
    Synth s(0.3, 1, false);
    Noise up;
    up.length = 0.26;
    up.amp = 1.0;
    up.attack = 0.09;
    up.decay = 0.12;
    up.release = 0.08;
    up.cutoff = 400.0;
    up.cutoffEnd = 2800.0;
    up.bandPass = true;
    up.resonance = 0.7;
    up.seed = 21;
    s.add(up);
    // Copying keeps the band-pass, resonance, decay and release of the first layer. The seed has
    // to differ, or both layers would filter the same noise sequence, merely shifted by 0.08 s.
    Noise down = up;
    down.start = 0.08;
    down.length = 0.2;
    down.amp = 0.6;
    down.attack = 0.05;
    down.cutoff = 2800.0;
    down.cutoffEnd = 700.0;
    down.seed = 22;
    s.add(down);
    return finish(s, path, 0.7);
}

// Praise fanfares, from the shortest to the grandest.
SoundAsset fanfare(const std::string& path, int kind) {
    // Kinds 0 to 2 return from their own branch; any other value falls through to the next-level
    // fanfare, which makeSound requests as 3.
    if (kind == 0) {  // "nice"
        Synth s(0.75, 1, false);
        s.add(bell(0.0, 76, 0.45, 0.25, 0.5));
        s.add(bell(0.12, 81, 0.5, 0.3, 0.6));
        // Borrows the bell's envelope but swaps the partials, putting a plucked note an octave
        // below the bell that starts with it (69 under 81).
        Tone p = bell(0.12, 69, 0.25, 0.3, 0.6);
        p.partials = PLUCK;
        s.add(p);
        return finish(s, path, 0.75);
    }
    if (kind == 1) {  // "great"
        Synth s(1.15, 1, false);
        for (int n : {72, 76, 79}) s.add(brass(0.0, n, 0.25, 0.24));
        // Same chord shape moved up: the first chord ends at 0.24 s, leaving a short gap, and this
        // one rings until 1.13 s of the 1.15 s buffer.
        for (int n : {76, 79, 84}) s.add(brass(0.28, n, 0.25, 0.85));
        s.add(bell(0.3, 96, 0.15, 0.3, 0.7));
        return finish(s, path, 0.8);
    }
    if (kind == 2) {  // "excellent"
        Synth s(1.3, 1, false);
        const int run[3] = {67, 72, 76};
        // Notes start every 0.11 s but last 0.14 s, so each overlaps the next by 0.03 s and the
        // run has no holes.
        for (int i = 0; i < 3; ++i) s.add(brass(i * 0.11, run[i], 0.3, 0.14));
        for (int n : {72, 76, 79, 84}) s.add(brass(0.33, n, 0.22, 0.95));
        s.add(bell(0.36, 96, 0.15, 0.35, 0.8));
        s.add(bell(0.42, 100, 0.1, 0.3, 0.7));
        return finish(s, path, 0.8);
    }
    // Next level.
    Synth s(1.65, 1, false);
    const int run[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) s.add(brass(i * 0.1, run[i], 0.3, 0.13));
    // The held chord repeats the run's four notes together and sets the buffer length: it ends at
    // 1.6 s of 1.65 s, after the last sparkle at 1.45 s.
    for (int n : {72, 76, 79, 84}) s.add(brass(0.4, n, 0.22, 1.2));
    const int sparkle[3] = {96, 100, 103};
    for (int i = 0; i < 3; ++i) s.add(bell(0.45 + i * 0.1, sparkle[i], 0.15, 0.3, 0.8));
    return finish(s, path, 0.8);
}

// Explosions: the bomb's boom, and a rumbling tail.
SoundAsset explosion(const std::string& path, bool tailOnly) {
    if (tailOnly) {
        Synth s(0.75, 1, false);
        Noise n;
        n.length = 0.72;
        n.amp = 1.0;
        n.attack = 0.005;
        n.decay = 0.25;
        n.release = 0.2;
        n.cutoff = 900.0;
        // The falling cutoff darkens the noise as it fades, so the rumble seems to move away.
        n.cutoffEnd = 150.0;
        n.seed = 31;
        s.add(n);
        return finish(s, path, 0.7);
    }
    Synth s(0.9, 1, false);
    Tone boom;
    boom.freq = 110.0;
    // The pitch drop carries the weight of the blast; the noise layers added below supply its body
    // and its first crack.
    boom.freqEnd = 38.0;
    boom.length = 0.6;
    boom.amp = 0.9;
    boom.attack = 0.002;
    boom.decay = 0.18;
    boom.release = 0.1;
    boom.partials = {{1.0, 1.0}, {2.0, 0.3}};
    s.add(boom);
    Noise body;
    body.length = 0.85;
    body.amp = 0.8;
    body.attack = 0.002;
    body.decay = 0.2;
    body.release = 0.2;
    body.cutoff = 3000.0;
    body.cutoffEnd = 200.0;
    body.seed = 32;
    s.add(body);
    Noise crackle;
    crackle.length = 0.1;
    crackle.amp = 0.4;
    crackle.decay = 0.03;
    crackle.cutoff = 4000.0;
    crackle.bandPass = true;
    crackle.seed = 33;
    s.add(crackle);
    return finish(s, path, 0.85);
}

// A gem landing: a short soft thud (it plays often, so it stays quiet).
SoundAsset thud(const std::string& path) {
    Synth s(0.14, 1, false);
    Tone t;
    t.freq = 160.0;
    t.freqEnd = 70.0;
    t.length = 0.12;
    t.amp = 0.9;
    t.attack = 0.002;
    t.decay = 0.04;
    t.release = 0.03;
    t.partials = {{1.0, 1.0}, {2.3, 0.15}};
    s.add(t);
    Noise n;
    n.length = 0.04;
    n.amp = 0.3;
    n.decay = 0.01;
    n.cutoff = 800.0;
    n.seed = 41;
    s.add(n);
    return finish(s, path, 0.55);
}

// Game over: three low notes falling to the minor tonic.
SoundAsset gameOver(const std::string& path) {
    Synth s(2.0, 1, false);
    s.add(brass(0.0, 67, 0.3, 0.42));
    s.add(brass(0.4, 63, 0.3, 0.42));
    Tone last = brass(0.8, 60, 0.32, 1.15);
    // Replaces the 1.75 s that brass derives from this length (0.6 + 1.15), so the final note dies
    // away instead of being held.
    last.decay = 0.8;
    last.vibratoHz = 4.0;
    s.add(last);
    Tone bass = brass(0.8, 48, 0.25, 1.15);
    bass.decay = 0.8;
    s.add(bass);
    return finish(s, path, 0.75);
}

// Reshuffle: bells running up two octaves over a rising swish.
SoundAsset reshuffle(const std::string& path) {
    Synth s(0.85, 1, false);
    const int run[7] = {72, 76, 79, 84, 88, 91, 96};
    // Starts are 0.055 s apart while each bell lasts 0.35 s, so several ring together; the last
    // one ends at 0.72 s.
    for (int i = 0; i < 7; ++i) s.add(bell(0.04 + i * 0.055, run[i], 0.3, 0.12, 0.35));
    Noise n;
    n.length = 0.6;
    n.amp = 0.5;
    n.attack = 0.2;
    n.decay = 0.3;
    n.release = 0.2;
    n.cutoff = 300.0;
    n.cutoffEnd = 3000.0;
    n.bandPass = true;
    n.seed = 51;
    s.add(n);
    return finish(s, path, 0.75);
}

// The colour strike: a one-second loop of high bells over a hiss, rendered
// in a looping buffer so that it can repeat for as long as the strike lasts.
SoundAsset strikeLoop(const std::string& path) {
    // The cast selects the constructor that counts frames, giving exactly 44100. A plain int would
    // convert equally well to seconds or frames, and the call would be ambiguous.
    Synth s(static_cast<size_t>(SAMPLE_RATE), 1, true);
    const int pentatonic[5] = {96, 98, 100, 103, 105};
    // A fixed start value makes the note order repeatable, and the unsigned arithmetic wraps by
    // definition.
    uint32_t x = 2024;
    for (int i = 0; i < 12; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes the high bits because the low bits of such a generator repeat in short cycles. On
        // the first pass x >> 16 is 2012, and 2012 % 5 is 2, so the note is 100.
        const int note = pentatonic[(x >> 16) % 5];
        // The last bell starts at 11/12 s and runs about 0.27 s past the end; the looping buffer
        // adds that tail to the start.
        s.add(bell(i / 12.0, note, 0.25, 0.1, 0.35));
    }
    // A steady hiss: its tail past the end lands on its own rise at the start.
    Noise hiss;
    // Length must equal the one-second loop plus the release, and attack must equal release. Then
    // the wrapped fade-out and the fade-in add up to about 1 throughout: 0.1 s in, each is near
    // 0.5. The very long decay keeps the middle flat.
    hiss.length = 1.2;
    hiss.amp = 0.25;
    hiss.attack = 0.2;
    hiss.decay = 100.0;
    hiss.release = 0.2;
    hiss.cutoff = 6000.0;
    hiss.bandPass = true;
    hiss.seed = 61;
    s.add(hiss);
    s.normalize(0.6);
    SoundAsset a;
    a.path = path;
    a.loop = true;
    a.pcm = s.toPcm();
    return a;
}

// The tune arrives already normalized, so it is only converted here. The channel count is written
// by hand and must match the stereo Synth that makeBackgroundTune returns.
SoundAsset music(const std::string& path) {
    Synth s = makeBackgroundTune();
    SoundAsset a;
    a.path = path;
    a.channels = 2;
    a.kbps = 128;
    a.loop = true;
    a.pcm = s.toPcm();
    return a;
}

}  // namespace

// Maps each id to its recipe and passes the path through unchanged. The default case also catches
// any id without a case of its own, so a new sound needs its own case or it will come out as the
// strike loop.
SoundAsset makeSound(int id, const std::string& path) {
    switch (id) {
        case ResId::SOUND_EAT4:
            return bigMatch(path);
        case ResId::SOUND_POWER:
            return power(path);
        case ResId::SOUND_EAT:
            return match(path);
        case ResId::SOUND_BG:
            return music(path);
        case ResId::SOUND_CLICK:
            return click(path, false);
        case ResId::SOUND_CLICK2:
            return click(path, true);
        case ResId::SOUND_SWAP:
            return swish(path);
        case ResId::SOUND_EXCELLENT:
            return fanfare(path, 2);
        case ResId::SOUND_EXPLOSION_END:
            return explosion(path, true);
        case ResId::SOUND_BOMB:
            return explosion(path, false);
        case ResId::SOUND_FALL:
            return thud(path);
        case ResId::SOUND_GAME_OVER:
            return gameOver(path);
        case ResId::SOUND_GOOD:
            return fanfare(path, 1);
        case ResId::SOUND_NEXT_LEVEL:
            return fanfare(path, 3);
        case ResId::SOUND_NICE:
            return fanfare(path, 0);
        case ResId::SOUND_REFRESH:
            return reshuffle(path);
        default:  // ResId::SOUND_THUNDER
            return strikeLoop(path);
    }
}

}  // namespace assetgen
