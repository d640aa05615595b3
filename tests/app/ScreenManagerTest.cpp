// The screen manager: the screen stack, slides, the dialog stack with its dim
// layer, the back key and the per-tick driving of the current screen.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "App/BaseDialog.h"
#include "App/Dialog.h"
#include "Menu/EndGameDialog.h"
#include "Menu/MenuScreen.h"
#include "Play/NewPlay.h"
#include "Play/PlayStateAccess.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

// A dialog with a button menu, so that its controls can be seen switched.
BaseDialog* makeDialog(eng::ButtonMenu** menuOut) {
    // The caller gets the menu as a plain pointer and takes no reference to it, so the pointer is
    // good only while the dialog keeps its child.
    BaseDialog* d = BaseDialog::create();
    eng::ButtonMenu* menu = eng::ButtonMenu::create();
    d->addChild(menu);
    *menuOut = menu;
    return d;
}

// ---- finishing ---------------------------------------------------------------

struct FinishCase {
    const char* name;
    // With 2, a plain screen is pushed first and lies under the one that is finished; with 1,
    // finishing empties the stack.
    int screens;
    bool slides;  // the finished screen went through createAni
};
// googletest finds PrintTo by the argument's namespace, so it has to stay beside the struct.
// Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class FinishTest : public AppTest, public ::testing::WithParamInterface<FinishCase> {};

// The four cases share the checks after the slide branch: whether the layer went at once or after
// a slide, the end state must be the same. Only the checks inside the branch look at the time in
// between.
TEST_P(FinishTest, ShowsTheScreenBelowOrLeavesNothing) {
    const FinishCase& c = GetParam();
    eng::RefPtr<ProbeScreen> lower;
    // In the one-screen cases this stays null, and the later test of lower relies on that.
    if (c.screens == 2) lower = pushProbe(Push::Plain);
    eng::RefPtr<ProbeScreen> top = pushProbe(c.slides ? Push::WithSlides : Push::Plain);
    eng::ButtonMenu* dialogMenu = nullptr;
    BaseDialog* dialog = makeDialog(&dialogMenu);
    dialog->show();
    // Taken before the finish, because getLayer() is expected to return null afterwards and the
    // slide checks still need to find this layer among the manager's children.
    BaseLayer* topLayer = top->getLayer();
    ASSERT_NE(topLayer, nullptr);

    app->finishCurrentScreen();

    if (c.slides) {
        // The layer slides out to the right and only then goes.
        EXPECT_EQ(top->destroyed, 0);
        EXPECT_TRUE(hasChild(app, topLayer));
        if (lower) {
            // The screen below comes back from the left, one screen width of 720 out, while the
            // finished one leaves to the right. Its call count is still the 1 from its first push.
            EXPECT_FLOAT_EQ(lower->getLayer()->getPositionX(), -720.f);
            EXPECT_EQ(lower->layerCreatedCalls, 1) << "the screen below takes input only when its slide ends";
        }
        finishSlides();
        EXPECT_TRUE(app->finishing().empty());
    }
    EXPECT_EQ(top->destroyed, 1);
    EXPECT_EQ(top->getLayer(), nullptr);
    // References waiting in the pool still count. Only after draining does a count of 1 mean that
    // the test's own RefPtr is the last holder.
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(top->referenceCount(), 1) << "the manager let go of the finished screen";

    // Dialogs and the dim layer belong to whoever opened them.
    EXPECT_EQ(app->dialogs().size(), 1u);
    EXPECT_TRUE(hasChild(app, dialog));
    EXPECT_EQ(dimLayerCount(), 1);

    // Read after the slide has ended, so that the comparison at the end covers nothing but the
    // five steps below.
    const int topUpdates = top->updates;
    if (c.screens == 1) {
        EXPECT_TRUE(app->screens().empty());
        EXPECT_EQ(app->getCurrentScreen(), nullptr);
        EXPECT_EQ(screenLayerCount(), 0);
        // Ticks must also pass with an empty stack. That top receives none of them is checked
        // after the branch, for both kinds of case.
        step(5);
    } else {
        EXPECT_EQ(app->getCurrentScreen(), lower.get());
        // One layer from the push and one from coming back: a covered screen loses its layer, so
        // uncovering it cannot reuse the old one.
        EXPECT_EQ(lower->layersBuilt, 2) << "the screen below builds its layer again";
        ASSERT_NE(lower->getLayer(), nullptr);
        EXPECT_TRUE(hasChild(app, lower->getLayer()));
        EXPECT_FLOAT_EQ(lower->getLayer()->getPositionX(), 0.f);
        EXPECT_EQ(lower->layerCreatedCalls, 2);
        EXPECT_EQ(screenLayerCount(), 1);
        const int lowerUpdates = lower->updates;
        step(5);
        // A step here is one frame of 0.02 s, which is long enough for one tick, so five steps
        // mean exactly five more updates.
        EXPECT_EQ(lower->updates, lowerUpdates + 5);
    }
    EXPECT_EQ(top->updates, topUpdates) << "a finished screen is not driven any more";
}

