// The board's two enumerations and its fixed numbers: geometry, fall speeds,
// action tags and the resource ids the board draws with.
#pragma once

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

namespace board {

constexpr int ROWS = 8;
constexpr int COLS = 8;
constexpr int CELL_SIZE = 90;
constexpr int BOARD_ORIGIN_Y = 195;
constexpr int BOARD_TOP_Y = BOARD_ORIGIN_Y + ROWS * CELL_SIZE;  // 915
constexpr int BOARD_WIDTH = COLS * CELL_SIZE;                   // 720
// A gem's anchor is its bottom centre; its visual centre is this far above.
constexpr int GEM_CENTRE_LIFT = CELL_SIZE / 2;
// Colours are 0..MAX_TYPE; -1 is the colourless SameColor gem.
constexpr int MAX_TYPE = 6;
constexpr int NO_TYPE = -1;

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

// Draw order on the play layer.
constexpr int Z_GEM = 3;
constexpr int Z_SELECT = 4;
constexpr int Z_HINT = 30;

// Resource images.
constexpr int IMG_SAME_COLOR = 20;
constexpr int IMG_ARROW = 21;
constexpr int IMG_BORDER = 30;
constexpr int IMG_GEM_STRIP = 31;

// Resource sounds.
constexpr int SOUND_EAT4 = 0;
constexpr int SOUND_POWER = 1;
constexpr int SOUND_EAT = 2;
constexpr int SOUND_SWAP = 6;
constexpr int SOUND_EXCELLENT = 7;
constexpr int SOUND_BOMB = 9;
constexpr int SOUND_FALL = 10;
constexpr int SOUND_GAME_OVER = 11;
constexpr int SOUND_GOOD = 12;
constexpr int SOUND_NEXT_LEVEL = 13;
constexpr int SOUND_NICE = 14;
constexpr int SOUND_REFRESH = 15;
constexpr int SOUND_THUNDER = 16;

// -100 marks an absent alternative in ContainDia::eqs.
constexpr int NO_STATE = -100;

}  // namespace board
