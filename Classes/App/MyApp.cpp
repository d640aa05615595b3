#include "App/MyApp.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "AdvGame/AdvGameHelper.h"
#include "AdvGame/AdvHelper.h"
#include "AdvGame/PapModel.h"
#include "AdvGame/PromoUrls.h"
#include "App/BaseScreen.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Menu/MenuScreen.h"
#include "Menu/SplashScreen.h"
#include "Platform/DeviceHelper.h"
#include "Play/NewPlay.h"
#include "Util/DataLoader.h"
#include "Util/JsonReply.h"
#include "Util/Util.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"

namespace {
// The creation reference; the engine holds another while the app runs.
MyApp* instance = nullptr;
// One launch in this many shows the cross-promotion screen instead of an ad.
constexpr int PROMO_EVERY = 5;

// The free-coin list's requests: this game as the maker's service knows it.
const char* const PAP_PLATFORM = "ANDROID";
const char* const PAP_GAME_ID = "65";
constexpr int PAP_VERSION = 101;
const char* const PAP_SWITCH_PATH = "/paymentgame/naptien/checkenablepayment";
const char* const PAP_LIST_PATH = "/MiniGame/service/getfreecoin";
// The switch's "status" that asks for the list.
constexpr int PAP_SWITCH_ON = 1;
// From this day of the year (0 = 1 January) of a year after this one
// (counted from 1900) the list is asked for without the switch.
constexpr int PAP_FIRST_DAY = 112;
constexpr int PAP_FIRST_YEAR = 117;
}  // namespace

MyApp* MyApp::getInstance() {
    if (!instance) {
        instance = new MyApp();
        instance->init();
    }
    return instance;
}

void MyApp::destroyInstance() {
    if (!instance) return;
    // Screens finishing here may still reach for the instance.
    instance->clearAll();
    MyApp* app = instance;
    instance = nullptr;
    app->release();
}

MyApp::~MyApp() = default;

void MyApp::startApp() {
    Res::getInstance()->initRes(0);
    AdvHelper::init();
    musicVolume = 1.f;
    effectVolume = 1.f;
    deviceId = DeviceHelper::getDeviceId();
    loadPlayer();
    currentScore = 0;

    if (launchCount % PROMO_EVERY == 0) {
        AdvGameHelper::getInstance()->loadAdvGame(this);
    } else {
        AdvHelper::showFull(nullptr, false);
    }
    // A count stored at its limit stays there instead of overflowing.
    if (launchCount < INT_MAX) ++launchCount;
    eng::KeyValueStore::instance().setInt(KEY_LAUNCH_COUNT.key, launchCount);
    eng::logInfo("MyApp: launch %d", launchCount);

    SplashScreen* splash = SplashScreen::create();
    splash->createAni();
    switchScreen(splash);
}

void MyApp::finishSplash() {
    finishCurrentScreen();
    MenuScreen* menu = MenuScreen::create();
    menu->createAni();
    switchScreen(menu);
}

namespace {

// A stored volume outside 0..1 (a damaged or hand-edited file) plays as the
// nearest one; one that is no number at all as the default.
float storedVolume(const eng::KeyValueStore& store, const MyApp::FloatKey& k) {
    const float v = store.getFloat(k.key, k.def);
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : k.def;
}

int storedCount(const eng::KeyValueStore& store, const MyApp::IntKey& k) {
    return std::max(0, store.getInt(k.key, k.def));
}

}  // namespace

void MyApp::loadPlayer() {
    const eng::KeyValueStore& store = eng::KeyValueStore::instance();
    musicVolume = storedVolume(store, KEY_MUSIC_VOLUME);
    effectVolume = storedVolume(store, KEY_EFFECT_VOLUME);
    highScoreClassic = storedCount(store, KEY_HIGH_SCORE_CLASSIC);
    highScoreTiming = storedCount(store, KEY_HIGH_SCORE_TIMING);
    bestGameClassic = storedCount(store, KEY_BEST_GAME_CLASSIC);
    bestGameTiming = storedCount(store, KEY_BEST_GAME_TIMING);
    launchCount = storedCount(store, KEY_LAUNCH_COUNT);
    eng::logDebug(
        "MyApp: music %.2f, effects %.2f, best scores %d (classic) and %d (timing), %d launches before",
        musicVolume, effectVolume, highScoreClassic, highScoreTiming, launchCount);
}

void MyApp::setValueM(float volume, bool applyOnly) {
    if (!applyOnly) {
        musicVolume = volume;
        eng::KeyValueStore::instance().setFloat(KEY_MUSIC_VOLUME.key, volume);
    }
    setValueMusic(volume);
    // playSoundBg itself still checks the stored volume, so a quiet game
    // volume over a muted setting stays silent.
    if (volume >= MIN_AUDIBLE_VOLUME && !isPlayingBG()) {
        playSoundBg(Res::getInstance()->getSound(ResId::SOUND_BG));
    } else if (volume < MIN_AUDIBLE_VOLUME && isPlayingBG()) {
        stopSoundBg();
    }
}