// googletest takes only letters, digits and underscores in these names and wants them unique
// within the suite, which the name field has to respect.
INSTANTIATE_TEST_SUITE_P(Screens, FinishTest,
                         ::testing::Values(FinishCase{"OnlyScreenAtOnce", 1, false},
                                           FinishCase{"OnlyScreenSliding", 1, true},
                                           FinishCase{"TwoScreensAtOnce", 2, false},
                                           FinishCase{"TwoScreensSliding", 2, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---- switching -----------------------------------------------------------------

TEST_F(AppTest, AnimatedSwitchSlidesTheNewLayerInAndTheOldOneOut) {
    eng::RefPtr<ProbeScreen> lower = pushProbe(Push::Plain);
    BaseLayer* lowerLayer = lower->getLayer();
    eng::RefPtr<ProbeScreen> top = pushProbe(Push::Animated);

    // No step has run yet, so this is the starting position. The new layer already counts as the
    // front node, but its screen has not been told that the layer is ready, and its back state
    // reads -1 until the slide is over.
    EXPECT_FLOAT_EQ(top->getLayer()->getPositionX(), -720.f);
    EXPECT_EQ(top->layerCreatedCalls, 0);
    EXPECT_EQ(top->getStateBackPress(), -1);
    EXPECT_EQ(app->getFrontNode(), top->getLayer());

    step(6);  // 0.12 s: both still on their way
    // Both layers move to the right together: the new one from -720 towards 0, the old one from 0
    // outwards. The strict bounds prove that neither has jumped to its end.
    EXPECT_GT(top->getLayer()->getPositionX(), -720.f);
    EXPECT_LT(top->getLayer()->getPositionX(), 0.f);
    EXPECT_GT(lowerLayer->getPositionX(), 0.f);
    EXPECT_TRUE(hasChild(app, lowerLayer));

    finishSlides();
    EXPECT_FLOAT_EQ(top->getLayer()->getPositionX(), 0.f);
    EXPECT_EQ(top->layerCreatedCalls, 1);
    EXPECT_EQ(top->getStateBackPress(), 1);
    EXPECT_TRUE(top->hasTouchListener());
    EXPECT_FALSE(hasChild(app, lowerLayer));
    // Covering ends the layer but not the screen: the layer is destroyed once, the screen itself
    // not at all, and it stays on the stack so that it can build a new layer later.
    EXPECT_EQ(lower->getLayer(), nullptr);
    EXPECT_EQ(lower->layersDestroyed, 1);
    EXPECT_EQ(lower->destroyed, 0) << "a covered screen keeps its state";
    EXPECT_TRUE(app->hiding().empty());
    EXPECT_EQ(app->screens().size(), 2u);
}

// After three steps the lower screen's old layer is still on its way out when the screen becomes
// current again. Both its old layer and a new one could then be on show, so the count of one at
// the end is the point here.
TEST_F(AppTest, FinishingWhileTheScreenBelowStillSlidesOutLeavesItOneLayer) {
    eng::RefPtr<ProbeScreen> lower = pushProbe(Push::Plain);
    eng::RefPtr<ProbeScreen> top = pushProbe(Push::Animated);
    step(3);
    app->finishCurrentScreen();
    finishSlides();

    EXPECT_EQ(app->getCurrentScreen(), lower.get());
    EXPECT_EQ(screenLayerCount(), 1);
    ASSERT_NE(lower->getLayer(), nullptr);
    EXPECT_TRUE(hasChild(app, lower->getLayer()));
    EXPECT_FLOAT_EQ(lower->getLayer()->getPositionX(), 0.f);
    // Both lists have to run empty, since this test starts a slide of each kind and one begins
    // before the other has ended.
    EXPECT_TRUE(app->hiding().empty());
    EXPECT_TRUE(app->finishing().empty());
}

TEST_F(AppTest, AScreenFinishedWhileSlidingInNeverTakesInput) {
    eng::RefPtr<ProbeScreen> lower = pushProbe(Push::Plain);
    eng::RefPtr<ProbeScreen> top = pushProbe(Push::Animated);
    BaseLayer* topLayer = top->getLayer();
    step(3);
    app->finishCurrentScreen();

    // Its slide in would have ended by now; its slide out has not.
    step(11);
    // The 3 steps before the finish and the 11 after it make 0.28 s since the slide in began, but
    // only 0.22 s since the slide out began. The slide time must lie between the two; if it
    // changes, these step counts have to change with it.
    ASSERT_TRUE(hasChild(app, topLayer));
    EXPECT_GT(topLayer->getPositionX(), 0.f) << "the layer heads right, not back to the middle";
    EXPECT_EQ(top->layerCreatedCalls, 0);
    EXPECT_FALSE(top->hasTouchListener());
    EXPECT_FALSE(top->isKeyPadEnabled());

    finishSlides();
    EXPECT_EQ(top->destroyed, 1);
    // Checked once more at the very end, because a late callback from the abandoned slide in could
    // still have arrived during the last steps.
    EXPECT_EQ(top->layerCreatedCalls, 0);
    EXPECT_TRUE(lower->hasTouchListener());
}

// A screen that shows nothing: its layer hook builds no layer.
class BlankScreen : public BaseScreen {
public:
    // The new object is handed to the autorelease pool, so a test that looks at it after the pool
    // has drained must hold it in a RefPtr.
    static BlankScreen* create() { return eng::autoreleased(new BlankScreen()); }
    BaseLayer* onCreateLayer() override { return nullptr; }
    void onDestroy() override {
        // Counted here because the tests need to tell the end of the screen from the loss of a
        // layer, which this screen never has. The base class still does its own part afterwards.
        ++destroyed;
        BaseScreen::onDestroy();
    }
    int destroyed = 0;

protected:
    BlankScreen() = default;
};

// Two covers in a row: the first has no old layer to move out, the second has one. If the first
// left something in hiding(), it would show either in the list at once or in the second slide
// failing to remove the layer of middle.
TEST_F(AppTest, CoveringAScreenWithoutALayerLeavesTheLaterSlidesInStep) {
    eng::RefPtr<BlankScreen> blank(BlankScreen::create());
    app->switchScreen(blank.get());
    eng::RefPtr<ProbeScreen> middle = pushProbe(Push::Animated);
    finishSlides();
    EXPECT_TRUE(app->hiding().empty()) << "nothing of the blank screen was sliding out";

    BaseLayer* middleLayer = middle->getLayer();
    eng::RefPtr<ProbeScreen> top = pushProbe(Push::Animated);
    finishSlides();
    EXPECT_FALSE(hasChild(app, middleLayer)) << "the covered screen's layer went when its slide ended";
    EXPECT_EQ(middle->getLayer(), nullptr);
    EXPECT_EQ(screenLayerCount(), 1);
    EXPECT_TRUE(app->hiding().empty());
}

TEST_F(AppTest, FinishingAScreenWithoutALayerLeavesTheOneSlidingOutAlone) {
    eng::RefPtr<ProbeScreen> lower = pushProbe(Push::Plain);
    eng::RefPtr<BlankScreen> blank(BlankScreen::create());
    // Asks for a slide on finishing, as Push::WithSlides does for the probes, so the blank screen
    // ends at once only because it has no layer to move.
    blank->createAni();
    app->switchScreen(blank.get());
    eng::RefPtr<ProbeScreen> top = pushProbe(Push::WithSlides);
    BaseLayer* topLayer = top->getLayer();

    // The two finishes follow each other without a step between them, so the second happens while
    // the layer of top is still under way. It must end the blank screen and not the one that is
    // waiting for its slide.
    app->finishCurrentScreen();  // the top slides out over the blank screen
    ASSERT_EQ(app->getCurrentScreen(), blank.get());
    app->finishCurrentScreen();  // nothing of the blank screen to slide

    EXPECT_EQ(blank->destroyed, 1) << "a screen with nothing to slide out ends at once";
    EXPECT_EQ(top->destroyed, 0) << "the other screen still slides out";
    EXPECT_TRUE(hasChild(app, topLayer));
    finishSlides();
    EXPECT_EQ(top->destroyed, 1);
    EXPECT_FALSE(hasChild(app, topLayer));
    EXPECT_TRUE(app->finishing().empty());
    // Two finishes take two screens off the stack of three, which leaves the first one pushed.
    EXPECT_EQ(app->getCurrentScreen(), lower.get());
}

TEST_F(AppTest, CurrentScreenIsDrivenEveryTickWithTheTimeThatPassed) {
    eng::RefPtr<ProbeScreen> s = pushProbe();
    step(10);
    EXPECT_EQ(s->updates, 10);
    // Ten steps of 0.02 s add up to 0.2 s. The seconds are a sum of floats, hence the small
    // tolerance.
    EXPECT_NEAR(s->updateSeconds, 0.2f, 1e-4f);

    // Shorter frames: a tick every second frame, with both frames' time.
    step(4, 0.01f);
    // Four frames of 0.01 s give two ticks of 0.02 s each: 10 + 2 = 12 updates and 0.2 + 0.04 =
    // 0.24 s. No time is lost when a frame passes without a tick.
    EXPECT_EQ(s->updates, 12);
    EXPECT_NEAR(s->updateSeconds, 0.24f, 1e-4f);
}

// ---- dialogs -------------------------------------------------------------------

TEST_F(AppTest, DialogOverDialogDisablesOnlyTheLowerOneAndDimsOnce) {
    eng::RefPtr<ProbeScreen> s = pushProbe();
    eng::ButtonMenu *menu1 = nullptr, *menu2 = nullptr;
    BaseDialog* d1 = makeDialog(&menu1);
    BaseDialog* d2 = makeDialog(&menu2);

    // The first dialog takes all three inputs from the screen: the menu, touch and keys. They come
    // back only when the last dialog has gone.
    d1->show();
    EXPECT_FALSE(s->menu->isEnabled());
    EXPECT_FALSE(s->hasTouchListener());
    EXPECT_FALSE(s->isKeyPadEnabled());
    EXPECT_EQ(dimLayerCount(), 1);

    d2->show();
    // Opening a second dialog does to the first what the first did to the screen. The dim layer is
    // shared, so its count stays at one however many dialogs are open.
    EXPECT_FALSE(menu1->isEnabled());
    EXPECT_FALSE(d1->isKeyHandlingOn());
    EXPECT_TRUE(menu2->isEnabled());
    EXPECT_TRUE(d2->isKeyHandlingOn());
    EXPECT_EQ(dimLayerCount(), 1);
    EXPECT_EQ(app->getFrontNode(), d2);

    // Closing the upper dialog gives control back one level only: the first dialog works again,
    // while the screen under it stays switched off.
    d2->dismiss();
    EXPECT_TRUE(menu1->isEnabled());
    EXPECT_TRUE(d1->isKeyHandlingOn());
    EXPECT_EQ(app->getFrontNode(), d1);
    EXPECT_EQ(dimLayerCount(), 1) << "one dialog is still open";
    EXPECT_FALSE(s->menu->isEnabled());

    d1->dismiss();
    EXPECT_EQ(dimLayerCount(), 0);
    EXPECT_TRUE(s->menu->isEnabled());
    EXPECT_TRUE(s->hasTouchListener());
    EXPECT_TRUE(s->isKeyPadEnabled());
    EXPECT_EQ(app->getFrontNode(), s->getLayer());
    EXPECT_TRUE(app->dialogs().empty());
}

TEST_F(AppTest, RemovingADialogUnderAnotherLeavesFrontAndControlsAlone) {
    eng::RefPtr<ProbeScreen> s = pushProbe();
    eng::ButtonMenu *menu1 = nullptr, *menu2 = nullptr;
    // Held by a RefPtr because it is inspected after its dismissal. The second dialog stays open
    // to the end, so the manager's reference is enough for it.
    eng::RefPtr<BaseDialog> d1(makeDialog(&menu1));
    BaseDialog* d2 = makeDialog(&menu2);
    d1->show();
    d2->show();

    // The dismissed dialog is not the front one, so nothing may be handed back: the second dialog
    // keeps front and keys, the screen stays disabled and the dim layer remains.
    d1->dismiss();
    ASSERT_EQ(app->dialogs().size(), 1u);
    EXPECT_EQ(app->dialogs().back(), d2);
    EXPECT_FALSE(hasChild(app, d1.get()));
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(d1->referenceCount(), 1) << "the manager let go of it";
    EXPECT_EQ(app->getFrontNode(), d2);
    EXPECT_TRUE(menu2->isEnabled());
    EXPECT_TRUE(d2->isKeyHandlingOn());
    EXPECT_FALSE(s->menu->isEnabled());
    EXPECT_EQ(dimLayerCount(), 1);

    // Dismissed twice: nothing more happens.
    d1->dismiss();
    // The second call finds the dialog no longer in the list. It must not take the remaining one
    // off instead.
    EXPECT_EQ(app->dialogs().size(), 1u);
}

TEST_F(AppTest, DialogOpenedDuringASlideIsOverruledWhenTheSlideEnds) {
    eng::RefPtr<ProbeScreen> lower = pushProbe();
    eng::RefPtr<ProbeScreen> top = pushProbe(Push::Animated);
    step(2);
    eng::ButtonMenu* menu = nullptr;
    makeDialog(&menu)->show();

    // The dialog switches off the screen that is sliding in, although that slide has not yet
    // turned its touch and keys on. The checks after the slide show which of the two has the last
    // word.
    EXPECT_FALSE(top->menu->isEnabled());
    EXPECT_FALSE(top->hasTouchListener());
    EXPECT_FALSE(top->isKeyPadEnabled());

    finishSlides();
    // The end of the slide turns touch and keys on again, dialog or not.
    EXPECT_TRUE(top->hasTouchListener());
    EXPECT_TRUE(top->isKeyPadEnabled());
    EXPECT_FALSE(top->menu->isEnabled()) << "the menus stay as the dialog left them";
    EXPECT_EQ(app->dialogs().size(), 1u);
}

// ---- pending control -----------------------------------------------------------

struct PendingCase {
    const char* name;
    // Chooses between enableControl() and disableControl(), both called before the screen has a
    // layer.
    bool enable;
};
void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class PendingControlTest : public AppTest, public ::testing::WithParamInterface<PendingCase> {};

// A request made without a layer cannot take effect, so the screen remembers it: 1 for enable, 2
// for disable, 0 for none. setLayer() then applies the request to the menu, touch and keys and
// clears it.
TEST_P(PendingControlTest, AppliesToTheNextLayer) {
    const bool enable = GetParam().enable;
    eng::RefPtr<ProbeScreen> s(ProbeScreen::create());
    if (enable)
        s->enableControl();
    else
        s->disableControl();
    EXPECT_EQ(s->getPendingControl(), enable ? 1 : 2);
    EXPECT_FALSE(s->hasTouchListener());
    EXPECT_FALSE(s->isKeyPadEnabled());

    BaseLayer* layer = s->onCreateLayer();
    // Set to the opposite of the request, so that the state seen afterwards can only come from
    // setLayer() and not from the menu's default.
    s->menu->setEnabled(!enable);
    app->addChild(layer);
    s->setLayer(layer);

    EXPECT_EQ(s->getPendingControl(), 0);
    EXPECT_EQ(s->menu->isEnabled(), enable);
    EXPECT_EQ(s->hasTouchListener(), enable);
    EXPECT_EQ(s->isKeyPadEnabled(), enable);
    // The test added this layer itself, past the screen stack, so it also takes it off itself.
    app->removeChild(layer, true);
}

INSTANTIATE_TEST_SUITE_P(Requests, PendingControlTest,
                         ::testing::Values(PendingCase{"Enable", true}, PendingCase{"Disable", false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---- the back key --------------------------------------------------------------

enum class Shown { Nothing, BaseDialog, EndGameDialog, Dialog, DialogNotCancellable };

struct BackCase {
    const char* name;
    Shown shown;
    int screens;
    // The top screen is then pushed with a slide and the key comes before any step has run.
    bool topStillSliding;
    int key;
    // Expected stack sizes after the key. Taken together they tell whether the key closed a
    // dialog, finished a screen or did nothing.
    size_t dialogsAfter;
    size_t screensAfter;
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackKeyTest : public AppTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, ClosesOnlyWhatMayBeClosed) {
    const BackCase& c = GetParam();
    eng::RefPtr<ProbeScreen> lower;
    if (c.screens == 2) lower = pushProbe();
    eng::RefPtr<ProbeScreen> top = pushProbe(c.topStillSliding ? Push::Animated : Push::Plain);

    int callbacks = 0;
    // Every button that takes a callback gets this one, so a single counter shows if the key was
    // mistaken for a press on any of them.
    auto count = [&callbacks](eng::Ref*) { ++callbacks; };
    switch (c.shown) {
        case Shown::Nothing:
            break;
        case Shown::BaseDialog:
            BaseDialog::create()->show();
            break;
        case Shown::EndGameDialog:
            EndGameDialog::create(0, 10, count)->show();
            break;
        case Shown::Dialog:
        case Shown::DialogNotCancellable: {
            Dialog* d = Dialog::create("Leave?", "Yes", count, "No", count);
            // The two message box cases differ in this flag alone.
            d->setCancelAble(c.shown == Shown::Dialog);
            d->show();
            break;
        }
    }

    releaseKey(c.key);
    EXPECT_EQ(app->dialogs().size(), c.dialogsAfter);
    // The dialog cases all start with two screens, where the key could finish the top one. That
    // both remain shows that a dialog uses up the key, even when it refuses to close.
    EXPECT_EQ(app->screens().size(), c.screensAfter);
    EXPECT_EQ(callbacks, 0) << "the back key runs no button's callback";
    if (c.dialogsAfter == 0) {
        EXPECT_EQ(dimLayerCount(), 0);
    }
}

// The columns after the dialog kind are the screens at the start, whether the top one slides, the
// key, and the dialogs and screens left. TopScreenFinishes goes from 2 screens to 1, while
// OneScreenStays keeps its only one. Backspace finishes a screen as the back key does, but leaves
// a message box open.
INSTANTIATE_TEST_SUITE_P(
    Keys, BackKeyTest,
    ::testing::Values(BackCase{"OneScreenStays", Shown::Nothing, 1, false, eng::KEY_BACK, 0, 1},
                      BackCase{"TopScreenFinishes", Shown::Nothing, 2, false, eng::KEY_BACK, 0, 1},
                      BackCase{"BackspaceFinishesToo", Shown::Nothing, 2, false, eng::KEY_BACKSPACE, 0, 1},
                      BackCase{"SlidingScreenStays", Shown::Nothing, 2, true, eng::KEY_BACK, 0, 2},
                      BackCase{"CancellableDialogCloses", Shown::BaseDialog, 2, false, eng::KEY_BACK, 0, 2},
                      BackCase{"GameOverDialogStays", Shown::EndGameDialog, 2, false, eng::KEY_BACK, 1, 2},
                      BackCase{"MessageBoxCloses", Shown::Dialog, 2, false, eng::KEY_BACK, 0, 2},
                      BackCase{"MessageBoxIgnoresBackspace", Shown::Dialog, 2, false, eng::KEY_BACKSPACE, 1,
                               2},
                      BackCase{"NotCancellableMessageBoxStays", Shown::DialogNotCancellable, 2, false,
                               eng::KEY_BACK, 1, 2}),
    [](const auto& tp) { return std::string(tp.param.name); });

// ---- a screen on its way out ---------------------------------------------------

// A big button in the middle of a probe's layer; its click runs `onClick`.
void addButton(ProbeScreen* s, std::function<void()> onClick) {
    eng::Node* face = eng::Node::create();
    face->setContentSize(eng::Size(400.f, 400.f));
    // The inner lambda keeps its own copy of onClick, so the button can run it long after this
    // function has returned.
    eng::ImageButton* b = eng::ImageButton::create(face, nullptr, [onClick](eng::Ref*) { onClick(); });
    // The button reaches 200 to each side of x = 360. While its layer has moved less than that to
    // the right, a second tap on the same spot would still hit it, which is what the double tap
    // test needs.
    b->setPosition(eng::Vec2(360.f, 600.f));
    s->menu->addChild(b);
}

// Finishing takes the screen off the stack; Covered leaves it there under a new one.
enum class Leaves { Finishing, Covered };

struct LeaveCase {
    const char* name;
    Leaves how;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeavingScreenTest : public AppTest, public ::testing::WithParamInterface<LeaveCase> {};

// The second tap of a double tap lands while the screen slides out: it must
// reach nothing of that screen, or a finish button would finish the screen
// below and a "new game" button would push a second game.
TEST_P(LeavingScreenTest, TakesNoInputFromTheMomentItStartsToLeave) {
    const LeaveCase& c = GetParam();
    eng::RefPtr<ProbeScreen> lower = pushProbe(Push::Plain);
    eng::RefPtr<ProbeScreen> top = pushProbe(Push::WithSlides);
    // Holds the screens made inside the click. A second click that got through would show as a
    // second entry.
    std::vector<eng::RefPtr<ProbeScreen>> pushed;
    int clicks = 0;
    // Captured by reference on purpose: a copied RefPtr to top inside a button of top would make
    // the screen keep itself alive. The locals outlive every tap in this test.
    addButton(top.get(), [&] {
        ++clicks;
        if (c.how == Leaves::Finishing) {
            top->finish();
        } else {
            pushed.emplace_back(ProbeScreen::create());
            app->switchScreenWithAni(pushed.back().get());
        }
    });
    BaseLayer* topLayer = top->getLayer();
    const eng::Vec2 button(360.f, 600.f);

    tap(button);
    ASSERT_EQ(clicks, 1);
    ASSERT_TRUE(hasChild(app, topLayer)) << "the layer is still sliding out";
    // No step lies between the tap and these checks. Input has to be off from the click itself,
    // not from the first frame of the slide.
    EXPECT_FALSE(top->menu->isEnabled());
    EXPECT_FALSE(top->hasTouchListener());
    EXPECT_FALSE(top->isKeyPadEnabled());

    step(2);
    tap(button);
    EXPECT_EQ(clicks, 1) << "the second tap reached the leaving screen";
    finishSlides();

    if (c.how == Leaves::Finishing) {
        EXPECT_EQ(app->getCurrentScreen(), lower.get());
        EXPECT_EQ(app->screens().size(), 1u);
        EXPECT_EQ(lower->destroyed, 0) << "the screen below was not finished";
        EXPECT_EQ(top->destroyed, 1);
    } else {
        EXPECT_EQ(pushed.size(), 1u);
        // lower, top and the one pushed screen; a second click would have made it four.
        EXPECT_EQ(app->screens().size(), 3u);
        // Uncovered later, the screen builds a layer that takes input again.
        app->finishCurrentScreen();
        finishSlides();
        ASSERT_EQ(app->getCurrentScreen(), top.get());
        EXPECT_TRUE(top->menu->isEnabled());
        EXPECT_TRUE(top->hasTouchListener());
        EXPECT_TRUE(top->isKeyPadEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingScreenTest,
                         ::testing::Values(LeaveCase{"Finishing", Leaves::Finishing},
                                           LeaveCase{"Covered", Leaves::Covered}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(AppTest, AScreenCoveredWhileSlidingInNeverTakesInput) {
    eng::RefPtr<ProbeScreen> lower = pushProbe(Push::Plain);
    eng::RefPtr<ProbeScreen> middle = pushProbe(Push::Animated);
    step(3);
    eng::RefPtr<ProbeScreen> top = pushProbe(Push::Animated);

    // The middle screen's slide in would have ended by now.
    step(11);
    // The slide of middle began 3 + 11 = 14 steps ago, which is 0.28 s, yet its layer was never
    // reported ready, because covering it cancelled that.
    EXPECT_EQ(middle->layerCreatedCalls, 0);
    EXPECT_FALSE(middle->hasTouchListener());
    EXPECT_FALSE(middle->isKeyPadEnabled());
    finishSlides();
    EXPECT_EQ(middle->getLayer(), nullptr);
    EXPECT_TRUE(top->hasTouchListener());
    EXPECT_EQ(screenLayerCount(), 1);
}

// The real menu and game, driven by taps in design coordinates.
class MenuAndGameTest : public AppTest {
protected:
    // The menu as the splash hands over to it: at once, sliding out later.
    eng::RefPtr<MenuScreen> showMenu() {
        eng::RefPtr<MenuScreen> menu(MenuScreen::create());
        // Comes before the switch and affects only the way out: switchScreen() still shows the
        // menu at once.
        menu->createAni();
        app->switchScreen(menu.get());
        return menu;
    }
    // The second tap lands 0.06 s after the first, well inside the slide.
    void doubleTap(const eng::Vec2& p) {
        tap(p);
        step(3);
        tap(p);
    }
};

TEST_F(MenuAndGameTest, DoubleTapOnClassicStartsOneGame) {
    eng::RefPtr<MenuScreen> menu = showMenu();
    doubleTap(eng::Vec2(360.f, 740.f));
    finishSlides();
    // The menu and one game. Had the second tap reached the menu again, there would be three.
    EXPECT_EQ(app->screens().size(), 2u);
    EXPECT_NE(dynamic_cast<NewPlay*>(app->getCurrentScreen()), nullptr);
    EXPECT_EQ(screenLayerCount(), 1);
}

TEST_F(MenuAndGameTest, DoubleTapOnMenuAfterGameOverKeepsTheMenu) {
    eng::RefPtr<MenuScreen> menu = showMenu();
    tap(eng::Vec2(360.f, 740.f));
    // The game is the current screen as soon as the button is clicked, without waiting for the
    // slide.
    auto* play = dynamic_cast<NewPlay*>(app->getCurrentScreen());
    ASSERT_NE(play, nullptr);
    // The raw pointer is used again in the wait below, so the test keeps a reference of its own.
    eng::RefPtr<NewPlay> hold(play);
    ASSERT_TRUE(stepUntil([play] { return play->state().gameState == NewPlay::Playing; }, 500));
    // No move left and the offer already used: the game is over.
    ASSERT_TRUE(play->setBoardFromText(
        {"YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG"}));
    // Set before the next step, so the game sees the full board and the used offer together. No
    // swap can line up three: a row repeats a colour only every fourth cell, and the first column
    // alternates Y and R with O or G beside the gaps.
    PlayStateAccess::of(*play).plusPlayUsed = true;
    ASSERT_TRUE(
        stepUntil([this] { return dynamic_cast<EndGameDialog*>(app->getFrontNode()) != nullptr; }, 500));

    doubleTap(eng::Vec2(217.f, 450.f));  // the dialog's "Menu"
    finishSlides();
    // Compared with the very object shown at the start: the menu was uncovered again, not created
    // anew.
    EXPECT_EQ(app->getCurrentScreen(), menu.get());
    EXPECT_EQ(app->screens().size(), 1u);
    EXPECT_TRUE(app->dialogs().empty());
    EXPECT_TRUE(menu->hasTouchListener());
    EXPECT_EQ(screenLayerCount(), 1);
}

// ---- counted objects -----------------------------------------------------------

TEST_F(AppTest, ScreensDialogsAndSlidesLeaveNoObjectBehind) {
    // Runs through the awkward orders on purpose: dialogs opened during slides, a finish while
    // another layer is leaving, and a clear in the middle of a slide. Each run has to end with the
    // stacks empty so that a second one can start the same way.
    auto session = [this] {
        eng::RefPtr<ProbeScreen> lower = pushProbe(Push::Plain);
        eng::RefPtr<ProbeScreen> middle = pushProbe(Push::Animated);
        step(2);
        eng::ButtonMenu* menu = nullptr;
        makeDialog(&menu)->show();
        eng::RefPtr<ProbeScreen> top = pushProbe(Push::Animated);
        makeDialog(&menu)->show();
        step(4);
        app->finishCurrentScreen();  // while the middle one still slides out
        // front() is the dialog shown first, so this one is removed from under the other.
        app->dialogs().front()->dismiss();
        finishSlides();
        // The returned reference is dropped at once, so from here on the test does not keep the
        // screen alive.
        pushProbe(Push::WithSlides);
        app->finishCurrentScreen();
        pushProbe(Push::Animated);
        step(1);
        app->clearAll();  // with a slide still under way
        // Gives anything the cut-off slide may have left scheduled a chance to run after the
        // clear.
        step(2);
    };
    session();  // anything made once for the whole run is made now
    eng::AutoreleasePool::instance().drain();
    const int64_t before = eng::Ref::liveCount();
    session();
    eng::AutoreleasePool::instance().drain();
    // The count covers all engine objects alive, so only the difference between two equal sessions
    // says anything. One forgotten screen, layer or dialog makes it larger.
    EXPECT_EQ(eng::Ref::liveCount(), before);
}

}  // namespace
}  // namespace apptest
