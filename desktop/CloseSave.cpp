/*
 * Finds the play screen through the running scene, has it process the game's end, then either
 * stops there or writes the board and the settings; the Outcome says how far it got.
 */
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
    // No scene, another kind of scene and another screen all give null here.
    auto* play = app ? dynamic_cast<NewPlay*>(app->getCurrentScreen()) : nullptr;
    if (!play) return Outcome::NoGame;
    play->processOverGame();
    if (play->state().gameState == NewPlay::Over) {
        eng::logInfo("close: the game was over; its score is recorded");
        return Outcome::Recorded;
    }
    const bool board = play->saveForResuming();
    // Both writes are tried even when the first fails, so the error below can name the board, the
    // settings or both.
    const bool stored = eng::KeyValueStore::instance().saveChanges();
    if (!board || !stored) {
        eng::logError("close: the game could not be saved for resuming (%s could not be written to %s)",
                      !board && !stored ? "the board and the settings"
                      : !board          ? "the board"
                                        : "the settings",
                      eng::Files::writablePath().c_str());
        return Outcome::NotSaved;
    }
    eng::logInfo("close: the game is saved for resuming (level %d, score %d)", play->state().level,
                 app->currentScore);
    return Outcome::Saved;
}

}  // namespace closesave
