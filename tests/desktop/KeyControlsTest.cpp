// Playing with the keyboard and a controller: the board's cursor as a table
// of key sequences, the back key on the play screen, the focus over the
// menu's and the dialogs' buttons, and a controller's buttons doing the same
// through SDL's event queue. Everything the keys do reaches the game as
// touches, so the game's own rules are what these tests see.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdvGame/AdvGameLayer.h"
#include "App/Dialog.h"
#include "App/MyApp.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "Menu/MenuScreen.h"
#include "Platform/GameHelper.h"
#include "desktop/CloseSave.h"
#include "desktop/DesktopArt.h"
#include "desktop/KeyControls.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Files.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Slider.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/VirtualPad.h"

namespace {

using eng::EventDispatcher;
using test::STUCK_BOARD;

// Short names let a row of keys read as a path over the board. A cell is (row, column) with row 0
// at the bottom, so U and D change x while R and L change y: {R, R, U} brings the cursor at (3,
// 3), steps to (3, 4) and ends at (4, 4).
constexpr int L = eng::KEY_LEFT_ARROW;
constexpr int R = eng::KEY_RIGHT_ARROW;
constexpr int U = eng::KEY_UP_ARROW;
constexpr int D = eng::KEY_DOWN_ARROW;
constexpr int SPACE = eng::KEY_SPACE;
constexpr int ENTER = eng::KEY_ENTER;
constexpr int BACK = eng::KEY_BACK;

// STUCK_BOARD with three blue gems on row 3 at columns 4, 6 and 7: swapping
// (3, 4) with (3, 5) lines up (3, 5) (3, 6) (3, 7).
std::vector<std::string> oneMove() { return test::place(STUCK_BOARD, {{3, 4}, {3, 6}, {3, 7}}, 'B'); }

// Fixture that runs the keyboard controls over the play harness's app. Tests post raw key events
// and run frames, then read two sides: what the controls show (cursor, ring, focus) and what the
// game made of it (selection, panel state, score). A test that sets no board itself has to put a
// screen up before it presses keys.
class Keys : public test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The controls come after the harness has set up the app, because they hook into the
        // running engine. TearDown goes the other way: they are stopped and released while the
        // engine is still there.
        controls_.reset(KeyControls::create());
        controls_->start();
    }
    void TearDown() override {
        controls_->stop();
        controls_.reset();
        PlayTest::TearDown();
    }
    // A key pressed and let go, then the frames that carry its touches to the game.
    void press(int key) {
        EventDispatcher& events = eng::Engine::instance().eventDispatcher();
        // Both halves of the press are queued before a frame runs, so the key is down for less
        // than a frame. A test that needs to see a key held posts KeyDown and KeyUp itself, with
        // frames between them.
        events.post(EventDispatcher::Kind::KeyDown, key);
        events.post(EventDispatcher::Kind::KeyUp, key);
        step(2);
    }
    void press(const std::vector<int>& keys) {
        // Every key gets its own frames, so a later key acts on what the earlier one did; queued
        // together, the second could not count on the first one's touches having reached the game.
        for (int k : keys) press(k);
    }
    // A game with `rows` in play, the board kept still (nothing judged).
    void playWith(const std::vector<std::string>& rows) {
        startWith(rows);
        test::edit(*play).checkAuto = -1;
        step(1);
    }
    // The tag of the control with the focus, -1 when none has it.
    int focusedTag() {
        // The search starts at the app's front node, so with a dialog up the tag is that of a
        // dialog button and not of the screen behind it. Tags are separate per screen and dialog:
        // compare one with the constants of whatever is in front.
        eng::Node* n = controls_->focus().focused(app->getFrontNode());
        return n ? n->getTag() : -1;
    }
    bool ringShows() const {
        const eng::NineSliceSprite* ring = controls_->focus().ring();
        // The ring may not exist yet, and a null pointer counts as not showing.
        return ring && ring->isVisible();
    }
    bool cursorShows() const {
        const eng::Sprite* f = controls_->cursor().frame();
        // Being visible is not enough: the frame must also hang on the current play screen's
        // layer, so one left on another layer does not pass. The check reads play, which must be
        // set by the time a frame is visible.
        return f && f->isVisible() && f->getParent() == play->getLayer();
    }
    // A fresh app for the next case of a table, and fresh controls with it
    // (the engine's reset drops their frame callback and listeners).
    void restart() {
        // The app is renewed first and the old controls are stopped after it; the new ones then
        // register with the fresh engine. Without them the following case would post keys that
        // nothing turns into touches.
        freshApp();
        controls_->stop();
        controls_.reset(KeyControls::create());
        controls_->start();
    }
    // Counted reference that keeps the controls alive between SetUp and TearDown; restart swaps in
    // a new object, so do not keep a pointer to the old one across it.
    eng::RefPtr<KeyControls> controls_;
};

