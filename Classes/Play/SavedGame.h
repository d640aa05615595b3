// One saved game per mode: the board as a file of 128 bytes in the writable
// folder, and the level, its experience and the score as stored values next
// to a flag that says the game can be resumed (the menu reads the flag).
//
// The board file has no header: two signed bytes per cell, the gem's colour
// (0..6, or -1 for the colourless colour gem) and its special (0 none, 1 bomb,
// 2 line gem, 3 colour gem), cells in the order 8 x row + column, bottom row
// first. The file comes from outside the game's control (an old version, a
// damaged disk, a hand edit), so every byte is checked before it is used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Board/BoardTypes.h"

namespace savedgame {

// The stored names of one mode's saved game. Read defaults: not resumable,
// level 1, score 0; the experience defaults to 0 in classic and to half the
// level's target in timing (the clock starts half full).
struct Keys {
    const char* boardFile;  // in the writable folder
    const char* resumable;  // bool
    const char* level;      // int
    const char* exp;        // float: the level's experience (timing: the clock)
    const char* score;      // int
    // int: which game it is (NewPlay::gameId), so that a resumed game is
    // known as the one that was left; 0 (read default) for none known.
    const char* game;
};

constexpr Keys CLASSIC{"databasicgame.dat", "isresumebasicdia", "totalleveldiabase",
                       "totalExpdiabase",   "scorePlaydiabase", "gameIddiabase"};
constexpr Keys TIMING{"datatiminggame.dat", "isResumeTimingdia", "totalleveldiatime",
                      "totaltimingdiatime", "scorePlaydiatime",  "gameIddiatime"};

// int: the number of the last game started, of either mode (0: none yet).
constexpr const char* LAST_GAME_ID = "lastGameId";

// A number for a new game, never given before on this install: the last
// one's, plus one (stored).
int newGameId();

// The keys of a game mode (MODE_CLASSIC or MODE_TIMING).
const Keys& keysFor(int mode);

// Stored values outside these are clamped on load: a level below 1 would
// give a target of 0, and one far above any a player reaches would overflow
// the target's arithmetic.
constexpr int MIN_LEVEL = 1;
constexpr int MAX_LEVEL = 99999;

// The saved level and score of a mode, as a resume takes them up (each
// kept to its range).
int storedLevel(const Keys& keys);
int storedScore(const Keys& keys);

constexpr size_t BOARD_BYTES = 2 * board::ROWS * board::COLS;

// One cell of a saved board.
struct Cell {
    int type = 0;
    int bonnus = BonnusNone;
};
using Board = std::array<Cell, board::ROWS * board::COLS>;

// Cell (row x, column y) is entry 8x + y.
constexpr size_t indexOf(int x, int y) { return static_cast<size_t>(x * board::COLS + y); }

// The board's 128 bytes; each value is truncated to one byte as it stands.
std::array<uint8_t, BOARD_BYTES> encode(const Board& cells);

// Reads a board from a file's bytes. False when there are fewer than 128
// bytes or a byte is out of range (a colour outside -1..6, a special outside
// 0..3); `why` says which, for the log. Bytes after the 128th are ignored.
bool decode(const std::vector<uint8_t>& bytes, Board& out, std::string& why);

}  // namespace savedgame
