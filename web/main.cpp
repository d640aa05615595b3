// The page's entry: the browser's counterpart of desktop/main.cpp. The page
// (web/page/) has fetched the game's files and started the program; here the
// writable folder is read back from IndexedDB, the engine pointed at its
// folders, the desktop's stand-ins for the Java side installed with the
// page's way of opening links (a new tab), and the game run on the page's
// frames.
//
// What the page's address may ask for (all optional):
//   ?trace=1            the game's trace on the console: the desktop's
//                       --trace lines and what a player can press (PageTrace.h)
//   &seed=N             the one random generator's seed (else the clock)
//   &verbose=1          debug lines in the log
//   &ads=simulated|all|off   the simulated ad network, as --ads
//   &autoplay=classic|timing the desktop's bot plays games of that mode
//                       through touches, as --autoplay (the web benchmark)
// The promotion service is the page's own origin, which serves it.
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "AdvGame/PromoUrls.h"
#include "App/AppDelegate.h"
#include "App/Version.h"
#include "Play/GameMode.h"
#include "desktop/Autoplay.h"
#include "desktop/CloseSave.h"
#include "desktop/DesktopPlatform.h"
#include "desktop/KeyControls.h"
#include "desktop/SaveNotice.h"
#include "desktop/Trace.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AppName.h"
#include "engine/platform/Application.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/PlatformWeb.h"
#include "web/PageTrace.h"

// clang-format off
EM_JS(void, js_page_ready, (), {
    if (window.zafirelPage) window.zafirelPage.ready();
});
// clang-format on

namespace {

// Where the page's files are (the file packager's folder) and where the
// game writes (kept in IndexedDB).
constexpr const char* RESOURCES = "/Resources/";
constexpr const char* DATA = "/data/zafirel/";

namespace web = eng::platform::web;

// The run's pieces live as long as the page: the frames come after main.
struct Page {
    AppDelegate app;
    eng::LoopOptions loop;
    eng::RefPtr<KeyControls> keys;
    eng::RefPtr<PageTrace> trace;
    eng::RefPtr<Autoplay> bot;
};
// Games enough for any benchmark: the bot plays until the page is closed.
constexpr int BOT_GAMES = 100000;
Page* g_page = nullptr;

bool parseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

void start() {
    const std::string writable = eng::Files::writablePath();
    eng::logInfo("resources %s, data %s", eng::Files::resourceRoot().c_str(), writable.c_str());
    // From the first write on, the player hears when progress cannot be saved.
    SaveNotice::install();
    eng::KeyValueStore::openAt(writable + "UserDefault.json");

    DesktopPlatform::Options platform;
    platform.folder = writable;
    const std::string ads = web::pageQuery("ads");
    if (!ads.empty() && !SimulatedAds::parseMode(ads, platform.ads))
        eng::logInfo("page: ads=%s is not simulated, all or off; simulated it is", ads.c_str());
    DesktopPlatform::install(platform);

    uint64_t seed = 0;
    if (!parseSeed(web::pageQuery("seed"), seed))
        seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    eng::Random::seed(seed);
    eng::logInfo("seed %llu", static_cast<unsigned long long>(seed));

    // The browser lets sound start only after the player's first touch or
    // key: the device opens then, and the music asked for meanwhile with it.
    eng::Audio::instance().initDeferred();

    g_page = new Page();
    if (web::pageQuery("trace") == "1") {
        // Who made each swap: the bot while its finger is down, the keys,
        // else a touch.
        g_page->trace =
            PageTrace::toConsole([] { return Trace::moverNow(g_page->bot.get(), g_page->keys.get()); });
    }
    const std::string autoplay = web::pageQuery("autoplay");
    if (autoplay == "classic" || autoplay == "timing") {
        Autoplay::Settings bot;
        bot.mode = autoplay == "timing" ? MODE_TIMING : MODE_CLASSIC;
        bot.games = BOT_GAMES;
        bot.seed = seed;
        g_page->bot = Autoplay::create(bot);
        g_page->bot->start();
        eng::logInfo("page: the bot plays %s games", autoplay.c_str());
    }
    g_page->keys = KeyControls::create();
    g_page->keys->start();
    // The browser paces the frames (its animation frames) and the page sizes
    // the view; the zoom is the first size asked for, before the page's.
    g_page->loop.paced = false;
    g_page->loop.zoom = 1.f;
    eng::logInfo("page: the game starts");
    if (eng::runApplication(g_page->app, g_page->loop) != eng::LOOP_DONE) {
        eng::logError("page: the game could not start");
        return;
    }
    js_page_ready();
}

}  // namespace

extern "C" {

// web/sdl-imports.js: keeps in what SDL's browser back ends call.
void zafirel_sdl_imports();

// The page is being left (a reload, a closed tab, another address): the game
// under way is kept as the panel's "Menu" keeps it, and what changed goes to
// IndexedDB. Whatever the browser lets finish before the page goes is kept.
EMSCRIPTEN_KEEPALIVE void zafirel_page_leaving() {
    if (!g_page) return;
    closesave::keepGame();
    eng::KeyValueStore::instance().saveChanges();
    web::saveNow();
}

}  // extern "C"

// clang-format off
EM_JS(void, js_watch_leaving, (), {
    window.addEventListener("pagehide", function() { _zafirel_page_leaving(); });
});
// clang-format on

int main() {
    zafirel_sdl_imports();
    eng::setAppName(APP_TITLE, APP_FOLDER);
    eng::setLogVerbose(web::pageQuery("verbose") == "1");
    eng::logInfo("zafirel %s in a page", zafirelVersion());
    const std::string origin = web::pageOrigin();
    PromoUrls::setPromoBase(origin);
    PromoUrls::setSwitchBase(origin);
    eng::logInfo("promotion service %s, list switch %s", PromoUrls::promoBase().c_str(),
                 PromoUrls::switchBase().c_str());
    eng::Files::setResourceRoot(RESOURCES);
    eng::Files::setWritablePath(DATA);
    js_watch_leaving();
    // The saved game, the settings and the leaderboard of earlier visits
    // first; the game starts once they are read.
    web::restoreWritableFolder(DATA, start);
    return 0;
}
