// The autoplay bot and the cross-promotion: whether the offer comes from the
// promotion service over the menu or over a game, or is made straight from a
// picture with its close corner in any of the four places, the bot closes it
// by that corner and goes on playing; it never opens the store page (on a
// desktop a browser window), not even for a forced offer, which every tap
// opens; and a press under way when the offer slides in is lifted, not let go
// on whatever lies beneath.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AdvGame/AdvGameHelper.h"
#include "AdvGame/AdvGameLayer.h"
#include "AdvGame/ImageAdvLoader.h"
#include "AdvGame/PromoUrls.h"
#include "App/MyApp.h"
#include "Menu/MenuScreen.h"
#include "Platform/GameHelper.h"
#include "Play/NewPlay.h"
#include "desktop/Autoplay.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "tests/soak/QuickBot.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/PngBytes.h"
#include "tests/util/ContentServer.h"

namespace {

using test::place;
using test::STUCK_BOARD;

const char* const OFFER_PATH = "/MiniGame/service/getadfull";
const char* const PICTURE_PATH = "/promo/adfull.png";
const char* const STORE_LINK = "https://play.google.com/store/apps/details?id=com.games.gemrush";

class AutoplayPromotion : public test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        eng::setLogSink([this](eng::LogLevel, const std::string& line) { logs.push_back(line); });
        eng::TextureCache::instance().removeAll();
        GameHelper::resetCalls();
        ASSERT_TRUE(PromoUrls::setPromoBase(server.url("")));
        ASSERT_TRUE(PromoUrls::setSwitchBase(server.url("")));
    }
    void TearDown() override {
        if (bot) bot->stop();
        bot.reset();
        // Nothing asked in this case may answer in the next one.
        server.releaseAll();
        eng::HttpClient::instance().shutdown();
        ImageAdvLoader::cancelAll();
        PromoUrls::reset();
        PlayTest::TearDown();
        eng::TextureCache::instance().removeAll();
        eng::setLogSink({});
    }

    static Autoplay::Settings quick() { return test::quickBot(); }
    Autoplay* startBot() {
        bot = Autoplay::create(quick());
        bot->start();
        return bot.get();
    }

    AdvGameLayer* shownLayer() const {
        for (eng::Node* child : app->getChildren())
            if (auto* layer = dynamic_cast<AdvGameLayer*>(child)) return layer;
        return nullptr;
    }
    // The service's offer, asked for as a launch asks for it; frames run in
    // real time until its layer shows.
    AdvGameLayer* offerFromTheService(int isforce) {
        server.serve(OFFER_PATH,
                     std::string(R"({"linkmarket":")") + STORE_LINK + R"(","linkimage":")" +
                         server.url(PICTURE_PATH) + R"(","isforce":)" + std::to_string(isforce) + "}",
                     200, "application/json");
        server.serve(PICTURE_PATH, test::pngBytes(360, 600), 200, "image/png");
        AdvGameHelper::getInstance()->loadAdvGame(app);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!shownLayer() && std::chrono::steady_clock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return shownLayer();
    }
    // A layer made straight from a picture in the data folder.
    AdvGameLayer* offerFromAPicture(bool closeAtTop) {
        const std::string path = dataDir() + "offer.png";
        test::writeText(path, test::pngBytes(240, 300));
        eng::RefPtr<AdvGameLayer> layer(AdvGameLayer::create(path, STORE_LINK, 0, closeAtTop));
        EXPECT_TRUE(layer);
        if (layer) app->addChild(layer.get(), AdvGameLayer::Z_ORDER);
        return layer.get();
    }

    bool logged(const std::string& part) const {
        for (const std::string& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    int linksOpened() const { return GameHelper::calls().openWeb; }
    NewPlay* playOnScreen() const { return dynamic_cast<NewPlay*>(app->getCurrentScreen()); }

    test::ContentServer server;
    std::vector<std::string> logs;
    eng::RefPtr<Autoplay> bot;
};

struct ServiceCase {
    const char* name;
    bool overAGame;  // else over the main menu
    int isforce;
};
void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }

class AutoplayServiceOffer : public AutoplayPromotion, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(AutoplayServiceOffer, IsClosedWithoutTheStorePageAndThePlayGoesOn) {
    const ServiceCase& c = GetParam();
    if (c.overAGame) {
        // One move on the board (for B at (0, 2)), for the bot to make afterwards.
        startWith(place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'));
        ASSERT_TRUE(settle());
    } else {
        app->switchScreen(MenuScreen::create());
        step(2);
    }
    AdvGameLayer* layer = offerFromTheService(c.isforce);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->isForced(), c.isforce == AdvGameLayer::FORCED);
    eng::RefPtr<AdvGameLayer> held(layer);  // it lets go of itself when it closes