void MyApp::setValueE(float volume) {
    effectVolume = volume;
    eng::KeyValueStore::instance().setFloat(KEY_EFFECT_VOLUME.key, volume);
    setValueEff(volume);
}

void MyApp::showGiftGetBonnus() { AdvHelper::showGift(this); }

void MyApp::onShowGift(int state, int network) {
    if (auto* play = dynamic_cast<NewPlay*>(current_)) {
        eng::logInfo("MyApp: rewarded video result %d for the game", state);
        play->onShowGift(state);
        return;
    }
    eng::logInfo("MyApp: rewarded video result %d dropped, no game on screen", state);
}

// ---- the free-coin app list ---------------------------------------------------

std::string MyApp::checkShowListPapUrl() {
    return PromoUrls::switchBase() + PAP_SWITCH_PATH + "?platform=" + PromoUrls::encode(PAP_PLATFORM) +
           "&lang=" + PromoUrls::encode(eng::deviceLanguageCode()) +
           "&gameid=" + PromoUrls::encode(PAP_GAME_ID) + "&version=" + std::to_string(PAP_VERSION);
}

std::string MyApp::getListPapUrl() {
    return PromoUrls::promoBase() + PAP_LIST_PATH + "?platform=" + PromoUrls::encode(PAP_PLATFORM) +
           "&gameId=" + PromoUrls::encode(PAP_GAME_ID) +
           "&lang=" + PromoUrls::encode(eng::deviceLanguageCode());
}

void MyApp::checkShowPap() {
    const time_t now = static_cast<time_t>(Util::systemCurrentMilisecond() / 1000);
    struct tm local {};
    const bool dated = localtime_r(&now, &local) != nullptr;
    if (dated && local.tm_yday >= PAP_FIRST_DAY && local.tm_year > PAP_FIRST_YEAR) {
        eng::logInfo("MyApp::checkShowPap: asking for the free-coin list");
        requestGetListPap();
    } else if (eng::KeyValueStore::instance().getBool(KEY_REQUEST_GET_LIST_PAP.key,
                                                      KEY_REQUEST_GET_LIST_PAP.def)) {
        eng::logInfo("MyApp::checkShowPap: asking for the free-coin list, as asked for before");
        requestGetListPap();
    } else {
        eng::logInfo("MyApp::checkShowPap: asking whether the free-coin list is on");
        requestCheckShowListPap();
    }
}

// The replies go to whichever app is alive when they come (tests make a new
// one for each case); they bind nothing counted, since a loader may end on
// the HTTP client's thread when the process shuts down.
void MyApp::requestCheckShowListPap() {
    DataLoader::loadData(checkShowListPapUrl(), nullptr, nullptr, [](const char* reply) {
        if (instance) instance->parseCheckShowListPap(reply);
    });
}

void MyApp::parseCheckShowListPap(const char* reply) {
    rapidjson::Document doc;
    if (!JsonReply::parseObject(reply, doc)) {
        eng::logError("MyApp: the list switch's reply is not a JSON object; ignored");
        return;
    }
    const int status = JsonReply::integer(doc, "status");
    if (status != PAP_SWITCH_ON) {
        eng::logInfo("MyApp: the free-coin list is switched off (status %d)", status);
        return;
    }
    requestGetListPap();
}

void MyApp::requestGetListPap() {
    eng::KeyValueStore::instance().setBool(KEY_REQUEST_GET_LIST_PAP.key, true);
    DataLoader::loadData(getListPapUrl(), nullptr, nullptr, [](const char* reply) {
        if (instance) instance->parseGetListPap(reply);
    });
}

void MyApp::parseGetListPap(const char* reply) {
    rapidjson::Document doc;
    if (!JsonReply::parseObject(reply, doc)) {
        eng::logError("MyApp: the free-coin list reply is not a JSON object; ignored");
        return;
    }
    const rapidjson::Value* list = JsonReply::array(doc, "list");
    if (!list) {
        eng::logError("MyApp: the free-coin list reply has no list; ignored");
        return;
    }
    listPap.clear();
    // An element that is not an object reads as an app with no name, link or icon.
    for (const rapidjson::Value& entry : list->GetArray()) {
        PapModel* model = PapModel::create();
        model->name = JsonReply::text(entry, "name");
        model->linkdown = JsonReply::text(entry, "linkdown");
        model->linkpic = JsonReply::text(entry, "linkpic");
        eng::logDebug("MyApp: free-coin app %zu: \"%s\", store page %s, icon %s", listPap.size() + 1,
                      model->name.c_str(), model->linkdown.c_str(), model->linkpic.c_str());
        listPap.emplace_back(model);
    }
    eng::logInfo("MyApp: %zu apps in the free-coin list", listPap.size());
    if (auto* menu = dynamic_cast<MenuScreen*>(current_)) menu->updateTbView();
}
