// The cross-promotion full screen: what is asked of the promotion service,
// the replies it may send, the picture's cache, the layer's slide and its
// touches, and every way an offer fails: with a network's full-screen ad
// instead when there is no picture to be had, with nothing at all when a
// picture came that cannot be stored or shown.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "AdvGame/AdvGameHelper.h"
#include "AdvGame/AdvGameLayer.h"
#include "Util/ImageLoader.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/scene/Sprite.h"
#include "tests/advgame/PromoFixture.h"
#include "tests/platform/JavaRecorder.h"

namespace promotest {
namespace {

// Both paths serve two ends: the test server answers on them, and hits() counts the requests made
// to them. OFFER_PATH has to stay equal to what requestUrl() puts after the base address, or a
// launch would miss the served reply.
const char* const OFFER_PATH = "/MiniGame/service/getadfull";
const char* const PICTURE_PATH = "/promo/adfull.png";
const char* const STORE_LINK = "https://play.google.com/store/apps/details?id=com.games.gemrush";

// Tests here follow one path: serve a reply and perhaps a picture, launch(), then look at
// shownLayer(), fullAds() and the log. Those that go on to touch the layer usually call slideIn()
// first, since a tap made before the slide ends has no effect.
class CrossPromotionTest : public PromoTest {
protected:
    void SetUp() override {
        // The base set-up goes first, so the recorder replaces whatever Java side it leaves
        // behind; in the other order the recorder could be dropped again.
        PromoTest::SetUp();
        JavaCall::setBackend(&java.java);  // the harness starts with no Java side
    }
    std::string pictureUrl() const { return server.url(PICTURE_PATH); }
    // The reply as the service sends it; `members` go inside the object.
    void serveOffer(const std::string& members) {
        // The braces are added here, so callers pass bare members; a body that is not an object
        // needs FailureTest::offer(), which sends its text as it stands.
        server.serve(OFFER_PATH, "{" + members + "}", 200, "application/json");
    }
    // The value of isforce is pasted in without quotes, so "1" arrives as the number 1 and not as
    // text.
    void serveUsualOffer(const std::string& isforce = "0") {
        serveOffer(std::string(R"("linkmarket":")") + STORE_LINK + R"(","linkimage":")" + pictureUrl() +
                   R"(","isforce":)" + isforce);
        // 360 by 600 is exactly half the 720 by 1200 screen, which gives the picture a scale of 2
        // on both axes.
        server.serve(PICTURE_PATH, pngBytes(360, 600), 200, "image/png");
    }

    // Looks through the direct children of the app and returns the first offer layer, or null when
    // there is none, so the result also serves as the test for an offer on screen. The pointer is
    // borrowed: a tap that closes the offer leaves earlier copies of it unusable.
    AdvGameLayer* shownLayer() const {
        for (eng::Node* child : app->getChildren())
            if (auto* layer = dynamic_cast<AdvGameLayer*>(child)) return layer;
        return nullptr;
    }
    int fullAds() const { return AdvHelper::calls().showFull; }
    // Runs the offer to its end: a layer shown, a full-screen ad asked for,
    // or the game's word that nothing is shown.
    void launch() {
        // Counted before the launch, so a second launch in the same test does not end on the ad or
        // the log line of the first. The layer has no such starting count: one that is still up
        // ends the wait at once, so remove it before launching again.
        const int adsBefore = fullAds();
        const size_t linesBefore = logs.size();
        AdvGameHelper::getInstance()->loadAdvGame(app);
        settle([&] {
            for (size_t i = linesBefore; i < logs.size(); ++i)
                if (logs[i].find("; nothing shown") != std::string::npos) return true;
            return shownLayer() || fullAds() > adsBefore;
        });
    }
    // Worked out from the picture's address, so the same path serves to look for a stored picture
    // and to plant a broken one before a launch.
    std::string cachedPicture() const { return ImageAdvLoader::getFullPathFromUrl(pictureUrl(), false); }

