// The saved game: "Menu" on the settings panel keeps the board in a small
// file and the level, its experience and the score in the settings store, so
// that the menu can offer to resume the game later. A resumed game starts
// its level afresh in every other respect: the offer is there again, the
// chain is empty, no gem is moving.
#include <algorithm>
#include <cmath>

#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "Play/SavedGame.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"

namespace {

// A board file is 128 bytes; anything much larger is not one, and is not
// read whole to find that out.
constexpr size_t BOARD_FILE_CAP = 4096;

std::string boardPath(int mode) { return eng::Files::writablePath() + savedgame::keysFor(mode).boardFile; }

}  // namespace

bool NewPlay::saveBoard() {
    savedgame::Board cells;
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const DiaMice* gem = board[x][y].dia;
            if (gem) cells[savedgame::indexOf(x, y)] = savedgame::Cell{gem->type, gem->bonnus};
        }
    }
    const auto bytes = savedgame::encode(cells);
    // Replaced in one step: a crash or a full disk leaves the old board whole
    // (the writer says once why it could not be saved).
    return eng::Files::writeAtomic(boardPath(gameMode), bytes.data(), bytes.size());
}

bool NewPlay::saveGame() {
    const bool boardSaved = saveBoard();
    // The values and the flag are stored even when the board was not: a
    // resume then deals a fresh board at the saved level.
    const savedgame::Keys& keys = savedgame::keysFor(gameMode);
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setInt(keys.level, level);
    store.setFloat(keys.exp, static_cast<float>(levelExp));
    store.setInt(keys.score, MyApp::getInstance()->currentScore);
    store.setInt(keys.game, gameId);
    store.setBool(keys.resumable, true);
    return boardSaved;
}

bool NewPlay::saveForResuming() {
    if (gameState == Complete) {
        // The show would deal the next level with a fresh target; kept so,
        // the resume starts there.
        level += 1;
        calculateExpPass();
        levelExp = freshLevelExp();
    }
    return saveGame();
}

void NewPlay::loadGame(eng::Node* layer) {
    const savedgame::Keys& keys = savedgame::keysFor(gameMode);
    const eng::KeyValueStore& store = eng::KeyValueStore::instance();
    // The stored values are outside input too: each is kept to its range, so
    // that a damaged store cannot make a level without a target.
    level = savedgame::storedLevel(keys);
    calculateExpPass();
    const float fresh = static_cast<float>(freshLevelExp());
    const float exp = store.getFloat(keys.exp, fresh);
    levelExp = std::isfinite(exp) ? std::clamp(static_cast<double>(exp), 0.0, static_cast<double>(expPass))
                                  : static_cast<double>(fresh);
    MyApp* app = MyApp::getInstance();
    app->currentScore = savedgame::storedScore(keys);
    displayScore = app->currentScore;
    // A game saved before games had numbers (or a damaged one) counts as new.
    gameId = store.getInt(keys.game, 0);
    if (gameId <= 0) gameId = savedgame::newGameId();

    // A data file, read at its real path (never among the resources). One
    // that cannot be read is not saved over (Files keeps it off); one far
    // too large to be a board is kept aside as damaged.
    const std::string path = boardPath(gameMode);
    std::vector<uint8_t> bytes;
    savedgame::Board cells;
    std::string why;
    switch (eng::Files::readFile(path, bytes, BOARD_FILE_CAP)) {
        case eng::ReadResult::Ok:
            break;
        case eng::ReadResult::Missing:
            why = "missing";
            break;
        case eng::ReadResult::NotAFile:
            why = "not a file";
            break;
        case eng::ReadResult::Failed:
            why = "it cannot be read; it is left as it is";
            break;
        case eng::ReadResult::TooLarge:
            if (eng::Files::keepCorruptCopy(path)) {
                why = "far too large for a board; kept as .bad";
            } else {
                why = "far too large for a board; left as it is";
                eng::Files::keepOff(path);
            }
            break;
    }
    if (!why.empty() || !savedgame::decode(bytes, cells, why)) {
        eng::logError("NewPlay: saved board %s not used (%s); dealing a fresh board at level %d",
                      path.c_str(), why.c_str(), level);
        reFreshBoard(layer);
        return;
    }

    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const savedgame::Cell& saved = cells[savedgame::indexOf(x, y)];
            ContainDia& cell = board[x][y];
            if (cell.dia) {
                cell.nextType(saved.type, board::MAX_TYPE);
            } else {
                // A new gem is made in its saved colour; a colour gem is made
                // colourless at once, with no draw, so that the game's draws
                // go on after a resume as if it had never left.
                int type = saved.type;
                // A colourless gem that is no colour gem (one saved while it
                // struck) comes back as a random colour.
                if (type == board::NO_TYPE && saved.bonnus != SameColor)
                    type = eng::Random::range(0, board::MAX_TYPE);
                cell.init(type, board::MAX_TYPE);
                adoptGem(cell, layer);
            }
            DiaMice* gem = cell.dia;
            gem->bonnus = saved.bonnus;
            gem->keptBonnus = saved.bonnus;
            // The opening gives the colour gem its picture back.
            if (saved.bonnus == SameColor) gem->type = board::NO_TYPE;

            restAtHome(Vec2I(x, y));
            gem->setOpacity(0);
        }
    }
}