// Each case plays its keys on the same one-move board and checks where the cursor ends, what the
// game has selected and whether the swap began. The cursor starts at (3, 3) and the first key only
// shows it. So five L stop at column 0 after three steps with one to spare, and {R, R, SPACE, R}
// picks (3, 4) and swaps it with (3, 5) while the cursor stays put.
TEST_F(Keys, TheCursorPicksAndSwapsThroughTheTouchRules) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        Vec2I cursor;    // where the cursor ends
        Vec2I selected;  // the game's selection
        bool swapped;    // (3, 4) and (3, 5) began to swap
        // Run once the board is in play and before the first key, to put the game in a state the
        // keys must respect; null leaves the board as it is.
        std::function<void(NewPlay&)> before;
    };
    // The game's own value for no selection, and also what it holds once a swap has begun.
    const Vec2I none(-1, -1);
    const Case cases[] = {
        {"the first key only brings the cursor", {R}, {3, 3}, none, false, nullptr},
        {"arrows move it a cell at a time", {R, R, U}, {4, 4}, none, false, nullptr},
        {"it stops at the left and bottom edges",
         {L, L, L, L, L, D, D, D, D, D},
         {0, 0},
         none,
         false,
         nullptr},
        {"and at the top and right edges",
         {U, U, U, U, U, U, R, R, R, R, R, R},
         {7, 7},
         none,
         false,
         nullptr},
        {"Space picks the gem under it", {R, R, SPACE}, {3, 4}, {3, 4}, false, nullptr},
        {"so does Enter", {R, R, ENTER}, {3, 4}, {3, 4}, false, nullptr},
        {"an arrow while picked swaps with that neighbour", {R, R, SPACE, R}, {3, 4}, none, true, nullptr},
        {"a swap with a busy neighbour is refused, as a tap on it is",
         {R, R, SPACE, R},
         {3, 4},
         {3, 4},
         false,
         [](NewPlay& p) {
             // The neighbour is made busy, not the picked gem, so the pick succeeds and the arrow
             // is refused: the selection stays on (3, 4).
             p.cellAt({3, 5}).dia->state = Eating;
         }},
        {"a busy gem cannot be picked",
         {R, R, SPACE},
         {3, 4},
         none,
         false,
         [](NewPlay& p) {
             // Here the gem under the cursor is the busy one. The cursor still travels to (3, 4),
             // but the game turns the pick down and nothing is selected.
             p.cellAt({3, 4}).dia->state = Eating;
         }},
        {"Space again lets the cursor move on; the game keeps its selection",
         {R, R, SPACE, SPACE, U},
         {4, 4},
         {3, 4},
         false,
         nullptr},
        {"Space on a neighbour of the selected gem swaps them, as a second tap does",
         {R, R, SPACE, SPACE, R, SPACE},
         {3, 5},
         none,
         true,
         nullptr},
        {"an arrow off the board while picked does nothing",
         {R, D, D, D, SPACE, D},
         {0, 3},
         {0, 3},
         false,
         nullptr},
        {"no key moves anything while a special's show runs",
         {R, R, SPACE},
         {3, 4},
         none,
         false,
         [](NewPlay& p) { test::edit(p).isSpecialRunning = true; }},
    };
    bool first = true;
    for (const Case& c : cases) {
        // The first case uses the app SetUp made; later ones need a fresh one, or the cursor's
        // place and the selection would carry over from the case before.
        if (!first) restart();
        first = false;
        playWith(oneMove());
        // Zeroed so that a value other than zero after the keys shows that the game accepted a
        // touch as the start of a move.
        test::edit(*play).lastTouchTime = 0;
        if (c.before) c.before(*play);
        press(c.keys);
        EXPECT_EQ(controls_->cursor().cell(), c.cursor) << c.what;
        EXPECT_EQ(play->state().selectedCell, c.selected) << c.what;
        const std::string states = play->statesToText();
        // Row 3 is the fifth line of the text; columns 4 and 5.
        const bool swapping = states[4 * 9 + 4] == 's' && states[4 * 9 + 5] == 's';
        // Each text line is eight cells and a line break, nine characters, with row 7 first. Row 3
        // therefore starts at 4 * 9 = 36, and the cells checked are characters 40 and 41; both
        // must read 's', since a swap moves two gems.
        EXPECT_EQ(swapping, c.swapped) << c.what << "\n" << states;
        // Whatever the game took went through the move-start rule.
        if (c.selected != none || c.swapped) {
            // Checked one way only: a selection or a swap must have set the time. The refused
            // cases make no claim about it.
            EXPECT_NE(play->state().lastTouchTime, 0) << c.what;
        }
        EXPECT_TRUE(cursorShows()) << c.what;
    }
}

