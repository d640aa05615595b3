// Shared by the cross-promotion and free-coin list suites: a fresh MyApp as
// the running scene (apptest::AppTest), a loopback server playing the maker's
// service with both base addresses pointing at it, and frames stepped in real
// time until the replies have come.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AdvGame/ImageAdvLoader.h"
#include "AdvGame/PromoUrls.h"
#include "Util/DataLoader.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/TextureCache.h"
#include "tests/app/AppFixture.h"
#include "tests/support/PngBytes.h"
#include "tests/util/ContentServer.h"

namespace promotest {

using test::pngBytes;

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

class PromoTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        eng::TextureCache::instance().removeAll();
        ASSERT_TRUE(PromoUrls::setPromoBase(server.url("")));
        ASSERT_TRUE(PromoUrls::setSwitchBase(server.url("")));
    }
    void TearDown() override {
        // Nothing asked in this case may answer in the next one.
        server.releaseAll();
        eng::HttpClient::instance().shutdown();
        ImageAdvLoader::cancelAll();
        PromoUrls::reset();
        AppTest::TearDown();
        eng::TextureCache::instance().removeAll();
    }

    // Steps frames in real time until pred() holds or ten seconds pass.
    template <class Pred>
    bool settle(Pred pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    // Steps until no request of ours is waiting for its reply, then a few
    // frames more for what the replies set going.
    bool idle() {
        const bool done =
            settle([] { return DataLoader::liveCount() == 0 && ImageAdvLoader::liveCount() == 0; });
        step(3);
        return done;
    }

    test::ContentServer server;
};

}  // namespace promotest