    startBot();
    ASSERT_TRUE(stepUntil([&] { return layer->getParent() == nullptr; }, 200)) << "the offer stays";
    EXPECT_EQ(linksOpened(), 0) << "the store page was asked for";
    EXPECT_EQ(bot->promotionsClosed(), 1);
    // A normal offer goes by its close corner, as a player closes it.
    EXPECT_EQ(logged("AdvGameLayer: closed"), c.isforce != AdvGameLayer::FORCED);

    if (c.overAGame) {
        ASSERT_TRUE(stepUntil([this] { return bot->moves() == 1; }, 300)) << "no move after the offer";
    } else {
        ASSERT_TRUE(stepUntil([this] { return playOnScreen() != nullptr; }, 300)) << "no game started";
        EXPECT_FALSE(logged("started directly")) << "the menu's button did not answer the bot";
    }
    EXPECT_EQ(linksOpened(), 0);
}

INSTANTIATE_TEST_SUITE_P(Offers, AutoplayServiceOffer,
                         ::testing::Values(ServiceCase{"OverTheMenu", false, 0},
                                           ServiceCase{"OverAGameUnderWay", true, 0},
                                           ServiceCase{"ForcedOverTheMenu", false, AdvGameLayer::FORCED}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(AutoplayPromotion, FindsTheCloseCornerInEachOfItsFourPlaces) {
    // The corner's side is drawn when the layer is made: seeds until each of
    // the four places has come up.
    std::set<std::pair<bool, bool>> seen;  // (at the top, on the left)
    startWith(place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'));
    ASSERT_TRUE(settle());
    bot = Autoplay::create([] {
        Autoplay::Settings s = quick();
        s.thinkMin = s.thinkMax = 1.0e6f;  // it never moves: the board stays as it is
        return s;
    }());
    bot->start();
    for (uint64_t seed = 1; seed < 64 && seen.size() < 4; ++seed) {
        const bool top = seed % 2 == 0;
        eng::Random::seed(seed);
        AdvGameLayer* layer = offerFromAPicture(top);
        ASSERT_NE(layer, nullptr);
        eng::RefPtr<AdvGameLayer> held(layer);
        const bool left = layer->getCloseButton()->getPositionX() < 360.f;
        if (!seen.insert({top, left}).second) {
            layer->close();
            continue;
        }
        ASSERT_TRUE(stepUntil([&] { return layer->getParent() == nullptr; }, 200))
            << "seed " << seed << (top ? " top" : " bottom") << (left ? " left" : " right");
        EXPECT_EQ(linksOpened(), 0) << "seed " << seed;
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(bot->promotionsClosed(), 4);
}

TEST_F(AutoplayPromotion, APressUnderWayWhenTheOfferSlidesInIsLifted) {
    app->switchScreen(MenuScreen::create());
    startBot();
    // The bot's finger goes down on CLASSIC once the menu has slid in.
    auto* menu = dynamic_cast<MenuScreen*>(app->getCurrentScreen());
    ASSERT_NE(menu, nullptr);
    auto* classic =
        dynamic_cast<eng::ImageButton*>(menu->getMainMenu()->getChildByTag(MenuScreen::TAG_CLASSIC));
    ASSERT_NE(classic, nullptr);
    ASSERT_TRUE(stepUntil([&] { return classic->isSelected(); }, 300));
    AdvGameLayer* layer = offerFromAPicture(true);
    ASSERT_NE(layer, nullptr);
    eng::RefPtr<AdvGameLayer> held(layer);

    // Lifted over the offer the press would have done nothing, or opened
    // the store page once the offer had slid in; let go on the button beneath,
    // it would start a game under the offer.
    bool gameUnderTheOffer = false;
    ASSERT_TRUE(stepUntil(
        [&] {
            gameUnderTheOffer |= layer->getParent() != nullptr && playOnScreen() != nullptr;
            return layer->getParent() == nullptr;
        },
        200));
    EXPECT_FALSE(gameUnderTheOffer);
    EXPECT_EQ(linksOpened(), 0);
    EXPECT_TRUE(logged("AdvGameLayer: closed"));
    ASSERT_TRUE(stepUntil([this] { return playOnScreen() != nullptr; }, 300)) << "no game after the offer";
    EXPECT_EQ(linksOpened(), 0);
}

}  // namespace
