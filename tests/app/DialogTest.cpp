// The message box: where its buttons go, what a touch or a key does to it,
// and that a button's callback runs before the box closes.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "App/Dialog.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

// Drives message boxes through the engine's event dispatcher and checks their layout, their
// answers and when they close. The three numbers are the tags under which a box files its buttons
// in its menu and the matching captions among its own children, so a test can find either by tag.
// Placement is checked on a box that is not shown; the touch and key tests first put a probe
// screen on, show a box over it, send one event and then look at the manager's list of open
// dialogs. BOX_ORIGIN turns a position inside the box into a screen position for taps.
constexpr int POSITIVE = 1;
constexpr int NEUTRAL = 2;
constexpr int NEGATIVE = 3;

// The box's own origin on the screen: (360 - 676/2, 600 - 638/2).
const eng::Vec2 BOX_ORIGIN(22.f, 281.f);

// A box without the two buttons that Dialog::create adds.
class BareDialog : public Dialog {
public:
    static BareDialog* create() {
        auto* d = new BareDialog();
        d->init("Message");
        return eng::autoreleased(d);
    }
};

// Where one button is expected, in the box's own coordinates and not the screen's.
struct Placed {
    int tag;
    float x, y;
};

struct PlaceCase {
    const char* name;
    std::vector<int> adds;  // tags, in the order the buttons are added
    std::vector<Placed> buttons;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class DialogPlacementTest : public AppTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(DialogPlacementTest, ButtonsAndCaptionsSitWhereTheyShould) {
    const PlaceCase& c = GetParam();
    // The box is not shown here, so this reference is what keeps it alive through the checks.
    eng::RefPtr<Dialog> box(BareDialog::create());
    for (int tag : c.adds) {
        if (tag == POSITIVE) box->setpositiveBT("OK", nullptr);
        if (tag == NEGATIVE) box->setNegativeBT("Cancel", nullptr);
        if (tag == NEUTRAL) box->setNaturalBT("Later", nullptr);
    }

    // The count catches a button added twice, which looking up by tag would miss.
    EXPECT_EQ(box->getButtonMenu()->getChildrenCount(), c.buttons.size());
    for (const Placed& p : c.buttons) {
        SCOPED_TRACE(p.tag);
        eng::Node* button = box->getButtonMenu()->getChildByTag(p.tag);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->getPositionX(), p.x);
        EXPECT_FLOAT_EQ(button->getPositionY(), p.y);
        // The caption is a child of the box and not of the menu, though it bears the button's tag.
        // It sits 5 above the button's position: 180 over 175, or 85 over 80 for the neutral one.
        auto* caption = dynamic_cast<eng::Label*>(box->getChildByTag(p.tag));
        ASSERT_NE(caption, nullptr);
        EXPECT_FLOAT_EQ(caption->getPositionX(), p.x);
        EXPECT_FLOAT_EQ(caption->getPositionY(), p.tag == NEUTRAL ? 85.f : 180.f);
        EXPECT_EQ(caption->getLocalZOrder(), 1);
    }
}

