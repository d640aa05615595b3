// A game controller for tests: SDL's virtual joystick, described as a
// standard controller, so that its buttons come through SDL's own event
// queue as a plugged-in pad's would, with no device and no display.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/Gamepad.h"

namespace test {

class VirtualPad {
public:
    // Plugs the pad in (SDL's controller support must be on).
    VirtualPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "test pad";
        index_ = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index_, 0) << SDL_GetError();
        id_ = SDL_JoystickGetDeviceInstanceID(index_);
    }
    // Pulls it out (the pads that are still in keep their places after it).
    void unplug() {
        if (index_ < 0) return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        }
        index_ = -1;
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // The pad's joystick once the game has opened it (null before).
    SDL_Joystick* joystick() const { return SDL_JoystickFromInstanceID(id_); }
    void button(int b, bool down) { SDL_JoystickSetVirtualButton(joystick(), b, down ? 1 : 0); }
    void axis(int a, int16_t value) { SDL_JoystickSetVirtualAxis(joystick(), a, value); }

private:
    int index_ = -1;
    SDL_JoystickID id_ = -1;
};

// SDL's queue into the pads; what they make goes to the engine's queue.
inline void pumpPads(eng::Gamepads& pads) {
    SDL_JoystickUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.handle(e);
}

}  // namespace test
