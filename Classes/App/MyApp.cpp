#include "App/MyApp.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "AdvGame/AdvGameHelper.h"
#include "AdvGame/AdvHelper.h"
#include "AdvGame/PapModel.h"
#include "App/BaseScreen.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Menu/MenuScreen.h"
#include "Menu/SplashScreen.h"
#include "Platform/DeviceHelper.h"
#include "Play/NewPlay.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {
// The creation reference; the engine holds another while the app runs.
MyApp* instance = nullptr;
// One launch in this many shows the cross-promotion screen instead of an ad.
constexpr int PROMO_EVERY = 5;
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

MyApp::~MyApp() {
    for (PapModel* p : listPap) p->release();
    listPap.clear();
}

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
    launchCount = storedCount(store, KEY_LAUNCH_COUNT);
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

void MyApp::checkShowPap() { eng::logInfo("MyApp::checkShowPap: no free-coin list service on this build"); }
