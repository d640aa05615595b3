/*
 * Turns SDL controller events into key-down and key-up events posted to the event dispatcher.
 * handle() sorts each event by type: device events open or close a Pad, while button and axis
 * events look up their Pad by instance id and end in key(), which posts only changes. Each Pad
 * keeps its own held keys and stick direction, which is what lets a later release, or the pad's
 * closing, match the earlier press.
 */
#include "engine/platform/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"

namespace eng {

namespace {

int keyForButton(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KEY_LEFT_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KEY_RIGHT_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KEY_UP_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KEY_DOWN_ARROW;
        case SDL_CONTROLLER_BUTTON_A:
            return KEY_ENTER;
        case SDL_CONTROLLER_BUTTON_B:
            return KEY_BACK;
        case SDL_CONTROLLER_BUTTON_START:
            return KEY_MENU;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KEY_PAUSE;
        default:
            return KEY_NONE;
    }
}

}  // namespace

Gamepads::~Gamepads() { stop(); }

bool Gamepads::start() {
    // SDL counts subsystem starts, so a repeated call must not add one that the single quit in
    // stop() would leave open.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logError("Gamepad: no controller support: %s", SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

// Each close() erases one entry, which ends the loop. It may also post key-ups, so the dispatcher
// must still be alive when the destructor gets here.
void Gamepads::stop() {
    while (!pads_.empty()) close(pads_.back().id);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

// The pointer leads into pads_, so it holds only until the next open() or close() changes the
// vector.
Gamepads::Pad* Gamepads::find(int32_t id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

void Gamepads::open(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        logError("Gamepad: controller %d did not open: %s", deviceIndex, SDL_GetError());
        return;
    }
    // Later events name the controller by this instance id, not by the device index it was opened
    // with.
    const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (find(id)) {
        // Reported twice (plugged in during start): SDL counts the opens.
        SDL_GameControllerClose(c);
        return;
    }
    const char* name = SDL_GameControllerName(c);
    logInfo("Gamepad: %s plugged in", name ? name : "a controller");
    pads_.push_back(Pad{c, id});
}

void Gamepads::close(int32_t id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    // What it held comes up, so no key stays down for ever.
    for (int k : it->held) events_.post(EventDispatcher::Kind::KeyUp, k);
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    logInfo("Gamepad: a controller was pulled out");
}

void Gamepads::key(Pad& pad, int k, bool down) {
    auto at = std::find(pad.held.begin(), pad.held.end(), k);
    if (down == (at != pad.held.end())) return;  // the stick and the d-pad share keys
    if (down)
        pad.held.push_back(k);
    else
        pad.held.erase(at);
    events_.post(down ? EventDispatcher::Kind::KeyDown : EventDispatcher::Kind::KeyUp, k);
}

void Gamepads::button(Pad& pad, int sdlButton, bool down) {
    const int k = keyForButton(sdlButton);
    if (k != KEY_NONE) key(pad, k, down);
}

void Gamepads::moveStick(Pad& pad, int& state, int dir, int negativeKey, int positiveKey) {
    if (dir == state) return;
    // The old key goes up before the new one goes down, so a flick from -1 straight to 1 never
    // holds both.
    if (state != 0) key(pad, state < 0 ? negativeKey : positiveKey, false);
    state = dir;
    if (state != 0) key(pad, state < 0 ? negativeKey : positiveKey, true);
}

void Gamepads::axis(Pad& pad, int sdlAxis, int16_t value) {
    const bool x = sdlAxis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!x && sdlAxis != SDL_CONTROLLER_AXIS_LEFTY) return;
    int& state = x ? pad.stickX : pad.stickY;
    const float v = static_cast<float>(value) / 32767.f;
    // Between the two thresholds the old direction stands: 20000 (about 0.61) presses, 13000
    // (0.40) then changes nothing, and 9000 (0.27) lets go.
    int dir = state;
    if (std::fabs(v) >= STICK_PRESS)
        dir = v < 0.f ? -1 : 1;
    else if (std::fabs(v) < STICK_RELEASE)
        dir = 0;
    // SDL's stick y grows downwards.
    if (x)
        moveStick(pad, state, dir, KEY_LEFT_ARROW, KEY_RIGHT_ARROW);
    else
        moveStick(pad, state, dir, KEY_UP_ARROW, KEY_DOWN_ARROW);
}

// Posts no key-ups. A release arriving afterwards finds nothing held, and key() ignores it.
void Gamepads::forgetHeld() {
    for (Pad& p : pads_) {
        p.held.clear();
        p.stickX = p.stickY = 0;
    }
}

bool Gamepads::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here `which` is an instance id, whereas in the added event it is a device index.
            close(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* p = find(e.cbutton.which))
                button(*p, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* p = find(e.caxis.which)) axis(*p, e.caxis.axis, e.caxis.value);
            return true;
        default:
            return false;
    }
}

}  // namespace eng
