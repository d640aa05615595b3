// The promotion service's text requests: exactly one of failure and success
// per request, on the frame thread, and the loader gone afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "AdvGame/ImageAdvLoader.h"
#include "Util/DataLoader.h"
#include "Util/ImageLoader.h"
#include "Util/ManagerImageLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/PngBytes.h"
#include "tests/util/ContentServer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// What one request's callbacks reported. text is set only on success, and thread only by a
// completion: a default id equals no running thread's, so a request that never ended also fails
// the thread check.
struct Outcome {
    int starts = 0;
    int failures = 0;
    int successes = 0;
    std::string text;
    std::thread::id thread;
};

class DataLoaderTest : public test::HeadlessTest {
protected:
    // Picture loads are dropped first, then held replies are let go so that no handler sits out
    // its ten-second hold, and then the client shuts down. server_ is a member and outlives all of
    // this.
    void TearDown() override {
        ManagerImageLoader::destroy();
        ImageAdvLoader::cancelAll();
        server_.releaseAll();
        eng::HttpClient::instance().shutdown();
        HeadlessTest::TearDown();
    }
    // The callbacks keep a reference to `out`, so it has to stay alive and in place until the
    // loader has ended; tests call settle before their outcomes go out of scope.
    void load(const std::string& url, Outcome& out) {
        DataLoader::loadData(
            url, [&out] { ++out.starts; },
            [&out] {
                ++out.failures;
                out.thread = std::this_thread::get_id();
            },
            [&out](const char* text) {
                ++out.successes;
                out.text = text;
                out.thread = std::this_thread::get_id();
            });
    }
    // Steps frames in real time until every loader has ended.
    bool settle() {
        // The deadline turns a loader that never ends into a failed check instead of a hung test.
        // The short sleep between frames gives the network and the server's threads time to work.
        const auto end = SteadyClock::now() + std::chrono::seconds(10);
        while (DataLoader::liveCount() > 0 && SteadyClock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks the count again rather than the clock, so a loader that ended in the very last step
        // still counts as settled.
        return DataLoader::liveCount() == 0;
    }
    test::ContentServer server_;
};

TEST_F(DataLoaderTest, OneCompletionPerRequestOnTheFrameThread) {
    server_.serve("/ok", R"({"status":1})", 200, "application/json");
    server_.serve("/missing", R"({"status":1})", 404, "application/json");
    // Status 200 with no body is expected to end as a failure.
    server_.serve("/empty", "", 200, "application/json");
    // The explicit length 5 keeps the bytes after the zero; built from the literal alone, the
    // string would stop at "ab" and the case would test nothing.
    server_.serve("/zero", std::string("ab\0cd", 5), 200, "text/plain");
    // One byte over the limit, the smallest body that has to be turned down for its size.
    server_.serve("/huge", std::string(DataLoader::MAX_TEXT_BYTES + 1, ' '), 200, "text/plain");
    test::RefusingPort refusing;
    ASSERT_GT(refusing.port(), 0);

    struct Case {
        std::string url;
        bool success;
        std::string text;
    };
    const Case cases[] = {
        {server_.url("/ok"), true, R"({"status":1})"},
        {server_.url("/missing"), false, ""},  // a body, but not a reply
        {server_.url("/empty"), false, ""},
        {server_.url("/zero"), true, "ab"},  // a text ends at its first zero byte
        {server_.url("/huge"), false, ""},
        {refusing.url("/ok"), false, ""},
        {"ftp://127.0.0.1/ok", false, ""},
    };
    // Sized once, before any load: the callbacks hold references to the elements, and a growing
    // vector would move them.
    std::vector<Outcome> outcomes(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) load(cases[i].url, outcomes[i]);
    ASSERT_TRUE(settle());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].url);
        const Outcome& out = outcomes[i];
        // The start callback is expected even where no connection can be made, as with the
        // refusing port and the ftp address.
        EXPECT_EQ(out.starts, 1);
        EXPECT_EQ(out.successes, cases[i].success ? 1 : 0);
        EXPECT_EQ(out.failures, cases[i].success ? 0 : 1);
        EXPECT_EQ(out.text, cases[i].text);
        // The test's own thread is the one that calls step, so this is the frame thread.
        EXPECT_EQ(out.thread, std::this_thread::get_id());
    }
}

