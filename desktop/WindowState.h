// The window's size and fullscreen state, kept in the settings file so that
// the next run opens the window as the player left it. The sizes are the
// window's, in screen units, without the fullscreen.
#pragma once

#include "App/MyApp.h"

namespace eng {
struct LoopOptions;
}

namespace windowstate {

// The settings, each declared once with its default (0: the design's size
// at the usual zoom), in the app's key kinds.
constexpr MyApp::IntKey KEY_WIDTH{"desktopWindowWidth", 0};
constexpr MyApp::IntKey KEY_HEIGHT{"desktopWindowHeight", 0};
constexpr MyApp::BoolKey KEY_FULLSCREEN{"desktopFullscreen", false};

// A stored size outside this range is nonsense (a damaged or hand-edited
// file) and gives the default size.
constexpr int MIN_SIDE = 100;
constexpr int MAX_SIDE = 16384;

struct State {
    int width = 0;  // 0 with height 0: the default size
    int height = 0;
    bool fullscreen = false;
};

// From the settings store; a size out of range reads as the default.
State load();
// Into the settings store (written at the end of the frame).
void save(const State& state);
// The window opens as kept, and what the player changes is kept.
void keepWith(eng::LoopOptions& options);

}  // namespace windowstate