// During the opening the keys neither move the cursor nor select a gem. Once play begins the
// cursor appears without another key, so the next R is already a move, from (3, 3) to (3, 4), and
// not the key that merely brings it.
TEST_F(Keys, KeysDuringASequenceDoNothingAndTheCursorWaitsForPlay) {
    play = NewPlay::create(false, 1, MODE_CLASSIC);
    app->switchScreen(play);
    step(3);
    ASSERT_EQ(play->state().gameState, NewPlay::Start);
    press({R, R, U, SPACE});
    // Had the keys counted, R, R, U would have left the cursor at (4, 4) and SPACE would have
    // picked the gem there.
    EXPECT_EQ(controls_->cursor().cell(), Vec2I(3, 3));
    EXPECT_EQ(play->state().selectedCell, Vec2I(-1, -1));
    EXPECT_FALSE(cursorShows()) << "no cursor over the opening";
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 500));
    step(1);
    EXPECT_TRUE(cursorShows());
    press(R);
    EXPECT_EQ(controls_->cursor().cell(), Vec2I(3, 4));
}

TEST_F(Keys, TheMouseHidesTheCursorAndTheNextKeyOnlyBringsItBack) {
    playWith(oneMove());
    press({R, R});
    ASSERT_TRUE(cursorShows());
    // A click on the board, as the platform posts it.
    EventDispatcher& events = eng::Engine::instance().eventDispatcher();
    // Posted as a touch and not as a key, which is how the controls can tell that the player has
    // gone over to the mouse. The cell, (6, 1), is far from the cursor's (3, 4), so the two cannot
    // be confused in the checks below.
    events.post(EventDispatcher::Kind::Began, 0, test::cellPoint({6, 1}));
    events.post(EventDispatcher::Kind::Ended, 0, test::cellPoint({6, 1}));
    step(1);
    EXPECT_EQ(play->state().selectedCell, Vec2I(6, 1)) << "the mouse plays as before";
    EXPECT_FALSE(cursorShows());
    press(R);
    EXPECT_TRUE(cursorShows());
    // The cursor returns to its own last cell, not to the one clicked.
    EXPECT_EQ(controls_->cursor().cell(), Vec2I(3, 4)) << "the key that brought it back did not move it";
}

TEST_F(Keys, OnThePlayScreenBackOpensAndClosesTheSettingsPanel) {
    // Both keys must open and close the panel. The cast gives the two elements one type, which the
    // loop's braced list needs for its deduction.
    for (int key : {BACK, static_cast<int>(eng::KEY_MENU)}) {
        if (play) restart();
        playWith(oneMove());
        press(R);
        press(key);
        // The panel takes some frames to open, so the state is awaited with a limit of 60 frames;
        // a key sent before it is open would test something else.
        ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_OPEN; }, 60))
            << key;
        EXPECT_EQ(controls_->mode(), KeyControls::Mode::Buttons);
        EXPECT_FALSE(cursorShows()) << "the panel has the keys";
        EXPECT_EQ(app->getCurrentScreen(), play) << "the back key did not leave the game";
        press(key);
        ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_CLOSED; }, 60))
            << key;
        EXPECT_EQ(play->state().gameState, NewPlay::Playing);
        // Mode and cursor are checked apart: the mode is back as soon as the panel has closed,
        // while the cursor is given one more frame to show.
        EXPECT_EQ(controls_->mode(), KeyControls::Mode::Board);
        step(1);
        EXPECT_TRUE(cursorShows());
    }
}