// The service's text requests (the offer, the list's switch, the list) go out
// at once, whatever pictures are still downloading: neither the icons' queue
// nor the cross-promotion's picture holds them up.
TEST_F(DataLoaderTest, TextRequestsGoOutAtOnceWhilePicturesAreSlow) {
    server_.serve("/icon.png", test::pngBytes(8, 8));
    server_.serve("/offer.png", test::pngBytes(8, 8));
    server_.serve("/getfreecoin", R"({"list":[]})", 200, "application/json");
    server_.serve("/checkenablepayment", R"({"status":1})", 200, "application/json");
    server_.serve("/getadfull", R"({"linkimage":""})", 200, "application/json");
    server_.hold("/icon.png");
    server_.hold("/offer.png");
    eng::RefPtr<eng::Sprite> icon(eng::Sprite::create());
    eng::Engine::instance().runningScene()->addChild(icon.get());
    ImageLoader::loadImage(server_.url("/icon.png"), icon.get(), 110.f, 110.f, ImageLoader::SCALE_FIT);
    bool offerShown = false;
    ImageAdvLoader::loadImage(server_.url("/offer.png"), nullptr, [&](const char*) { offerShown = true; });
    // Both picture requests have to be at the server, and held there, before the texts are sent;
    // otherwise the texts might simply have gone first.
    ASSERT_TRUE(server_.waitForHits("/icon.png"));
    ASSERT_TRUE(server_.waitForHits("/offer.png"));

    Outcome list, sw, offer;
    load(server_.url("/getfreecoin"), list);
    load(server_.url("/checkenablepayment"), sw);
    load(server_.url("/getadfull"), offer);
    ASSERT_TRUE(settle()) << "the replies waited behind the pictures";
    EXPECT_EQ(list.text, R"({"list":[]})");
    EXPECT_EQ(sw.text, R"({"status":1})");
    EXPECT_EQ(offer.text, R"({"linkimage":""})");
    EXPECT_FALSE(offerShown) << "the pictures are still held";
    // The two held pictures count as two requests in progress, so one text request handled
    // meanwhile makes 2 + 1 = 3.
    EXPECT_GE(server_.mostAtOnce(), 3) << "a text reply was served while both pictures were held";
}

TEST_F(DataLoaderTest, EmptyCallbacksCompleteSilentlyAndFreeTheLoader) {
    server_.serve("/ok", "{}");
    DataLoader::loadData(server_.url("/ok"), nullptr, nullptr, nullptr);
    // Nothing is served at /missing, so it gets a 404: together the two requests take both the
    // success and the failure path with null callbacks.
    DataLoader::loadData(server_.url("/missing"), nullptr, nullptr, nullptr);
    // No frame has been stepped yet, so both loaders must still be alive, whatever the network has
    // done by now.
    EXPECT_EQ(DataLoader::liveCount(), 2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server_.hits("/ok"), 1);
    EXPECT_EQ(server_.hits("/missing"), 1);
}

TEST_F(DataLoaderTest, AReplyThatNeverArrivesStillFreesTheLoader) {
    // The client shuts down under a held request: the request ends as a
    // failure and the loader goes with it.
    server_.hold("/slow");
    Outcome out;
    load(server_.url("/slow"), out);
    // Makes sure the request is in progress at the server, not merely queued, when the client
    // shuts down.
    ASSERT_TRUE(server_.waitForHits("/slow"));
    eng::HttpClient::instance().shutdown();
    // Released only after the shutdown, so that no reply could reach the client before it; this
    // also frees the waiting handler.
    server_.releaseAll();
    ASSERT_TRUE(settle());
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.successes, 0);
}

}  // namespace
