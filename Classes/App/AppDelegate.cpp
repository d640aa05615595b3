#include "App/AppDelegate.h"

#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
constexpr double FRAME_SECONDS = 1.0 / 60.0;
}  // namespace

void AppDelegate::applicationWillOpenView() {
    // The splash's picture decodes on the loader thread while SDL connects
    // to the display; the launch reads the tables again, which costs little.
    Res::getInstance()->initRes(0);
    MySprite::decodeAhead(ResId::IMG_SPLASH);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The platform loop has made the window (or the headless view) already,
    // and our engine draws no statistics overlay.
    eng::Engine& engine = eng::Engine::instance();
    // Stretched to fill the window exactly: no borders, aspect not kept.
    engine.setDesignSize(eng::Engine::DESIGN_SIZE);
    engine.setAnimationInterval(FRAME_SECONDS);

    MyApp* app = MyApp::getInstance();
    engine.runWithScene(app);
    app->viewScaleX = engine.viewScaleX();
    app->viewScaleY = engine.viewScaleY();
    eng::logDebug("view scale %.3f x %.3f", app->viewScaleX, app->viewScaleY);

    app->startApp();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // Music plays on and nothing is saved here; the game saves on its own.
    eng::logInfo("app: background");
    eng::Engine::instance().stop();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::logInfo("app: foreground");
    eng::Engine::instance().start();
}