TEST_F(Keys, ThePanelsButtonsTakeTheFocusAndResumeClosesIt) {
    playWith(oneMove());
    press(R);
    press(BACK);
    ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_OPEN; }, 60));
    step(1);
    // No key was pressed since the panel opened: the player was already on the keys, so the focus
    // lands by itself.
    EXPECT_EQ(focusedTag(), NewPlay::TAG_SETTING_CLOSE) << "the handle first";
    EXPECT_TRUE(ringShows());
    // The handle hangs at the panel's foot; Menu and Resume sit side by side above it.
    press(U);
    const int above = focusedTag();
    // Which of the two lies nearer to the handle is a matter of layout, so either is accepted.
    EXPECT_TRUE(above == NewPlay::TAG_SETTING_MENU || above == NewPlay::TAG_SETTING_RESUME) << above;
    press(focusedTag() == NewPlay::TAG_SETTING_MENU ? R : L);
    ASSERT_EQ(focusedTag(), NewPlay::TAG_SETTING_RESUME);
    press(ENTER);
    ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_CLOSED; }, 60));
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);
    step(1);
    EXPECT_FALSE(ringShows());
    EXPECT_TRUE(cursorShows()) << "the board has the keys again";
}

TEST_F(Keys, AFocusedSliderMovesATenthAKey) {
    playWith(oneMove());
    press(R);
    press(BACK);
    ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_OPEN; }, 60));
    step(1);
    // Above Menu and Resume: the effect slider, then the music slider.
    press({U, U});
    ASSERT_EQ(focusedTag(), NewPlay::TAG_EFFECT_SLIDER);
    const float before = play->state().effectSlider->getValue();
    press(L);
    // The slider stops at its ends, so the expected value is clamped as well: from 0.5 one L gives
    // 0.4, from 0.05 it gives 0.
    EXPECT_NEAR(play->state().effectSlider->getValue(), std::max(0.f, before - 0.1f), 0.01f);
    EXPECT_NEAR(app->effectVolume, play->state().effectSlider->getValue(), 0.01f)
        << "stored as a drag stores it";
    press(R);
    press(R);
    // Two steps up from the lowered value, held at 1. A slider that began at 1 went to 0.9, and
    // 0.9 + 0.2 = 1.1 must read 1.
    EXPECT_NEAR(play->state().effectSlider->getValue(), std::min(1.f, std::max(0.f, before - 0.1f) + 0.2f),
                0.01f);

    // The ring goes round the whole groove, its rounded ends (at 65 and 650)
    // and the thumb at either end of it, not across them.
    for (float value : {1.f, 0.f}) {
        SCOPED_TRACE(value);
        play->state().effectSlider->setValue(value);
        // The value is set directly, without a key, so a frame is run for the ring to be laid out
        // around the thumb's new place.
        step(1);
        ASSERT_TRUE(ringShows());
        const eng::Rect ring = eng::worldBoxOf(controls_->focus().ring());
        eng::Rect thumb;
        for (eng::Node* child : play->state().effectSlider->getChildren()) {
            const eng::Rect b = eng::worldBoxOf(child);
            // The thumb is told from the wide groove by its width. The assertion after the loop
            // catches the case where no child is that narrow and the rectangle stays empty.
            if (b.size.width < 100.f) thumb = b;
        }
        ASSERT_GT(thumb.size.width, 0.f);
        EXPECT_LT(ring.minX(), 65.f);
        EXPECT_GT(ring.maxX(), 650.f);
        EXPECT_LE(ring.minX(), thumb.minX());
        EXPECT_GE(ring.maxX(), thumb.maxX());
        EXPECT_LE(ring.minY(), thumb.minY());
        EXPECT_GE(ring.maxY(), thumb.maxY());
    }
}

TEST_F(Keys, TheMenusButtonsInOrderAndEnterStartsTheFocusedMode) {
    app->switchScreen(MenuScreen::create());
    step(2);
    press(D);  // brings the focus
    EXPECT_EQ(focusedTag(), MenuScreen::TAG_CLASSIC);
    EXPECT_TRUE(ringShows());
    // TAG_EXIT stands twice on purpose: a further D on the last button must leave the focus there
    // and not wrap round to the first.
    const int order[] = {MenuScreen::TAG_TIMING, MenuScreen::TAG_RANK, MenuScreen::TAG_EXIT,
                         MenuScreen::TAG_EXIT};
    for (int tag : order) {
        press(D);
        EXPECT_EQ(focusedTag(), tag);
    }
    // From Exit, past Rank, to Timing: a mode other than the first button's, so that Enter is seen
    // to start the focused one.
    press({U, U});
    ASSERT_EQ(focusedTag(), MenuScreen::TAG_TIMING);
    press(ENTER);
    ASSERT_TRUE(
        stepUntil([this]() { return dynamic_cast<NewPlay*>(app->getCurrentScreen()) != nullptr; }, 60));
    EXPECT_EQ(static_cast<NewPlay*>(app->getCurrentScreen())->state().gameMode, MODE_TIMING);
}

