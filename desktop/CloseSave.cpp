#include "desktop/CloseSave.h"

#include "App/MyApp.h"
#include "Play/NewPlay.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"

namespace closesave {

Outcome keepGame() {
    auto* app = dynamic_cast<MyApp*>(eng::Engine::instance().runningScene());
    auto* play = app ? dynamic_cast<NewPlay*>(app->getCurrentScreen()) : nullptr;
    if (!play) return Outcome::NoGame;
    play->processOverGame();
    if (play->gameState == NewPlay::Over) {
        eng::logInfo("close: the game was over; its score is recorded");
        return Outcome::Recorded;
    }
    if (play->gameState == NewPlay::Complete) {
        // The level-complete show would deal the next level with a fresh
        // target (half of it on the clock in timing); saved so, the resume
        // starts there.
        play->level += 1;
        play->calculateExpPass();
        play->levelExp = play->gameMode == MODE_TIMING ? play->expPass / 2 : 0;
    }
    const bool board = play->saveGame();
    const bool stored = eng::KeyValueStore::instance().saveChanges();
    if (!board || !stored) {
        eng::logError("close: the game could not be saved for resuming (%s could not be written to %s)",
                      !board && !stored ? "the board and the settings"
                      : !board          ? "the board"
                                        : "the settings",
                      eng::Files::writablePath().c_str());
        return Outcome::NotSaved;
    }
    eng::logInfo("close: the game is saved for resuming (level %d, score %d)", play->level,
                 app->currentScore);
    return Outcome::Saved;
}

}  // namespace closesave
