// The game-over dialog: the score it is given, and its two buttons.
#include <gtest/gtest.h>

#include <ostream>

#include "Menu/EndGameDialog.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/HitTest.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

// One score handed to the dialog and the whole text its label must then show, prefix included.
struct ScoreCase {
    const char* name;
    int score;
    const char* shown;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct; without it a failure would print the case as raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class EndGameScoreTest : public AppTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(EndGameScoreTest, ShowsTheScoreItIsGiven) {
    // A high score elsewhere must not leak into the line.
    app->highScoreClassic = 9999;
    app->highScoreTiming = 8888;
    EndGameDialog* d = EndGameDialog::create(0, GetParam().score, nullptr);
    ASSERT_NE(d->getScoreLabel(), nullptr);
    EXPECT_EQ(d->getScoreLabel()->getString(), GetParam().shown);
    EXPECT_EQ(d->getChildByTag(EndGameDialog::TAG_SCORE), d->getScoreLabel());
    // This flag is the dialog's side of the rule that GameOverDialogStaysOpenOnTheBackKey checks
    // with real key events.
    EXPECT_FALSE(d->isBackCancel());
}

TEST_F(AppTest, TheTitleAndTheScoreStandOverTheMiddleOfTheBox) {
    EndGameDialog* d = EndGameDialog::create(0, 1234, nullptr);
    const eng::Sprite* box = nullptr;
    const eng::Label* title = nullptr;
    for (eng::Node* child : d->getChildren()) {
        // The first sprite among the children is taken as the box and later ones are passed over,
        // so this relies on the box being added before any other sprite.
        if (auto* s = dynamic_cast<eng::Sprite*>(child); s && !box) box = s;
        if (auto* l = dynamic_cast<eng::Label*>(child); l && l->getString() == "GAME OVER") title = l;
    }
    ASSERT_NE(box, nullptr);
    ASSERT_NE(title, nullptr);
    // World boxes are compared because they give the drawn extent whatever each node's anchor;
    // half a unit is allowed for rounding.
    const float middle = eng::worldBoxOf(box).midX();
    EXPECT_NEAR(eng::worldBoxOf(title).midX(), middle, 0.5f);
    EXPECT_NEAR(eng::worldBoxOf(d->getScoreLabel()).midX(), middle, 0.5f);
    // And the line of a new best, over the title.
    EXPECT_FALSE(d->showsNewBest());
    d->showNewBest();
    // The second call is deliberate: showing the line again must not add another label, which the
    // count of 1 below checks.
    d->showNewBest();
    ASSERT_TRUE(d->showsNewBest());
    int lines = 0;
    for (eng::Node* child : d->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(child); l && l->getString() == EndGameDialog::NEW_BEST_TEXT) {
            ++lines;
            EXPECT_NEAR(eng::worldBoxOf(l).midX(), middle, 0.5f);
            // Both labels are direct children of the dialog, so their local heights can be
            // compared; a larger y is higher up.
            EXPECT_GT(l->getPositionY(), title->getPositionY());
        }
    EXPECT_EQ(lines, 1);
}

INSTANTIATE_TEST_SUITE_P(Scores, EndGameScoreTest,
                         ::testing::Values(ScoreCase{"Zero", 0, "Your score: 0"},
                                           ScoreCase{"Some", 1234, "Your score: 1234"}),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct ButtonCase {
    const char* name;
    int tag;
    eng::Vec2 at;
    bool withCallback;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class EndGameButtonTest : public AppTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EndGameButtonTest, ClicksThenCallsBackThenCloses) {
    const ButtonCase& c = GetParam();
    eng::RefPtr<ProbeScreen> s = pushProbe();
    int calls = 0, tagSeen = -1;
    bool openDuringCallback = false;
    // Declared before the callback, which captures it by reference and reads it only during the
    // tap, when it has been set.
    EndGameDialog* d = nullptr;
    EndGameDialog::ClickCallback cb;
    if (c.withCallback) {
        cb = [&](eng::Ref* sender) {
            ++calls;
            if (auto* n = dynamic_cast<eng::Node*>(sender)) tagSeen = n->getTag();
            // Still being the top dialog while the callback runs proves the order: the callback
            // first, the closing after it.
            openDuringCallback = !app->dialogs().empty() && app->dialogs().back() == d;
        };
    }
    d = EndGameDialog::create(0, 50, cb);
    d->show();
    // Counted after show(), so a sound made by opening would not be mistaken for the click.
    const int effects = eng::Audio::instance().effectsStarted();

    tap(c.at);

    EXPECT_TRUE(app->dialogs().empty());
    EXPECT_EQ(eng::Audio::instance().effectsStarted(), effects + 1);
    EXPECT_EQ(eng::Audio::instance().lastEffectPath(), Res::getInstance()->getSound(4));
    if (c.withCallback) {
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(tagSeen, c.tag);
        EXPECT_TRUE(openDuringCallback);
    }
}

// The buttons stand evenly about x = 360, since (217 + 503) / 2 = 360. The last case leaves the
// callback empty: the click must still sound and the dialog still close.
INSTANTIATE_TEST_SUITE_P(
    Buttons, EndGameButtonTest,
    ::testing::Values(ButtonCase{"Menu", EndGameDialog::TAG_MENU, {217.f, 450.f}, true},
                      ButtonCase{"Restart", EndGameDialog::TAG_RESTART, {503.f, 450.f}, true},
                      ButtonCase{
                          "RestartWithoutCallback", EndGameDialog::TAG_RESTART, {503.f, 450.f}, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(AppTest, GameOverDialogStaysOpenOnTheBackKey) {
    eng::RefPtr<ProbeScreen> s = pushProbe();
    int calls = 0;
    EndGameDialog::create(0, 50, [&calls](eng::Ref*) { ++calls; })->show();
    releaseKey(eng::KEY_BACK);
    releaseKey(eng::KEY_BACKSPACE);
    EXPECT_EQ(app->dialogs().size(), 1u) << "the player leaves it only through its buttons";
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(app->getCurrentScreen(), s.get());
}

TEST_F(AppTest, GameOverDialogIgnoresTouchesBesideItsButtons) {
    eng::RefPtr<ProbeScreen> s = pushProbe();
    int calls = 0;
    EndGameDialog::create(0, 50, [&calls](eng::Ref*) { ++calls; })->show();
    tap(eng::Vec2(10.f, 10.f));
    // Midway between the two buttons across, but at y = 800 rather than their 450.
    tap(eng::Vec2(360.f, 800.f));
    EXPECT_EQ(app->dialogs().size(), 1u);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace apptest
