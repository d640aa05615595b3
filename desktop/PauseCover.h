// The desktop's pause, beyond the phone game (whose clock runs on with the
// settings panel open, and which stops only while the app is away): the
// Pause key, P or a controller's Select, and the window losing the focus,
// stop a game where it stands and cover the screen with "Paused", so that
// a pause cannot be used to study the board. Everything under the scene
// stands: the play screen's tick (the timed mode's clock, gravity, the
// hint's wait, the score counting up), every action and timed callback of
// every node, the music and the effects. Any key, a click or the focus
// coming back goes on from the moment it stood; the wall-clock timers of
// the game move on by the time it stood (NewPlay::timeStood).
//
// The cover is a node over everything else in the scene; while it is
// there the game is paused, and it holds what it paused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

class NewPlay;
namespace eng {
class TouchListener;
}

class PauseCover : public eng::Node {
public:
    // Over the dialogs and the cross-promotion, under the keys' focus ring.
    static constexpr int Z = 150000;
    static constexpr const char* TITLE = "Paused";
    static constexpr const char* HOW_TO_GO_ON = "Press any key or click to play on";

    // Pauses the game on screen; false (nothing changes) when no play
    // screen is current or the game is paused already. `why` goes to the log.
    static bool pauseGame(const std::string& why);
    // The cover of the paused game, or null when none is paused.
    static PauseCover* current();
    // The game goes on; the cover goes.
    void resume(const std::string& why);

    // What the cover says of the game under it ("CLASSIC  Lv.3  Score: 1200").
    const std::string& gameLine() const { return gameLine_; }

    // The frame after the one that first drew the cover: it is on the
    // screen, and the debug log says so.
    void update(float dt) override;

protected:
    PauseCover() = default;
    ~PauseCover() override;
    bool initFor(NewPlay* play, const std::string& why);

private:
    // Pauses the callbacks and actions of `node` and its subtree that run.
    void freeze(eng::Node* node);

    eng::RefPtr<NewPlay> play_;
    std::vector<eng::RefPtr<eng::Node>> frozen_;
    eng::RefPtr<eng::TouchListener> touches_;
    bool musicHeld_ = false;
    int64_t since_ = 0;
    int updates_ = 0;
    std::string gameLine_;
};
