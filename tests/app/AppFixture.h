// Shared by the app suites: a fresh MyApp running as the scene of a clean
// headless engine, the log captured, the service stubs' counters at zero, and
// a probe screen that records its life cycle.
#pragma once

#include <string>
#include <vector>

#include "AdvGame/AdvGameHelper.h"
#include "AdvGame/AdvHelper.h"
#include "App/BaseLayer.h"
#include "App/BaseScreen.h"
#include "App/MyApp.h"
#include "App/Res.h"
#include "Platform/GameHelper.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/platform/HttpClient.h"
#include "engine/ui/ImageButton.h"
#include "tests/support/Headless.h"

namespace apptest {

// A screen whose layer holds one button menu, counting every life-cycle call.
class ProbeScreen : public BaseScreen {
public:
    static ProbeScreen* create() { return eng::autoreleased(new ProbeScreen()); }

    void onCreate() override {
        ++created;
        BaseScreen::onCreate();
    }
    BaseLayer* onCreateLayer() override {
        ++layersBuilt;
        BaseLayer* layer = BaseScreen::onCreateLayer();
        menu = eng::ButtonMenu::create();
        layer->addChild(menu);
        return layer;
    }
    void onLayerCreated() override {
        ++layerCreatedCalls;
        BaseScreen::onLayerCreated();
    }
    void onDesTroyLayer() override {
        ++layersDestroyed;
        BaseScreen::onDesTroyLayer();
    }
    void onDestroy() override {
        ++destroyed;
        BaseScreen::onDestroy();
    }
    void onUpdate(float dt) override {
        ++updates;
        updateSeconds += dt;
    }

    int created = 0;
    int layersBuilt = 0;
    int layerCreatedCalls = 0;
    int layersDestroyed = 0;
    int destroyed = 0;
    int updates = 0;
    float updateSeconds = 0.f;
    eng::ButtonMenu* menu = nullptr;  // not owned: a child of the latest layer

protected:
    ProbeScreen() = default;
};

class AppTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::setLogSink([this](eng::LogLevel, const std::string& line) { logs.push_back(line); });
        eng::Audio::instance().init(true);
        eng::Audio::instance().stopBackgroundMusic();
        AdvHelper::resetCalls();
        GameHelper::resetCalls();
        AdvGameHelper::getInstance()->resetCalls();
        Res::getInstance()->initRes(0);
        MyApp::destroyInstance();
        app = MyApp::getInstance();
        eng::Engine::instance().runWithScene(app);
    }

    void TearDown() override {
        // A launch asks the promotion service; its answer must not reach the next case.
        eng::HttpClient::instance().shutdown();
        eng::Engine::instance().reset();
        MyApp::destroyInstance();
        eng::Audio::instance().stopBackgroundMusic();
        eng::setLogSink({});
        HeadlessTest::TearDown();
    }

    bool logged(const std::string& part) const {
        for (const std::string& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    void releaseKey(int key) {
        eng::Engine::instance().eventDispatcher().dispatchKeyPressed(key);
        eng::Engine::instance().eventDispatcher().dispatchKeyReleased(key);
    }

    void tap(const eng::Vec2& p) {
        eng::Engine::instance().eventDispatcher().dispatchTouchBegan(0, p);
        eng::Engine::instance().eventDispatcher().dispatchTouchEnded(0, p);
    }

    // How a probe comes on: at once without slide actions (it also finishes
    // at once), at once with them (it slides out when finished, like the
    // splash and the menu), or sliding in.
    enum class Push { Plain, WithSlides, Animated };

    // A probe made current; the test holds a reference of its own.
    eng::RefPtr<ProbeScreen> pushProbe(Push how = Push::Plain) {
        eng::RefPtr<ProbeScreen> s(ProbeScreen::create());
        if (how == Push::Animated) {
            app->switchScreenWithAni(s.get());
        } else {
            if (how == Push::WithSlides) s->createAni();
            app->switchScreen(s.get());
        }
        return s;
    }

    // Screen layers under the manager (the dim layer and dialogs left out).
    int screenLayerCount() const {
        int n = 0;
        for (eng::Node* c : app->getChildren())
            if (c->getLocalZOrder() < ApplicationManager::DIM_Z && dynamic_cast<BaseLayer*>(c)) ++n;
        return n;
    }
    int dimLayerCount() const {
        int n = 0;
        for (eng::Node* c : app->getChildren())
            if (c->getTag() == ApplicationManager::DIM_TAG) ++n;
        return n;
    }

    // Long enough for any 0.25 s slide to end.
    void finishSlides() { step(15); }

    bool hasChild(eng::Node* parent, eng::Node* child) const {
        for (eng::Node* c : parent->getChildren())
            if (c == child) return true;
        return false;
    }

    MyApp* app = nullptr;  // not owned: the process-wide instance
    std::vector<std::string> logs;
};

}  // namespace apptest
