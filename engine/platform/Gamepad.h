// Game controllers, through SDL's game controller interface: every controller
// plugged in (at start or while the game runs) is opened, and its buttons
// arrive in the event dispatcher's queue as the keys a keyboard player would
// press: the d-pad and the left stick as the arrow keys, A as Enter, B as the
// back key, Start as KEY_MENU, Select (Back) as KEY_PAUSE. A pulled controller
// lets go of what it held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class EventDispatcher;

class Gamepads {
public:
    // The stick counts as pushed past this share of its travel, and as let go
    // below the second, so that a stick resting near the line does not flicker.
    static constexpr float STICK_PRESS = 0.5f;
    static constexpr float STICK_RELEASE = 0.3f;

    explicit Gamepads(EventDispatcher& events) : events_(events) {}
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's controller support (SDL then reports the controllers
    // already plugged in as added); false, with a log line, when it cannot.
    bool start();
    // Closes every controller and stops the support start() began.
    void stop();
    // Takes SDL's controller events (true when `e` was one); others are left.
    bool handle(const SDL_Event& e);
    // The game went to the background, where controller input is dropped:
    // what was held counts as let go, so the first press on return is heard.
    void forgetHeld();
    size_t openCount() const { return pads_.size(); }

private:
    struct Pad {
        _SDL_GameController* controller;  // owned: closed by close()
        int32_t id;                       // SDL's instance id
        int stickX = 0;                   // -1 left, 0 centre, 1 right
        int stickY = 0;                   // -1 up, 0 centre, 1 down
        std::vector<int> held;            // keys down from its buttons
    };
    Pad* find(int32_t id);
    void open(int deviceIndex);
    void close(int32_t id);
    void button(Pad& pad, int sdlButton, bool down);
    void axis(Pad& pad, int sdlAxis, int16_t value);
    // Moves one stick axis to `dir`, letting go of the old key and pressing the new.
    void moveStick(Pad& pad, int& state, int dir, int negativeKey, int positiveKey);
    void key(Pad& pad, int key, bool down);

    EventDispatcher& events_;  // not owned: the engine's
    std::vector<Pad> pads_;
    bool started_ = false;
};

}  // namespace eng