    // Touches go in through the dispatcher and not straight to the layer, so a test also covers
    // who hears them first. The same 0 is passed in all three calls, which makes a press, its
    // drags and its lift one finger's touch.
    void press(const eng::Vec2& p) { eng::Engine::instance().eventDispatcher().dispatchTouchBegan(0, p); }
    void drag(const eng::Vec2& p) { eng::Engine::instance().eventDispatcher().dispatchTouchMoved(0, p); }
    void lift(const eng::Vec2& p) { eng::Engine::instance().eventDispatcher().dispatchTouchEnded(0, p); }
    // Twenty-five steps of 0.02 s make the 0.5 s; the 26th carries the slide past its end.
    void slideIn() { step(26); }  // 0.5 s and one step more
    // How the links the game opened reached the Java side.
    bool javaOpened(const std::string& link) const {
        // The whole recorded call is compared, so a link that was shortened, escaped or extended
        // on its way out does not match.
        for (const std::string& call : java.calls)
            if (call == "openWeb(" + link + ")") return true;
        return false;
    }

    // GoogleTest builds a new fixture for each test, so the recorded calls belong to the running
    // test alone.
    test::JavaRecorder java;
};

// A layer made straight from a picture in the data folder, with no service.
class PromoLayerTest : public CrossPromotionTest {
protected:
    AdvGameLayer* showLayer(int isforce, bool closeAtTop = true, const std::string& link = STORE_LINK) {
        // The file has to be written before the layer is created, because create() is given its
        // path and not its bytes.
        const std::string path = dataDir() + "offer.png";
        writeFile(path, pngBytes(240, 300));
        AdvGameLayer* layer = AdvGameLayer::create(path, link, isforce, closeAtTop);
        // EXPECT and not ASSERT: ASSERT leaves with a plain return, which a function that returns
        // a pointer cannot do. The check below then keeps a null layer away from addChild().
        EXPECT_NE(layer, nullptr);
        if (layer) app->addChild(layer, AdvGameLayer::Z_ORDER);
        return layer;
    }
    // True for a request to open any link, even an empty one; javaOpened() tells which link went
    // out.
    bool linkOpened() const { return GameHelper::calls().openWeb > 0; }
};

// ---- the request -----------------------------------------------------------

TEST_F(CrossPromotionTest, TheRequestNamesThisGameAtTheServiceBaseAddress) {
    // The base ends in a slash and the service path follows it directly, so the address expected
    // below has a single slash where they join.
    ASSERT_TRUE(PromoUrls::setPromoBase("https://promo.example.com:7982/api/"));
    // The language is asked of the engine and not written out, so the test holds whatever language
    // the machine is set to.
    EXPECT_EQ(
        AdvGameHelper::requestUrl(),
        "https://promo.example.com:7982/api/MiniGame/service/getadfull?platform=ANDROID&gameId=47&lang=" +
            eng::deviceLanguageCode() + "&orient=0");
}

TEST_F(CrossPromotionTest, ANullSceneIsAProgrammingError) {
    // This style runs the test program again for the dying statement instead of continuing from a
    // bare fork, which is unreliable once a process has several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text is a pattern looked for in what the dying process writes to stderr, so a crash for
    // some other reason does not pass.
    EXPECT_DEATH(AdvGameHelper::getInstance()->loadAdvGame(nullptr), "scene");
}

// ---- the offer on screen ------------------------------------------------------

TEST_F(CrossPromotionTest, TheOfferSlidesUpOverEveryScreenAndDialogAndTakesEveryTouch) {
    pushProbe();
    // A listener that would hear a touch meant for the screen or a dialog.
    int touchesBelow = 0;
    eng::RefPtr<eng::TouchListener> below(eng::TouchListener::create());
    // Counts the touch and claims it in one expression: the count is already 1 or more when it is
    // compared, so the answer is true.
    below->onTouchBegan = [&](eng::Touch*, eng::Event*) { return ++touchesBelow > 0; };
    eng::Node* dialogLevel = eng::Node::create();
    // 500 above the dialog level stands for a tall stack of dialogs; the offer has to outrank that
    // too, not just the first dialog.
    app->addChild(dialogLevel, ApplicationManager::DIALOG_Z + 500);
    eng::Engine::instance().eventDispatcher().addTouchListener(below.get(), dialogLevel);

    serveUsualOffer();
    launch();
    AdvGameLayer* layer = shownLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(fullAds(), 0);
    EXPECT_EQ(layer->getLocalZOrder(), AdvGameLayer::Z_ORDER);
    EXPECT_GT(layer->getLocalZOrder(), ApplicationManager::DIALOG_Z + 500);
    EXPECT_EQ(layer->getPosition(), eng::Vec2(0.f, 0.f));
    EXPECT_EQ(layer->getContentSize().width, 720.f);
    EXPECT_EQ(layer->getContentSize().height, 1200.f);
    EXPECT_EQ(layer->getLinkMarket(), STORE_LINK);
    EXPECT_FALSE(layer->isForced());
    EXPECT_TRUE(fileExists(cachedPicture()));

    // It starts one screen low; the picture fills the screen whatever its size.
    eng::Sprite* picture = layer->getPicture();
    EXPECT_FLOAT_EQ(picture->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(picture->getScaleY(), 2.f);
    // The picture comes to rest at y 600 and starts one screen height lower, at 600 - 1200 = -600.
    // The 30 points of play allow for what the slide covers before launch() returns.
    EXPECT_NEAR(picture->getPositionY(), -600.f, 30.f) << "the slide has only just begun";
    // The side is drawn at random, so the x found here is kept and compared again after the slide:
    // 60 from the left edge, or 720 - 60 = 660.
    const float closeX = layer->getCloseButton()->getPositionX();
    EXPECT_TRUE(closeX == 60.f || closeX == 660.f) << closeX;
    EXPECT_FALSE(layer->getDownloadPressed()->isVisible());
    // The pressed picture waits, hidden, at the button's resting place from the start, while the
    // normal button still has to slide there.
    EXPECT_EQ(layer->getDownloadPressed()->getPosition(), eng::Vec2(360.f, 300.f));

    slideIn();
    EXPECT_TRUE(layer->isReady());
    EXPECT_EQ(picture->getPosition(), eng::Vec2(360.f, 600.f));
    EXPECT_EQ(layer->getDownloadButton()->getPosition(), eng::Vec2(360.f, 300.f));
    EXPECT_EQ(layer->getCloseButton()->getPosition(), eng::Vec2(closeX, 1150.f));

    // Screens change beneath it; it stays on top.
    pushProbe();
    finishSlides();
    EXPECT_EQ(shownLayer(), layer);
    // Children are kept in drawing order, so the last one is on top, even after a new screen was
    // added later than the offer.
    EXPECT_EQ(app->getChildren().back(), layer);

    // The point is well away from both possible close corners and from the download button, so
    // this is a plain tap on the picture.
    press(eng::Vec2(300.f, 700.f));
    lift(eng::Vec2(300.f, 700.f));
    EXPECT_EQ(touchesBelow, 0) << "nothing below the offer hears a touch";
    EXPECT_EQ(shownLayer(), nullptr) << "the tap took it away";
    EXPECT_EQ(GameHelper::calls().openWeb, 1);
    // The same tap again, now with no offer. It also proves that the listener below works, without
    // which the zero above would mean nothing.
    press(eng::Vec2(300.f, 700.f));
    lift(eng::Vec2(300.f, 700.f));
    EXPECT_EQ(touchesBelow, 1) << "once it is gone, touches reach the game again";
}

TEST_F(PromoLayerTest, TheCloseCornerIsDrawnOncePerLayerLeftOrRight) {
    bool seen[2] = {false, false};
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        // Seeded twice with the same number: the first draw foretells the side, and the second
        // seeding lets the layer make that same draw. This holds as long as the side is the first
        // number the layer takes from the generator; another draw before it would break the match.
        eng::Random::seed(seed);
        const bool left = eng::Random::range(0, 10) <= 4;
        eng::Random::seed(seed);
        AdvGameLayer* layer = showLayer(0, seed % 2 == 0);
        // Even seeds put the corner at the top, ending at 1150, and odd ones at the bottom, ending
        // at 50. Before the slide each sits 1200 lower, at -50 or -1150.
        const float endY = seed % 2 == 0 ? 1150.f : 50.f;
        EXPECT_EQ(layer->getCloseButton()->getPosition(), eng::Vec2(left ? 60.f : 660.f, endY - 1200.f))
            << "seed " << seed;
        seen[left ? 0 : 1] = true;
        // Taken away before the next seed, so the 24 layers do not pile up in the app.
        layer->removeFromParent();
    }
    // Without this, a run of seeds that all gave one side would pass while leaving the other
    // untried.
    EXPECT_TRUE(seen[0] && seen[1]) << "both corners come up";
}

TEST_F(PromoLayerTest, TheCloseCornerAtTheBottomEndsThere) {
    AdvGameLayer* layer = showLayer(0, false);
    slideIn();
    EXPECT_EQ(layer->getCloseButton()->getPositionY(), 50.f);
}

TEST_F(PromoLayerTest, ThePressedLookFollowsTheFingerEvenDuringTheSlideButTapsWaitForItsEnd) {
    AdvGameLayer* layer = showLayer(0);
    step(10);  // a fifth of a second in
    eng::Sprite* button = layer->getDownloadButton();
    // Taken from where the button is now, not from its resting place. No step runs until the lift,
    // so the button stays put under the finger.
    const eng::Vec2 onButton = button->getPosition() + eng::Vec2(button->getContentSize().width / 2.f, 0.f);
    press(onButton);  // on its right edge, which counts
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(layer->getDownloadPressed()->isVisible());
    // One point past the edge is off the button, so the normal look returns while the finger is
    // still down.
    drag(onButton + eng::Vec2(1.f, 0.f));
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(layer->getDownloadPressed()->isVisible());
    drag(onButton);
    // Down and up are at the same point on the button, which would count as a tap on a layer at
    // rest; the unfinished slide is what holds it back.
    lift(onButton);
    EXPECT_FALSE(layer->isReady());
    EXPECT_EQ(shownLayer(), layer) << "a tap during the slide does nothing";
    EXPECT_FALSE(linkOpened());

    slideIn();
    ASSERT_TRUE(layer->isReady());
    // The finger leaves the button before it lifts: the button shows again.
    press(eng::Vec2(360.f, 300.f));
    // The drag takes the finger off the button, so the pressed look has to be gone even though
    // this touch ends without closing the layer.
    drag(eng::Vec2(360.f, 700.f));
    lift(eng::Vec2(360.f, 700.f));
    EXPECT_TRUE(layer->getDownloadButton()->isVisible());
    EXPECT_EQ(shownLayer(), layer) << "down and up 400 points apart is no tap";
}

struct SlopCase {
    float distance;  // between down and up, diagonally
    bool tap;
};
// GoogleTest finds this by the type's namespace and uses it to name the case in a failure;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const SlopCase& c, std::ostream* os) { *os << c.distance << " points"; }

class TapSlopTest : public PromoLayerTest, public ::testing::WithParamInterface<SlopCase> {};

TEST_P(TapSlopTest, AFingerThatMovedTooFarDidNotTap) {
    const SlopCase& c = GetParam();
    showLayer(0);
    slideIn();
    const eng::Vec2 down(300.f, 700.f);
    // 0.6 and 0.8 are the sides of a triangle whose long side is 1, so the finger travels exactly
    // c.distance. At 21 it moves 12.6 across and 16.8 down: neither reaches 19 alone, so a check
    // of each axis by itself would wrongly call it a tap.
    const eng::Vec2 up = down + eng::Vec2(c.distance * 0.6f, -c.distance * 0.8f);
    press(down);
    drag(up);
    lift(up);
    EXPECT_EQ(linkOpened(), c.tap);
    EXPECT_EQ(shownLayer() == nullptr, c.tap);
}

// 19 and 21 lie on either side of the limit, with no case exactly on it.
INSTANTIATE_TEST_SUITE_P(Distances, TapSlopTest,
                         ::testing::Values(SlopCase{0.f, true}, SlopCase{19.f, true}, SlopCase{21.f, false},
                                           SlopCase{25.f, false}));

// Where a tap lands, relative to the close corner's centre or at a fixed point.
struct TapCase {
    const char* name;
    int isforce;
    bool nearCorner;  // `at` is an offset from the corner's centre, else a point of the screen
    eng::Vec2 at;
    bool opensLink;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapRuleTest : public PromoLayerTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapRuleTest, ATapClosesTheOfferAndMayOpenItsStorePage) {
    const TapCase& c = GetParam();
    AdvGameLayer* layer = showLayer(c.isforce);
    slideIn();
    // The corner may be on either side, so its cases are measured from where it really is; the
    // other cases name a point of the screen.
    const eng::Vec2 p = c.nearCorner ? layer->getCloseButton()->getPosition() + c.at : c.at;
    logs.clear();
    press(p);
    lift(p);
    EXPECT_EQ(shownLayer(), nullptr) << "every tap takes the offer away";
    // The first check counts the requests to open a link; the next one makes sure that the exact
    // link reached the Java side, or that none did.
    EXPECT_EQ(GameHelper::calls().openWeb, c.opensLink ? 1 : 0);
    EXPECT_EQ(javaOpened(STORE_LINK), c.opensLink) << "the link goes out as the reply gave it";
}

// The corner is a square reaching 40 points each way, edge included. The offset (40, -40) is about
// 56.6 from the centre and still closes without the link, while (41, 0) is nearer but outside and
// opens it. With isforce 1 the corner opens the link like any other place; 2 behaves like 0.
INSTANTIATE_TEST_SUITE_P(Places, TapRuleTest,
                         ::testing::Values(TapCase{"CornerCentre", 0, true, {0.f, 0.f}, false},
                                           TapCase{"JustInsideTheCorner", 0, true, {-39.f, -39.f}, false},
                                           TapCase{"OnTheCornersEdge", 0, true, {40.f, -40.f}, false},
                                           TapCase{"JustRightOfTheCorner", 0, true, {41.f, 0.f}, true},
                                           TapCase{"JustBelowTheCorner", 0, true, {0.f, -41.f}, true},
                                           TapCase{"OnTheDownloadButton", 0, false, {360.f, 300.f}, true},
                                           TapCase{"OnThePicture", 0, false, {500.f, 800.f}, true},
                                           TapCase{"ForcedOnTheCorner", 1, true, {0.f, 0.f}, true},
                                           TapCase{"ForcedOnThePicture", 1, false, {500.f, 800.f}, true},
                                           TapCase{"AnyOtherForceValueIsNormal", 2, true, {0.f, 0.f}, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---- the reply's members and the cache ------------------------------------------

struct ReplyCase {
    const char* name;
    const char* members;  // "%P" is the picture's address
    bool forced;
    const char* link;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ReplyMemberTest : public CrossPromotionTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyMemberTest, MembersAreReadOnlyWhenTheyAreOfTheirType) {
    const ReplyCase& c = GetParam();
    std::string members = c.members;
    // The server's address is known while the test runs, but the cases are written before that,
    // hence the placeholder. Each case must contain it: find() would otherwise give npos and
    // replace() would throw.
    members.replace(members.find("%P"), 2, pictureUrl());
    serveOffer(members);
    // Already the size of the screen, so the scale expected below is 1.
    server.serve(PICTURE_PATH, pngBytes(720, 1200), 200, "image/png");
    launch();
    AdvGameLayer* layer = shownLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(fullAds(), 0);
    EXPECT_EQ(layer->isForced(), c.forced);
    EXPECT_EQ(layer->getLinkMarket(), c.link);
    EXPECT_FLOAT_EQ(layer->getPicture()->getScaleX(), 1.f);

    // Forced or not, a tap on the picture asks for the link, empty or not.
    slideIn();
    press(eng::Vec2(500.f, 800.f));
    lift(eng::Vec2(500.f, 800.f));
    EXPECT_EQ(GameHelper::calls().openWeb, 1);
    // An empty link starts with the closing zero character, so this skips the check on the Java
    // side and leaves the request count above as the whole test.
    if (*c.link) {
        EXPECT_TRUE(javaOpened(c.link)) << "unchanged";
    }
}

// A member of the wrong type is treated as if it were absent: "1" as text and 1.5 both leave the
// offer unforced, and a null or object link becomes an empty one. None of these stops the offer
// from being shown.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyMemberTest,
    ::testing::Values(
        ReplyCase{"Usual", R"("linkmarket":"market://details?id=x","linkimage":"%P","isforce":0)", false,
                  "market://details?id=x"},
        ReplyCase{"Forced", R"("linkmarket":"https://x","linkimage":"%P","isforce":1)", true, "https://x"},
        ReplyCase{"NoIsforce", R"("linkmarket":"https://x","linkimage":"%P")", false, "https://x"},
        ReplyCase{"IsforceAsText", R"("linkmarket":"https://x","linkimage":"%P","isforce":"1")", false,
                  "https://x"},
        ReplyCase{"IsforceFractional", R"("linkmarket":"https://x","linkimage":"%P","isforce":1.5)", false,
                  "https://x"},
        ReplyCase{"NullLink", R"("linkmarket":null,"linkimage":"%P","isforce":0)", false, ""},
        ReplyCase{"LinkOfAnotherType", R"("linkmarket":{"a":1},"linkimage":"%P","isforce":0)", false, ""},
        ReplyCase{"NoLinkButExtraMembers", R"("other":[1,2],"linkimage":"%P","isforce":1)", true, ""}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(CrossPromotionTest, ALaterLaunchShowsTheCachedPictureWithoutDownloadingIt) {
    serveUsualOffer();
    launch();
    ASSERT_NE(shownLayer(), nullptr);
    // The layer must go before the second launch, which would otherwise find it and stop waiting
    // at once.
    shownLayer()->removeFromParent();
    EXPECT_EQ(server.hits(PICTURE_PATH), 1);
    // With a start position of 0, rfind() can match nowhere but at the front, so a result of 0
    // means that the path begins with the data folder.
    EXPECT_EQ(cachedPicture().rfind(dataDir(), 0), 0u) << "in the writable folder";
    EXPECT_NE(cachedPicture().find("/imgadv/"), std::string::npos);

    launch();
    ASSERT_NE(shownLayer(), nullptr);
    EXPECT_EQ(server.hits(OFFER_PATH), 2) << "each launch asks the service afresh";
    EXPECT_EQ(server.hits(PICTURE_PATH), 1) << "the picture came from the cache";
    EXPECT_EQ(fullAds(), 0);
}

// ---- every way an offer fails ------------------------------------------------------

// No picture to be had: a network's full-screen ad takes the offer's place.
// A picture that came but cannot be kept or shown: nothing does.
enum class Ending { AdInstead, NothingShown };

// Declared ahead because the two types need each other: a case holds a function that takes the
// test, and the test class is built on the case type.
class FailureTest;
struct FailureCase {
    const char* name;
    std::function<void(FailureTest&)> prepare;  // sets up the service, the folder
    bool offerAsked;                            // the service was reached
    bool pictureAsked;
    Ending ending;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The helpers are public because the functions in the case table are not members of this class and
// call them from outside.
class FailureTest : public CrossPromotionTest, public ::testing::WithParamInterface<FailureCase> {
public:
    void offer(const std::string& body, int status = 200) {
        server.serve(OFFER_PATH, body, status, "application/json");
    }
    // Names a picture but serves none; each case that uses it says separately how the picture
    // request is answered.
    void offerThePicture() { serveOffer(R"("linkmarket":"https://x","linkimage":")" + pictureUrl() + "\""); }
    void picture(const std::string& body, int status = 200) {
        server.serve(PICTURE_PATH, body, status, "image/png");
    }
    test::RefusingPort refusing;
};

TEST_P(FailureTest, NoOfferEndsInOneFullScreenAdOrInNothingAndNothingStaysCached) {
    const FailureCase& c = GetParam();
    // Runs after SetUp(), so the server and the data folder are there for the case to change.
    c.prepare(*this);
    launch();
    EXPECT_TRUE(idle());
    EXPECT_EQ(shownLayer(), nullptr);
    const bool adInstead = c.ending == Ending::AdInstead;
    EXPECT_EQ(fullAds(), adInstead ? 1 : 0) << (adInstead ? "exactly one full-screen ad instead" : "no ad");
    // The log line and the ad exclude each other: a failure that gave both, or neither, fails one
    // of these two checks.
    EXPECT_EQ(logged("; nothing shown"), !adInstead);
    EXPECT_EQ(server.hits(OFFER_PATH), c.offerAsked ? 1 : 0);
    EXPECT_EQ(server.hits(PICTURE_PATH), c.pictureAsked ? 1 : 0);
    EXPECT_FALSE(fileExists(cachedPicture())) << "no picture that failed is kept";
    // A failed offer must also let go of its loaders; one left alive would show up here.
    EXPECT_EQ(DataLoader::liveCount(), 0);
    EXPECT_EQ(ImageAdvLoader::liveCount(), 0);
}

// What decides the ending is whether the picture request succeeded. With no usable address or a
// 404 the ad steps in; once a picture reply came with status 200, even an empty one, a failure
// shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(
        FailureCase{"ServiceAnswers404", [](FailureTest& f) { f.offer(R"({"linkimage":"x"})", 404); }, true,
                    false, Ending::AdInstead},
        FailureCase{"ServiceAnswersNothing", [](FailureTest& f) { f.offer(""); }, true, false,
                    Ending::AdInstead},
        FailureCase{"NoServiceThere", [](FailureTest& f) { PromoUrls::setPromoBase(f.refusing.url("")); },
                    false, false, Ending::AdInstead},
        FailureCase{"ReplyIsNotJson", [](FailureTest& f) { f.offer("<html>login</html>"); }, true, false,
                    Ending::AdInstead},
        FailureCase{"ReplyIsAnArray", [](FailureTest& f) { f.offer(R"([{"linkimage":1}])"); }, true, false,
                    Ending::AdInstead},
        FailureCase{"NoPictureNamed", [](FailureTest& f) { f.offer(R"({"linkmarket":"x"})"); }, true, false,
                    Ending::AdInstead},
        FailureCase{"PictureAddressOfAnotherType", [](FailureTest& f) { f.offer(R"({"linkimage":7})"); },
                    true, false, Ending::AdInstead},
        FailureCase{"PictureAnswers404",
                    [](FailureTest& f) {
                        f.offerThePicture();
                        // The body is a good picture on purpose, so the status alone has to turn
                        // it down.
                        f.picture(pngBytes(20, 20), 404);
                    },
                    true, true, Ending::AdInstead},
        FailureCase{"PictureIsEmpty",
                    [](FailureTest& f) {
                        f.offerThePicture();
                        f.picture("");
                    },
                    true, true, Ending::NothingShown},
        FailureCase{"PictureIsACaptivePortalsPage",
                    [](FailureTest& f) {
                        f.offerThePicture();
                        // Sent with status 200 and labelled image/png, so nothing but the content
                        // gives it away.
                        f.picture("<!DOCTYPE html><html><body>Sign in to the Wi-Fi</body></html>");
                    },
                    true, true, Ending::NothingShown},
        FailureCase{"PictureIsCutShort",
                    [](FailureTest& f) {
                        f.offerThePicture();
                        // 60 bytes reach past the 8-byte PNG signature and the 25-byte header
                        // chunk, so the file starts like a real picture and fails further in.
                        f.picture(pngBytes(200, 200).substr(0, 60));
                    },
                    true, true, Ending::NothingShown},
        FailureCase{"PictureIsTooLarge",
                    [](FailureTest& f) {
                        f.offerThePicture();
                        std::string big = pngBytes(20, 20);
                        // A whole picture padded with zeros to one byte over the limit, so its
                        // size is what is wrong with it and not its beginning.
                        big.resize(ImageLoader::MAX_PICTURE_BYTES + 1, '\0');
                        f.picture(big);
                    },
                    true, true, Ending::NothingShown},
        FailureCase{"PictureCannotBeStored",
                    [](FailureTest& f) {
                        f.offerThePicture();
                        // The picture itself is good and arrives whole; storing it is the step
                        // that fails.
                        f.picture(pngBytes(20, 20));
                        // A file where the cache folder should be.
                        writeFile(eng::Files::writablePath() + "imgadv", "not a folder");
                    },
                    true, true, Ending::NothingShown}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(CrossPromotionTest, ACachedFileThatDoesNotDecodeIsDroppedAndFetchedAgainNextLaunch) {
    serveUsualOffer();
    // Planted before the first launch, so the picture counts as cached. It opens with the PNG
    // signature, so a look at the first bytes is not enough to find the damage.
    writeFile(cachedPicture(), "\x89PNG\r\n\x1a\n but the rest was lost");
    launch();
    EXPECT_EQ(shownLayer(), nullptr);
    EXPECT_TRUE(logged("; nothing shown"));
    EXPECT_EQ(fullAds(), 0) << "no layer and no ad, this launch";
    EXPECT_EQ(server.hits(PICTURE_PATH), 0) << "the cached file was trusted this once";
    EXPECT_FALSE(fileExists(cachedPicture())) << "and then deleted";

    // The "; nothing shown" line of the first launch is still in the log, but launch() reads just
    // the lines added since it was called, so it waits for the new layer.
    launch();
    EXPECT_NE(shownLayer(), nullptr) << "the next launch fetches the picture and shows it";
    EXPECT_EQ(server.hits(PICTURE_PATH), 1);
    EXPECT_EQ(fullAds(), 0);
}

}  // namespace
}  // namespace promotest