TEST_F(Keys, ASavedGameIsResumedThroughTheMenusPanelFromTheKeyboard) {
    playWith(oneMove());
    // Taken before the save, as the app that holds this board is thrown away by restart; only the
    // saved game links it to the board compared at the end.
    const std::string board = play->boardToText();
    ASSERT_EQ(closesave::keepGame(), closesave::Outcome::Saved);
    restart();
    auto* menu = MenuScreen::create();
    app->switchScreen(menu);
    step(2);
    press({D, ENTER});  // CLASSIC: its saved game opens the panel
    ASSERT_TRUE(stepUntil([menu]() { return menu->getPanelState() == MenuScreen::PANEL_OPEN; }, 60));
    step(1);
    // The main menu is off while the panel is out: only the panel's buttons take the focus.
    for (const ButtonFocus::Target& t : ButtonFocus::targets(app->getFrontNode()))
        EXPECT_TRUE(t.node->getTag() >= MenuScreen::TAG_PANEL_CLOSE) << t.node->getTag();
    // The panel may open with the focus on another of its buttons, so D is pressed until Resume or
    // New Play has it, four times at most. If it reached New Play, one U goes up to Resume.
    for (int i = 0;
         i < 4 && focusedTag() != MenuScreen::TAG_RESUME && focusedTag() != MenuScreen::TAG_NEW_PLAY; ++i)
        press(D);
    if (focusedTag() == MenuScreen::TAG_NEW_PLAY) press(U);
    ASSERT_EQ(focusedTag(), MenuScreen::TAG_RESUME);
    press(ENTER);
    ASSERT_TRUE(
        stepUntil([this]() { return dynamic_cast<NewPlay*>(app->getCurrentScreen()) != nullptr; }, 60));
    play = static_cast<NewPlay*>(app->getCurrentScreen());
    // The resumed screen plays its opening first; the board is compared once play has begun.
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 500));
    EXPECT_EQ(play->boardToText(), board) << "the game closed with the window";
}

TEST_F(Keys, TheOfferAndTheGameOverDialogAreAnsweredFromTheKeyboard) {
    startWith(STUCK_BOARD);
    step(1);
    // A board without a move puts the game in Waiting, with the offer open, until the player
    // answers.
    ASSERT_EQ(play->state().gameState, NewPlay::Waiting);
    auto* offer = dynamic_cast<Dialog*>(app->dialogs().back());
    ASSERT_NE(offer, nullptr);
    step(30);
    press(R);  // brings the focus, on the first answer
    EXPECT_EQ(focusedTag(), 1) << "Watch";
    press(R);
    EXPECT_EQ(focusedTag(), 3) << "Close";
    press(ENTER);
    EXPECT_EQ(play->state().gameState, NewPlay::Over);

    ASSERT_TRUE(
        stepUntil([this]() { return dynamic_cast<EndGameDialog*>(app->getFrontNode()) != nullptr; }, 400));
    step(30);
    // The dialog opens with its first button focused and needs no key to bring the ring, because
    // the offer before it was answered by key.
    EXPECT_EQ(focusedTag(), EndGameDialog::TAG_MENU);
    press(R);
    EXPECT_EQ(focusedTag(), EndGameDialog::TAG_RESTART);
    press(L);
    EXPECT_EQ(focusedTag(), EndGameDialog::TAG_MENU);
    // Back to Restart before Enter. Level 1 on the same play screen then tells it from Menu, which
    // would have switched screens.
    press(R);
    press(ENTER);
    EXPECT_TRUE(app->dialogs().empty());
    EXPECT_EQ(app->getCurrentScreen(), play) << "Restart, not Menu";
    EXPECT_EQ(play->state().level, 1);
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 300));
    EXPECT_EQ(controls_->mode(), KeyControls::Mode::Board);
}

