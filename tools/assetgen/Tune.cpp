#include "Tune.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr double BEAT = 0.5;         // seconds
constexpr double CHORD_BEATS = 8.0;  // two bars per chord

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct Chord {
    int root;  // bass note
    bool minor;
};

// C Am F G C Em F G, two bars each.
const Chord CHORDS[8] = {{48, false}, {45, true}, {41, false}, {43, false},
                         {48, false}, {40, true}, {41, false}, {43, false}};

struct Note {
    double beat, beats;
    int midi;
};

// The melody, chord by chord (beats from the chord's start).
const std::vector<Note> MELODY[8] = {
    {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 2, 72}, {4, 1, 67}, {5, 1, 69}, {6, 2, 72}},
    {{0, 1.5, 76}, {1.5, 0.5, 79}, {2, 2, 81}, {4, 2, 79}, {6, 2, 76}},
    {{0, 1, 77}, {1, 1, 76}, {2, 1, 74}, {3, 1, 72}, {4, 2, 69}, {6, 2, 72}},
    {{0, 1.5, 74}, {1.5, 0.5, 76}, {2, 2, 74}, {4, 2, 71}, {6, 2, 67}},
    {{0, 1, 79}, {1, 1, 76}, {2, 2, 72}, {4, 1, 74}, {5, 1, 76}, {6, 2, 79}},
    {{0, 1.5, 83}, {1.5, 0.5, 81}, {2, 2, 79}, {4, 2, 76}, {6, 2, 71}},
    {{0, 1, 81}, {1, 1, 79}, {2, 1, 77}, {3, 1, 76}, {4, 2, 74}, {6, 2, 72}},
    {{0, 2, 74}, {2, 1, 71}, {3, 1, 74}, {4, 4, 79}},
};

}  // namespace

Synth makeBackgroundTune() {
    Synth s(TUNE_FRAMES, 2, true);
    for (int k = 0; k < 8; ++k) {
        const Chord& chord = CHORDS[k];
        const double at = k * CHORD_BEATS * BEAT;
        const int third = chord.minor ? 3 : 4;
        const int triad[3] = {0, third, 7};
        // Every chord's pad sits in one register, G3 to F#4, so it moves little.
        const int padBase = chord.root + 12 < 55 ? chord.root + 24 : chord.root + 12;

        // Pad: two slightly detuned voices per chord note, one on each side;
        // each chord fades into the next (the last one into the first).
        for (int n : triad) {
            for (int side = -1; side <= 1; side += 2) {
                Tone t;
                t.start = at;
                t.length = CHORD_BEATS * BEAT + 0.7;
                t.freq = midiHz(padBase + n) * (1.0 + side * 0.002);
                t.amp = 0.05;
                t.attack = 0.6;
                t.decay = 30.0;
                t.release = 0.9;
                t.pan = side * 0.45;
                t.partials = {{1.0, 1.0}, {2.0, 0.22}, {3.0, 0.07}};
                s.add(t);
            }
        }

        // Bass: a soft plucked root.
        for (double b : {0.0, 2.0, 3.5, 4.0, 6.0}) {
            Tone t;
            t.start = at + b * BEAT;
            t.length = 0.9;
            t.freq = midiHz(chord.root);
            t.amp = 0.2;
            t.attack = 0.006;
            t.decay = 0.35;
            t.release = 0.15;
            t.partials = {{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.15}};
            s.add(t);
        }

        // Arpeggio: eighth notes up and down the chord, bell-like, alternating sides.
        const int arp[4] = {0, third, 7, 12};
        const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 16; ++e) {
            Tone t;
            t.start = at + e * BEAT / 2.0;
            t.length = 0.6;
            t.freq = midiHz(padBase + 12 + arp[order[e % 8]]);
            t.amp = 0.045;
            t.attack = 0.004;
            t.decay = 0.22;
            t.release = 0.1;
            t.pan = (e % 2 == 0) ? -0.35 : 0.35;
            t.partials = {{1.0, 1.0}, {2.0, 0.3}, {3.01, 0.12}, {4.2, 0.05}};
            s.add(t);
        }

        // Shaker on the off-beats.
        for (int e = 0; e < 8; ++e) {
            Noise n;
            n.start = at + (e + 0.5) * BEAT;
            n.length = 0.07;
            n.amp = 0.05;
            n.attack = 0.003;
            n.decay = 0.02;
            n.cutoff = 6500.0;
            n.bandPass = true;
            n.resonance = 1.0;
            n.pan = 0.2;
            n.seed = static_cast<uint32_t>(977 + k * 31 + e);
            s.add(n);
        }

        // Melody.
        for (const Note& m : MELODY[k]) {
            Tone t;
            t.start = at + m.beat * BEAT;
            t.length = m.beats * BEAT + 0.45;
            t.freq = midiHz(m.midi);
            t.amp = 0.15;
            t.attack = 0.012;
            t.decay = 0.45 + m.beats * 0.2;
            t.release = 0.25;
            t.vibratoHz = 5.0;
            t.vibratoDepth = 0.002;
            t.partials = {{1.0, 1.0}, {2.0, 0.12}, {4.0, 0.06}};
            s.add(t);
        }
    }
    s.normalize(0.7);
    return s;
}

}  // namespace assetgen
