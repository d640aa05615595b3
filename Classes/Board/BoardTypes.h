// The board's enumerations and its fixed numbers: geometry, the board frame's
// places, fall speeds, action tags, draw order, the kinds of floating points
// and the steps of the four board shows. Picture and sound ids are named in
// App/ResIds.h.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Geometry.h"

// Where a gem is in its life cycle. Matching, the move search and touches
// accept only Idle gems.
enum CellState : int {
    Idle = 0,
    Falling = 1,
    Eating = 2,         // its clear animation runs
    WaitUp = 3,         // cleared and hidden, waiting for the column to refill
    WaitFree = 4,       // landed, waiting for the gems of its wait list to land
    Swapping = 10,      // moving in a player's swap
    OverWaiting = 100,  // game over: trembling in place
    OverFlying = 1001,  // game over: flying off the board
};

// The special kind a gem carries.
enum BonnusType : int {
    BonnusNone = 0,
    Bomb = 1,       // four in a line: clears the eight cells around it
    Lazer = 2,      // five or more not in one line: clears its row and column
    SameColor = 3,  // five in a line: colourless, strikes one colour when swapped
};

// What aniPlusExp shows: points (which it also adds), or a picture.
enum PlusExpKind : int {
    KIND_POINTS = 0,
    KIND_GOOD = 1,
    KIND_EXCELLENT = 2,
    KIND_LEVEL_COMPLETE = 3,  // also asks for a full-screen advertisement
    KIND_NICE = 4,
};

// The steps of the four board shows, the values of the play screen's
// aniStep. Each show counts its own steps; a name says what the show does, or
// waits for, at that step.
enum StartStep : int {
    START_SLIDE_IN = 0,    // the board frame slides in; then the level is set up
    START_GROW_FRAME = 1,  // the frame grows to its full height
    START_BAR_IN = 2,      // the light bar fades in at the top
    START_SWEEP = 3,       // the bar sweeps down
    START_REVEAL = 4,      // the rows fade in; play begins once the bottom row is in
};
enum RefreshStep : int {
    REFRESH_SIGN = 0,    // the "no move" sign grows and fades
    REFRESH_BAR_IN = 1,  // the light bar fades in
    REFRESH_DEAL = 2,    // copies of the old gems stand in while the board is dealt
    REFRESH_REVEAL = 3,  // the new rows fade in and the copies fade out
};
enum OverStep : int {
    OVER_BEGIN = 0,     // every gem starts to tremble
    OVER_COLLAPSE = 1,  // the gems tremble and fly off; then the dialog opens
    OVER_DIALOG = 2,    // the game-over dialog is up
};
enum CompleteStep : int {
    COMPLETE_COUNTING = 0,    // the score and the bar on screen catch up
    COMPLETE_HIDE_ENDS = 1,   // the top and bottom rows go from view
    COMPLETE_SHRINK = 2,      // the frame shrinks, taking the other rows with it
    COMPLETE_SLIDE_OUT = 3,   // the frame slides out to the right
    COMPLETE_BACKGROUND = 4,  // the next background ripples in
    COMPLETE_NEXT_LEVEL = 5,  // the next level is dealt; the frame slides back in
    COMPLETE_CAUGHT_UP = 20,  // the counters have caught up: the fanfare
    COMPLETE_SIGN = 21,       // the level-complete picture shows
};

namespace board {

constexpr int ROWS = 8;
constexpr int COLS = 8;
constexpr int CELL_SIZE = 90;
constexpr int BOARD_ORIGIN_Y = 195;
constexpr int BOARD_TOP_Y = BOARD_ORIGIN_Y + ROWS * CELL_SIZE;  // 915
constexpr int BOARD_WIDTH = COLS * CELL_SIZE;                   // 720
// The middle of the board: praise words show here, and the frame hangs from it.
constexpr eng::Vec2 BOARD_CENTRE(BOARD_WIDTH / 2.f, (BOARD_ORIGIN_Y + BOARD_TOP_Y) / 2.f);
// The middle of the design space: the backgrounds and the level-complete picture.
constexpr eng::Vec2 SCREEN_CENTRE(eng::Engine::DESIGN_SIZE.width / 2.f,
                                  eng::Engine::DESIGN_SIZE.height / 2.f);
// A gem's anchor is its bottom centre; its visual centre is this far above.
constexpr int GEM_CENTRE_LIFT = CELL_SIZE / 2;
// Colours are 0..MAX_TYPE; -1 is the colourless SameColor gem.
constexpr int MAX_TYPE = 6;
constexpr int NO_TYPE = -1;

// The board frame: at rest over the board, off to the right while a level
// opens or closes, and how long it takes to slide between the two.
constexpr eng::Vec2 FRAME_HOME(0.f, BOARD_CENTRE.y);
constexpr eng::Vec2 FRAME_OFF_RIGHT(static_cast<float>(BOARD_WIDTH), BOARD_CENTRE.y);
constexpr float FRAME_SLIDE = 0.5f;
// Its heights: as a new game builds it, at full size round the board, and
// shrunk at the end of a level; it grows and shrinks at this many points a
// second.
constexpr float FRAME_WIDTH = static_cast<float>(BOARD_WIDTH);
constexpr float FRAME_START_HEIGHT = 142.f;
constexpr float FRAME_FULL_HEIGHT = 856.f;
constexpr float FRAME_SHRUNK_HEIGHT = 133.f;
// The light bar: it waits at the board's top edge, starts a sweep from just
// under it and sweeps down to here.
constexpr eng::Vec2 LIGHT_BAR_HOME(0.f, static_cast<float>(BOARD_TOP_Y));
constexpr eng::Vec2 LIGHT_BAR_SWEEP_FROM(0.f, BOARD_TOP_Y - 1.f);
constexpr eng::Vec2 LIGHT_BAR_SWEEP_TO(0.f, 95.f);
constexpr float FRAME_RESIZE_SPEED = 1400.f;

// Falling: points per second at the start, the cap, and the gain per frame.
constexpr int FALL_SPEED_START = 700;
constexpr int FALL_SPEED_MAX = 1050;
constexpr int FALL_SPEED_STEP = 10;
// New gems are stacked from here upward, above the top of the screen.
constexpr int REFILL_TOP_Y = 1180;
constexpr int REFILL_SPACING_START = 20;
constexpr int REFILL_SPACING_STEP = 20;

// Action tags: the landing squash, the bomb's blast lift.
constexpr int TAG_FALL_BOUNCE = 304;
constexpr int TAG_BOMB_BLAST = 2341;
// Hint arrows on the play layer: above, right, below, left.
constexpr int TAG_HINT_FIRST = 3005;
// The fade of a gem revealed by the light bar; the "no move" sign.
constexpr int TAG_REVEAL = 3101;
constexpr int TAG_NO_MOVE = 1221;

// Draw order on the play layer.
constexpr int Z_GEM = 3;
constexpr int Z_SELECT = 4;
constexpr int Z_BURST = 19;     // the sparks of a cleared gem
constexpr int Z_NO_MOVE = 20;   // the reshuffle's "no move" sign
constexpr int Z_FLOATING = 22;  // floating points and praise
constexpr int Z_HINT = 30;

// -100 marks an absent alternative in ContainDia::eqs.
constexpr int NO_STATE = -100;

}  // namespace board