TEST_F(Keys, AKeyHeldOnAButtonShowsItPressedAndClicksWhenLetGo) {
    app->switchScreen(MenuScreen::create());
    step(2);
    press(D);
    ASSERT_EQ(focusedTag(), MenuScreen::TAG_CLASSIC);
    // A plain pointer, good only while the menu is on screen: it must not be read after KeyUp,
    // whose click replaces that screen.
    auto* classic = static_cast<eng::ImageButton*>(controls_->focus().focused(app->getFrontNode()));
    EventDispatcher& events = eng::Engine::instance().eventDispatcher();
    // Only the first half of a press: the button must show as pressed and yet start nothing until
    // the key comes up.
    events.post(EventDispatcher::Kind::KeyDown, ENTER);
    step(2);
    EXPECT_TRUE(classic->isSelected()) << "held";
    EXPECT_EQ(dynamic_cast<MenuScreen*>(app->getCurrentScreen()) != nullptr, true) << "not clicked yet";
    events.post(EventDispatcher::Kind::KeyUp, ENTER);
    ASSERT_TRUE(
        stepUntil([this]() { return dynamic_cast<NewPlay*>(app->getCurrentScreen()) != nullptr; }, 60));
}

TEST_F(Keys, AWholeGameFromTheMenuAndBackWithTheKeysAlone) {
    app->switchScreen(MenuScreen::create());
    step(2);
    press({D, ENTER});  // the focus comes on CLASSIC, which Enter starts
    ASSERT_TRUE(
        stepUntil([this]() { return dynamic_cast<NewPlay*>(app->getCurrentScreen()) != nullptr; }, 60));
    play = static_cast<NewPlay*>(app->getCurrentScreen());
    ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 500));

    // Moves the hint search finds, made by walking the cursor to the gem,
    // picking it and pressing the arrow toward its partner.
    int moves = 0;
    // Five scoring moves are wanted, and twenty tries bound the loop should swaps fail to score.
    // Each round waits for the board to settle first, since busy gems refuse a pick and a falling
    // board would make the found swap stale.
    for (int tries = 0; moves < 5 && tries < 20; ++tries) {
        ASSERT_TRUE(settle());
        Vec2I a, b;
        ASSERT_TRUE(test::findSwap(*play, a, b));
        // A copy, so the loop bounds stay fixed while the cursor moves. From (3, 3) to (5, 1) that
        // is two U and two L, the other two loops doing nothing. No key is spent on bringing the
        // cursor, as the menu was already worked by key.
        const Vec2I at = controls_->cursor().cell();
        for (int i = at.x; i < a.x; ++i) press(U);
        for (int i = at.x; i > a.x; --i) press(D);
        for (int i = at.y; i < a.y; ++i) press(R);
        for (int i = at.y; i > a.y; --i) press(L);
        ASSERT_EQ(controls_->cursor().cell(), a);
        const int before = app->currentScore;
        press(SPACE);
        ASSERT_EQ(play->state().selectedCell, a);
        // The partner is a direct neighbour, so just one coordinate differs and picks the arrow:
        // from (5, 1) to (5, 2) the rows are equal and the column is greater, which gives R.
        press(b.x > a.x ? U : b.x < a.x ? D : b.y > a.y ? R : L);
        ASSERT_TRUE(settle());
        if (app->currentScore > before) ++moves;
    }
    EXPECT_EQ(moves, 5) << "every move scored";

    // The board runs out of moves: the offer, refused; the game-over dialog, Menu.
    ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
    ASSERT_TRUE(stepUntil([this]() { return dynamic_cast<Dialog*>(app->getFrontNode()) != nullptr; }, 60));
    step(30);
    // One R is enough to reach Close here: the keys have been in use all along, so the focus is
    // already on the first answer.
    press({R, ENTER});
    ASSERT_TRUE(
        stepUntil([this]() { return dynamic_cast<EndGameDialog*>(app->getFrontNode()) != nullptr; }, 400));
    step(30);
    press(ENTER);
    ASSERT_TRUE(
        stepUntil([this]() { return dynamic_cast<MenuScreen*>(app->getCurrentScreen()) != nullptr; }, 100));
    // The play screen has been replaced by the menu, so the fixture's pointer is dropped before
    // anything can use it.
    play = nullptr;
    step(30);
    EXPECT_EQ(focusedTag(), MenuScreen::TAG_CLASSIC) << "the menu built again starts on its first button";
    EXPECT_TRUE(ringShows());
}