// A box is 676 wide, so a button alone in the upper row sits at 338, the middle. With both
// positive and negative present they stand 138 to either side, at 200 and 476, whichever was added
// first; the earlier one has to move when the second comes. The neutral button has a row of its
// own at 80 and moves neither. Adding the same kind again leaves one button.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DialogPlacementTest,
    ::testing::Values(PlaceCase{"PositiveAlone", {POSITIVE}, {{POSITIVE, 338.f, 175.f}}},
                      PlaceCase{"NegativeAlone", {NEGATIVE}, {{NEGATIVE, 338.f, 175.f}}},
                      PlaceCase{"NegativeAfterPositive",
                                {POSITIVE, NEGATIVE},
                                {{POSITIVE, 200.f, 175.f}, {NEGATIVE, 476.f, 175.f}}},
                      PlaceCase{"PositiveAfterNegative",
                                {NEGATIVE, POSITIVE},
                                {{POSITIVE, 200.f, 175.f}, {NEGATIVE, 476.f, 175.f}}},
                      PlaceCase{"AllThree",
                                {POSITIVE, NEGATIVE, NEUTRAL},
                                {{POSITIVE, 200.f, 175.f}, {NEGATIVE, 476.f, 175.f}, {NEUTRAL, 338.f, 80.f}}},
                      PlaceCase{"EachOnlyOnce",
                                {POSITIVE, POSITIVE, NEUTRAL, NEUTRAL},
                                {{POSITIVE, 338.f, 175.f}, {NEUTRAL, 338.f, 80.f}}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(AppTest, MessageBoxIsCentredOnTheScreen) {
    Dialog* d = Dialog::create("Leave the game?", "Yes", nullptr, "No", nullptr);
    EXPECT_EQ(d->getContentSize(), eng::Size(676.f, 638.f));
    EXPECT_EQ(d->getPosition(), BOX_ORIGIN);
    EXPECT_EQ(d->getMessageLabel()->getString(), "Leave the game?");
    EXPECT_TRUE(d->isCancelAble());
    EXPECT_TRUE(d->isBackCancel());
}

TEST_F(AppTest, ADialogButtonSwellsWhileHeldAndAnswersWhenLetGo) {
    eng::RefPtr<ProbeScreen> s = pushProbe();
    int answers = 0;
    Dialog* d = Dialog::create(
        "Leave the game?", "Yes", [&](eng::Ref*) { ++answers; }, "No", nullptr);
    d->show();
    auto* yes = dynamic_cast<eng::ImageButton*>(d->getButtonMenu()->getChildByTag(POSITIVE));
    ASSERT_NE(yes, nullptr);
    auto* face = dynamic_cast<eng::Sprite*>(yes->getNormalImage());
    auto* held = dynamic_cast<eng::Sprite*>(yes->getSelectedImage());
    ASSERT_NE(face, nullptr);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(face->getTexture(), nullptr);
    EXPECT_FALSE(held->isVisible());

    // Held: the same picture, a little larger, in place of the face.
    const eng::Vec2 at = BOX_ORIGIN + yes->getPosition();
    eng::EventDispatcher& events = eng::Engine::instance().eventDispatcher();
    events.dispatchTouchBegan(0, at);
    EXPECT_TRUE(held->isVisible());
    EXPECT_FALSE(face->isVisible());
    // The held picture shares the face's texture and is scaled from the face's own scale, so a
    // face that is already scaled still grows by a twentieth.
    EXPECT_EQ(held->getTexture(), face->getTexture());
    EXPECT_FLOAT_EQ(held->getScaleX(), 1.05f * face->getScaleX());
    EXPECT_FLOAT_EQ(held->getScaleY(), 1.05f * face->getScaleY());
    // Pressing alone must not answer; the callback belongs to the release.
    EXPECT_EQ(answers, 0);

    events.dispatchTouchEnded(0, at);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(app->dialogs().empty());
}

// ---- touches -----------------------------------------------------------------

struct TouchCase {
    const char* name;
    bool cancellable;
    eng::Vec2 at;  // design space
    bool closes;
    int positiveCalls, negativeCalls;
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class DialogTouchTest : public AppTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(DialogTouchTest, ClosesOnlyFromOutsideOrThroughAButton) {
    const TouchCase& c = GetParam();
    eng::RefPtr<ProbeScreen> s = pushProbe();
    int positive = 0, negative = 0;
    bool shownDuringCallback = false;
    // Declared ahead of the callbacks because openNow captures it by reference. It is still null
    // while the box is being built and is set well before the tap can run a callback.
    Dialog* d = nullptr;
    auto openNow = [&]() {
        // Compares pointers without following them, so it would be harmless even for a box that
        // has gone.
        for (BaseDialog* open : app->dialogs())
            if (open == d) return true;
        return false;
    };
    d = Dialog::create(
        "Leave the game?", "Yes",
        [&](eng::Ref*) {
            ++positive;
            shownDuringCallback = openNow();
        },
        "No",
        [&](eng::Ref*) {
            ++negative;
            shownDuringCallback = openNow();
        });
    d->setCancelAble(c.cancellable);
    d->show();

    tap(c.at);

    // Checked both ways: a box that should stay open must still be listed.
    EXPECT_EQ(app->dialogs().empty(), c.closes);
    EXPECT_EQ(positive, c.positiveCalls);
    EXPECT_EQ(negative, c.negativeCalls);
    // With no callback run the flag is still at its initial false and says nothing, so it is
    // looked at only after one.
    if (positive + negative > 0) {
        EXPECT_TRUE(shownDuringCallback) << "the callback runs before the box closes";
    }
    if (c.closes) {
        EXPECT_TRUE(s->hasTouchListener()) << "the screen below takes touches again";
    }
}

// The box covers x from 22 to 698 and y from 281 to 919. So (10, 100) is outside, while (360, 850)
// is inside at (338, 569), far above the buttons. The positive button's centre lands on the screen
// at (222, 456). The negative button is tried on a box that cannot be cancelled, to show that a
// button closes that one too.
INSTANTIATE_TEST_SUITE_P(
    Touches, DialogTouchTest,
    ::testing::Values(
        TouchCase{"OutsideClosesACancellableBox", true, {10.f, 100.f}, true, 0, 0},
        TouchCase{"OutsideLeavesAFixedBox", false, {10.f, 100.f}, false, 0, 0},
        TouchCase{"InsideAwayFromTheButtons", true, {360.f, 850.f}, false, 0, 0},
        TouchCase{"OnThePositiveButton", true, BOX_ORIGIN + eng::Vec2(200.f, 175.f), true, 1, 0},
        TouchCase{"OnTheNegativeButton", false, BOX_ORIGIN + eng::Vec2(476.f, 175.f), true, 0, 1}),
    [](const auto& tp) { return std::string(tp.param.name); });

// ---- keys --------------------------------------------------------------------

struct KeyCase {
    const char* name;
    bool cancellable;
    int key;
    bool closes;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class DialogKeyTest : public AppTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeyTest, BackClosesACancellableBoxWithoutACallback) {
    const KeyCase& c = GetParam();
    eng::RefPtr<ProbeScreen> s = pushProbe();
    int calls = 0;
    // Both buttons share the counter, so a key taken for either answer would show.
    auto count = [&calls](eng::Ref*) { ++calls; };
    Dialog* d = Dialog::create("Leave the game?", "Yes", count, "No", count);
    d->setCancelAble(c.cancellable);
    d->show();

    releaseKey(c.key);

    EXPECT_EQ(app->dialogs().empty(), c.closes);
    EXPECT_EQ(calls, 0);
    // The key must stop at the box: the probe screen below is still there, whether the box closed
    // or not.
    EXPECT_EQ(app->screens().size(), 1u);
}

// Backspace is a key of its own and does not stand in for back. A fixed box ignores back and stays
// open.
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeyTest,
                         ::testing::Values(KeyCase{"BackOnCancellable", true, eng::KEY_BACK, true},
                                           KeyCase{"BackspaceOnCancellable", true, eng::KEY_BACKSPACE, false},
                                           KeyCase{"BackOnFixed", false, eng::KEY_BACK, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace apptest
