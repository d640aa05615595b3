// When a button in a menu clicks, when it shows its pressed face, and when
// the menu keeps its hands off a touch.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/ImageButton.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::ButtonMenu;
using eng::ImageButton;
using eng::Vec2;

namespace {

const Vec2 ON_A(200.f, 300.f);  // button A covers (150..250, 275..325)
// Button B covers (150..250, 475..525), which leaves a gap of 150 above A, so no point can hit
// both.
const Vec2 ON_B(200.f, 500.f);
const Vec2 AWAY(600.f, 900.f);

class MenuTest : public test::HeadlessTest {
public:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Comes after the base set-up because build() adds the menu to the running scene.
        build();
    }
    // Two buttons, A below B, in a menu on the running scene.
    void build() {
        // One test calls build() again for each case, so the counters start over together with the
        // buttons.
        clicksA = clicksB = 0;
        a = ImageButton::create(test::sizedNode(100, 50), test::sizedNode(100, 50),
                                [this](eng::Ref*) { ++clicksA; });
        b = ImageButton::create(test::sizedNode(100, 50), test::sizedNode(100, 50),
                                [this](eng::Ref*) { ++clicksB; });
        a->setPosition(ON_A);
        b->setPosition(ON_B);
        menu = ButtonMenu::create({a, b});
        test::scene()->addChild(menu);
    }
    eng::EventDispatcher& events() { return eng::Engine::instance().eventDispatcher(); }
    // All three helpers use touch id 0, so the dispatcher sees one and the same finger from began
    // to ended.
    void began(const Vec2& p) { events().dispatchTouchBegan(0, p); }
    void moved(const Vec2& p) { events().dispatchTouchMoved(0, p); }
    void ended(const Vec2& p) { events().dispatchTouchEnded(0, p); }
    void tap(const Vec2& p) {
        began(p);
        ended(p);
    }
    bool pressedShown(const ImageButton* btn) const {
        // Both faces are checked, because showing the pressed one over a still visible normal one
        // would be wrong too.
        return btn->getSelectedImage()->isVisible() && !btn->getNormalImage()->isVisible();
    }

    ImageButton* a = nullptr;  // not owned: children of the menu
    ImageButton* b = nullptr;
    ButtonMenu* menu = nullptr;  // not owned: the scene holds it
    int clicksA = 0, clicksB = 0;
};

TEST_F(MenuTest, ClicksOnlyWhenTheTouchBeginsAndEndsOnTheSameButton) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // began, moved..., ended
        int a, b;
    } cases[] = {
        {"tap", {ON_A, ON_A}, 1, 0},
        {"small wobble stays on it", {ON_A, ON_A + Vec2(30.f, 15.f), ON_A - Vec2(40.f, 20.f)}, 1, 0},
        {"ended elsewhere", {ON_A, AWAY}, 0, 0},
        {"slid off and back", {ON_A, AWAY, ON_A}, 1, 0},
        {"began elsewhere", {AWAY, ON_A}, 0, 0},
        {"began on A, ended on B", {ON_A, ON_B}, 0, 0},
        {"edge of the button", {Vec2(250.f, 325.f), Vec2(250.f, 325.f)}, 1, 0},
        {"just outside", {Vec2(251.f, 300.f), Vec2(251.f, 300.f)}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicksA = clicksB = 0;
        began(c.path.front());
        // The first point begins the touch, the last ends it and those between are moves. A path
        // of two points has no move at all, so in "ended elsewhere" the end position alone must
        // prevent the click.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) moved(c.path[i]);
        ended(c.path.back());
        EXPECT_EQ(clicksA, c.a);
        EXPECT_EQ(clicksB, c.b);
        // Whatever the outcome, the button must not stay pressed once the finger is up.
        EXPECT_FALSE(a->isSelected());
    }
}

TEST_F(MenuTest, PressedFaceShowsOnlyWhileTheFingerIsOnTheButton) {
    began(ON_A);
    EXPECT_TRUE(pressedShown(a));
    EXPECT_FALSE(pressedShown(b));
    moved(AWAY);
    EXPECT_FALSE(pressedShown(a));
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    moved(ON_A);
    EXPECT_TRUE(pressedShown(a));
    moved(ON_B);
    EXPECT_FALSE(pressedShown(b)) << "only the button the touch began on is tracked";
    // The last move was over B, so the pressed face is already off here. Lifting over A must not
    // leave it showing.
    ended(ON_A);
    EXPECT_FALSE(pressedShown(a));
    EXPECT_TRUE(a->getNormalImage()->isVisible());
}

