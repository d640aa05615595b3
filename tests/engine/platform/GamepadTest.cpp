// Game controllers through SDL's own event queue, headless: a virtual
// controller is plugged in, its buttons and stick are moved, and what reaches
// the game are the keys a keyboard player would press.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Gamepad.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"
#include "tests/support/VirtualPad.h"

namespace {

using eng::EventDispatcher;

class GamepadTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(pads_.start());
        // Keys as the game hears them: a listener in the running scene.
        eng::Node* ear = eng::Node::create();
        eng::Engine::instance().runningScene()->addChild(ear);
        eng::KeyListener* l = eng::KeyListener::create();
        l->onKeyPressed = [this](int k, eng::Event*) { heard_.push_back({k, true}); };
        l->onKeyReleased = [this](int k, eng::Event*) { heard_.push_back({k, false}); };
        eng::Engine::instance().eventDispatcher().addKeyListener(l, ear);
    }
    void TearDown() override {
        pads_.stop();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        HeadlessTest::TearDown();
    }
    // SDL's queue into the pads, then the engine's queue to the game.
    void pump() {
        test::pumpPads(pads_);
        eng::Engine::instance().eventDispatcher().dispatchQueued();
    }
    std::vector<std::pair<int, bool>> take() { return std::exchange(heard_, {}); }

    eng::Gamepads pads_{eng::Engine::instance().eventDispatcher()};
    std::vector<std::pair<int, bool>> heard_;
};

TEST_F(GamepadTest, ButtonsArriveAsTheKeysOfTheKeyboard) {
    test::VirtualPad pad;
    pump();
    ASSERT_EQ(pads_.openCount(), 1u);
    struct Case {
        int button;
        int key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, eng::KEY_LEFT_ARROW},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, eng::KEY_RIGHT_ARROW},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, eng::KEY_UP_ARROW},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, eng::KEY_DOWN_ARROW},
        {SDL_CONTROLLER_BUTTON_A, eng::KEY_ENTER},
        {SDL_CONTROLLER_BUTTON_B, eng::KEY_BACK},
        {SDL_CONTROLLER_BUTTON_START, eng::KEY_MENU},
    };
    for (const Case& c : cases) {
        pad.button(c.button, true);
        pump();
        pad.button(c.button, false);
        pump();
        const std::vector<std::pair<int, bool>> want = {{c.key, true}, {c.key, false}};
        EXPECT_EQ(take(), want) << "button " << c.button;
    }
    // Buttons the game has no use for say nothing.
    pad.button(SDL_CONTROLLER_BUTTON_X, true);
    pump();
    EXPECT_TRUE(take().empty());
}

TEST_F(GamepadTest, TheLeftStickIsAnArrowKeyPastHalfItsTravelAndLetGoNearTheMiddle) {
    test::VirtualPad pad;
    pump();
    using Keys = std::vector<std::pair<int, bool>>;
    struct Step {
        int axis;
        int16_t value;
        Keys keys;
    };
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, {}},  // a nudge is nothing
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, {{eng::KEY_RIGHT_ARROW, true}}},
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, {}},  // easing off is still right
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, {{eng::KEY_RIGHT_ARROW, false}}},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, {{eng::KEY_LEFT_ARROW, true}}},
        // Straight across: left comes up before right goes down.
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, {{eng::KEY_LEFT_ARROW, false}, {eng::KEY_RIGHT_ARROW, true}}},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, {{eng::KEY_RIGHT_ARROW, false}}},
        // Up is a negative y on the stick.
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, {{eng::KEY_UP_ARROW, true}}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, {{eng::KEY_UP_ARROW, false}}},
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, {{eng::KEY_DOWN_ARROW, true}}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, {{eng::KEY_DOWN_ARROW, false}}},
        // The right stick and the triggers are not the cursor's.
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}},
    };
    for (const Step& s : steps) {
        pad.axis(s.axis, s.value);
        pump();
        EXPECT_EQ(take(), s.keys) << "axis " << s.axis << " at " << s.value;
    }
}

TEST_F(GamepadTest, WhatWasHeldWhenTheGameWentAwayIsPressedAgainOnReturn) {
    test::VirtualPad pad;
    pump();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    pump();
    EXPECT_EQ(take(), (std::vector<std::pair<int, bool>>{{eng::KEY_RIGHT_ARROW, true}}));
    // Away: the loop drops the controller's events, the stick's return among them.
    pads_.forgetHeld();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickUpdate();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Back, the stick pushed right again: heard.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    pump();
    EXPECT_EQ(take(), (std::vector<std::pair<int, bool>>{{eng::KEY_RIGHT_ARROW, true}}));
}

TEST_F(GamepadTest, AControllerPluggedInWhileTheGameRunsWorksAtOnceAndAPulledOneLetsGo) {
    ASSERT_EQ(pads_.openCount(), 0u);
    test::VirtualPad first;
    pump();
    test::VirtualPad second;
    pump();
    EXPECT_EQ(pads_.openCount(), 2u);
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    EXPECT_EQ(take(), (std::vector<std::pair<int, bool>>{{eng::KEY_ENTER, true}}));
    first.axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    pump();
    EXPECT_EQ(take(), (std::vector<std::pair<int, bool>>{{eng::KEY_DOWN_ARROW, true}}));

    // The second is pulled with A held: A comes up, and the first plays on.
    second.unplug();
    pump();
    EXPECT_EQ(pads_.openCount(), 1u);
    EXPECT_EQ(take(), (std::vector<std::pair<int, bool>>{{eng::KEY_ENTER, false}}));
    first.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pump();
    EXPECT_EQ(take(), (std::vector<std::pair<int, bool>>{{eng::KEY_DOWN_ARROW, false}}));
}

}  // namespace