TEST_F(Keys, TheCrossPromotionOverTheMenuIsClosedFromTheKeyboard) {
    app->switchScreen(MenuScreen::create());
    step(2);
    // Any picture will do for the promoted game's.
    AdvGameLayer* promo = AdvGameLayer::create(eng::Files::resourceRoot() + desktopart::CURSOR_PICTURE,
                                               "https://example.com/", 0, true);
    ASSERT_NE(promo, nullptr);
    // Without this reference the layer could be gone once it closes, and the getParent check below
    // would read freed memory.
    eng::RefPtr<AdvGameLayer> held(promo);  // it lets go of itself when it closes
    // The count runs on across calls, so the test compares it with its value from before and does
    // not expect zero.
    const int linksBefore = GameHelper::calls().openWeb;
    app->addChild(promo, AdvGameLayer::Z_ORDER);
    step(30);  // its slide
    ASSERT_TRUE(promo->isReady());
    press(D);  // brings the focus, on the download button
    EXPECT_EQ(controls_->focus().focused(promo), promo->getDownloadButton());
    // The arrow is worked out from the layout: a greater world y is higher on the screen, so U is
    // pressed if the close button lies above the download button, and D otherwise.
    press(promo->getCloseButton()->nodeToWorldTransform().apply(eng::Vec2()).y >
                  promo->getDownloadButton()->nodeToWorldTransform().apply(eng::Vec2()).y
              ? U
              : D);
    ASSERT_EQ(controls_->focus().focused(promo), promo->getCloseButton());
    press(ENTER);
    step(2);
    EXPECT_EQ(promo->getParent(), nullptr) << "closed";
    EXPECT_EQ(GameHelper::calls().openWeb, linksBefore) << "the close corner opens no link";
    EXPECT_EQ(focusedTag(), MenuScreen::TAG_CLASSIC) << "the menu has the keys again";
}

// The controller: SDL's events into the engine's gamepads, which the loop
// feeds the same way.
class PadKeys : public Keys {
protected:
    // SDL's event subsystem must be up before the gamepads start, and the base fixture before
    // both. TearDown undoes them in reverse, so no pad is still open when the subsystem quits.
    void SetUp() override {
        Keys::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(pads_.start());
    }
    void TearDown() override {
        pads_.stop();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Keys::TearDown();
    }
    void tapButton(test::VirtualPad& pad, int button) {
        pad.button(button, true);
        // Press and release are pumped separately so that each reaches the engine as its own
        // event; the frames after them then carry the result to the game, as in press.
        test::pumpPads(pads_);
        pad.button(button, false);
        test::pumpPads(pads_);
        step(2);
    }
    // Bound to the engine's dispatcher, the same one the keyboard tests post to, which is how a
    // controller button ends up at the same controls.
    eng::Gamepads pads_{eng::Engine::instance().eventDispatcher()};
};

TEST_F(PadKeys, TheControllersButtonsDoWhatTheKeysDo) {
    playWith(oneMove());
    test::VirtualPad pad;
    test::pumpPads(pads_);
    // The virtual pad is made after the gamepads have started, so it is opened through the event
    // queue and not by a scan at the start.
    ASSERT_EQ(pads_.openCount(), 1u) << "plugged in while the game runs";
    tapButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // brings the cursor
    tapButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(controls_->cursor().cell(), Vec2I(3, 4));
    // The stick moves the cursor too.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    test::pumpPads(pads_);
    // SDL counts up on a stick as negative, so -30000 is nearly full up and adds one to the row.
    // The stick is let go in a pump of its own before the frames run, and the cursor moves a
    // single cell, (3, 4) to (4, 4).
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    test::pumpPads(pads_);
    step(2);
    EXPECT_EQ(controls_->cursor().cell(), Vec2I(4, 4));
    tapButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tapButton(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(play->state().selectedCell, Vec2I(3, 4)) << "A picks";
    tapButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // Read straight after the tap, while the gems are still changing places; after settle this
    // state would be over.
    EXPECT_EQ(play->cellAt({3, 4}).getState(), Swapping) << "and the d-pad swaps";
    ASSERT_TRUE(settle());
    // The panel is opened with Start and closed with B, the controller's counterparts of the back
    // key tested above.
    tapButton(pad, SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_OPEN; }, 60))
        << "Start";
    tapButton(pad, SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_CLOSED; }, 60))
        << "B";
}

}  // namespace
