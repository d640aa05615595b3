/*
 * Turns a board into the bytes of its save file and back, and reads the stored numbers that go
 * with it. encode and decode share one layout, so a change to either must be matched in the other.
 * Neither touches the file itself: the caller moves the bytes.
 */
#include "Play/SavedGame.h"

#include <algorithm>
#include <climits>

#include "Play/GameMode.h"
#include "engine/platform/KeyValueStore.h"

namespace savedgame {

// Any mode other than MODE_TIMING gets the classic keys.
const Keys& keysFor(int mode) { return mode == MODE_TIMING ? TIMING : CLASSIC; }

int storedLevel(const Keys& keys) {
    return std::clamp(eng::KeyValueStore::instance().getInt(keys.level, MIN_LEVEL), MIN_LEVEL, MAX_LEVEL);
}

// Only the lower end is bounded: a stored -5 reads as 0, a large score stays as it is.
int storedScore(const Keys& keys) {
    return std::max(0, eng::KeyValueStore::instance().getInt(keys.score, 0));
}

int newGameId() {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    // A damaged count starts again from 1 rather than giving 0 or a number
    // past the top, which would wrap.
    int last = store.getInt(LAST_GAME_ID, 0);
    if (last < 0 || last == INT_MAX) last = 0;
    store.setInt(LAST_GAME_ID, last + 1);
    return last + 1;
}

std::array<uint8_t, BOARD_BYTES> encode(const Board& cells) {
    std::array<uint8_t, BOARD_BYTES> bytes{};
    for (size_t k = 0; k < cells.size(); ++k) {
        // A type of -1 is stored as 0xFF.
        bytes[2 * k] = static_cast<uint8_t>(static_cast<int8_t>(cells[k].type));
        bytes[2 * k + 1] = static_cast<uint8_t>(static_cast<int8_t>(cells[k].bonnus));
    }
    return bytes;
}

bool decode(const std::vector<uint8_t>& bytes, Board& out, std::string& why) {
    if (bytes.size() < BOARD_BYTES) {
        why = std::to_string(bytes.size()) + " bytes, " + std::to_string(BOARD_BYTES) + " needed";
        return false;
    }
    // Filled apart from `out`, so that a bad byte in a late cell leaves the caller's board
    // untouched.
    Board cells;
    for (size_t k = 0; k < cells.size(); ++k) {
        // The signed cast brings 0xFF back as -1; read unsigned it would be 255 and be refused.
        const int type = static_cast<int8_t>(bytes[2 * k]);
        const int bonnus = static_cast<int8_t>(bytes[2 * k + 1]);
        // Undoes indexOf for the message: entry 13 is cell (1, 5).
        const int row = static_cast<int>(k) / board::COLS, col = static_cast<int>(k) % board::COLS;
        if (type < board::NO_TYPE || type > board::MAX_TYPE) {
            why = "colour " + std::to_string(type) + " in cell (" + std::to_string(row) + ", " +
                  std::to_string(col) + ")";
            return false;
        }
        if (bonnus < BonnusNone || bonnus > SameColor) {
            why = "special " + std::to_string(bonnus) + " in cell (" + std::to_string(row) + ", " +
                  std::to_string(col) + ")";
            return false;
        }
        cells[k] = Cell{type, bonnus};
    }
    out = cells;
    return true;
}

}  // namespace savedgame