TEST_F(MenuTest, DisabledMenuLeavesTheTouchToWhatLiesBelow) {
    int below = 0;
    eng::TouchListener* l = eng::TouchListener::create();
    l->onTouchBegan = [&below](eng::Touch*, eng::Event*) {
        ++below;
        // Returning true claims the touch, as a real control behind the menu would.
        return true;
    };
    // Tied to the scene node, which lies behind its child, the menu, so this listener gets only
    // what the menu lets through.
    events().addTouchListener(l, test::scene());

    tap(ON_A);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(below, 0) << "an enabled menu swallows the touch it takes";

    menu->setEnabled(false);
    // Began and ended are sent apart, not as a tap, so that the face can be checked while the
    // finger is down.
    began(ON_A);
    EXPECT_FALSE(pressedShown(a));
    ended(ON_A);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(below, 1);

    menu->setEnabled(true);
    tap(ON_A);
    EXPECT_EQ(clicksA, 2);
}

TEST_F(MenuTest, DisablingTheMenuUnderTheFingerCancelsTheClick) {
    began(ON_A);
    menu->setEnabled(false);  // a dialog opened meanwhile
    EXPECT_FALSE(pressedShown(a));
    // The end still arrives on the button where the touch began, so only the menu's being disabled
    // in between can stop the click.
    ended(ON_A);
    EXPECT_EQ(clicksA, 0);
}

TEST_F(MenuTest, HiddenOrDisabledButtonsTakeNoTouch) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the fixture is handed
        // in as an argument. Its members are public because a test, being a derived class, could
        // not reach protected ones through a MenuTest reference.
        void (*setUp)(MenuTest&);
        bool bStillWorks;
    } cases[] = {
        {"button disabled", [](MenuTest& t) { t.a->setEnabled(false); }, true},
        {"button hidden", [](MenuTest& t) { t.a->setVisible(false); }, true},
        {"menu hidden", [](MenuTest& t) { t.menu->setVisible(false); }, false},
        {"parent hidden",
         [](MenuTest& t) {
             eng::Node* panel = eng::Node::create();
             test::scene()->addChild(panel);
             // Holds the menu while it has no parent, since leaving the scene may drop the last
             // reference. The matching release comes after the panel has taken it.
             t.menu->retain();
             t.menu->removeFromParent();
             panel->addChild(t.menu);
             t.menu->release();
             panel->setVisible(false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::scene()->removeAllChildren();
        // Makes a new menu for each case, so that what one case disabled or hid does not carry
        // over, and points a, b and menu at the new nodes.
        build();
        c.setUp(*this);
        tap(ON_A);
        EXPECT_EQ(clicksA, 0);
        tap(ON_B);
        // Disabling or hiding A leaves B working, while hiding the menu or its parent takes both
        // out.
        EXPECT_EQ(clicksB, c.bStillWorks ? 1 : 0);
    }
}

TEST_F(MenuTest, MenuOutsideTheRunningSceneGetsNothing) {
    // Never in the scene.
    int loose = 0;
    // Its own counter keeps this button apart from A and B, and it has no pressed image.
    ImageButton* c = ImageButton::create(test::sizedNode(100, 50), nullptr, [&loose](eng::Ref*) { ++loose; });
    c->setPosition(AWAY);
    ButtonMenu* offstage = ButtonMenu::create({c});
    // The menu does have a parent here, but that parent is not in the running scene. Having a
    // parent must not be enough to receive touches.
    eng::Node::create()->addChild(offstage);
    tap(AWAY);
    EXPECT_EQ(loose, 0);

    // Taken out of the scene, and put back.
    menu->retain();
    menu->removeFromParentAndCleanup(false);
    tap(ON_A);
    EXPECT_EQ(clicksA, 0);
    test::scene()->addChild(menu);
    // Given up only now that the scene holds the menu again; any earlier could destroy it.
    menu->release();
    tap(ON_A);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(MenuTest, AClickMayRemoveItsOwnMenu) {
    step();  // the pool lets go, so the scene holds the last reference
    a->setCallback([this](eng::Ref* sender) {
        EXPECT_EQ(sender, a);
        ++clicksA;
        menu->removeFromParent();  // the last reference: the menu and its buttons go
    });
    tap(ON_A);
    // Runs two frames after the removal, so that trouble left behind by the click would show up
    // here.
    step(2);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(test::scene()->getChildrenCount(), 0u);
    // The menu and buttons are gone, so a, b and menu must not be used from here on. The count
    // lives in the fixture and can still be read.
    tap(ON_A);
    EXPECT_EQ(clicksA, 1);
}

}  // namespace
