// Shared by the menu suites: the real main menu inside a fresh MyApp on the
// headless engine, shown the way the splash hands over to it, with helpers to
// leave a saved game behind, fill the free-coin list and tap what is on screen.
#pragma once

#include <string>
#include <vector>

#include "AdvGame/PapModel.h"
#include "Menu/MenuScreen.h"
#include "Play/NewPlay.h"
#include "Play/SavedGame.h"
#include "Util/ManagerImageLoader.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/ImageButton.h"
#include "tests/app/AppFixture.h"
#include "tests/platform/JavaRecorder.h"

namespace menutest {

// A 0.5 s slide of the panel or the strip, and the frame its end runs on.
constexpr int SLIDE_FRAMES = 26;

struct App {
    const char* name;
    const char* link;
    const char* icon;
};

class MenuTest : public apptest::AppTest {
protected:
    void SetUp() override {
        apptest::AppTest::SetUp();
        // The harness starts every test without a Java side; this one records.
        JavaCall::setBackend(&java.java);
    }
    void TearDown() override {
        menu = eng::RefPtr<MenuScreen>();
        // The icons' download worker, before the engine goes.
        ManagerImageLoader::destroy();
        apptest::AppTest::TearDown();
    }

    // The menu as the splash hands over to it: at once, its slides ready.
    MenuScreen* showMenu() {
        menu = eng::RefPtr<MenuScreen>(MenuScreen::create());
        menu->createAni();
        app->switchScreen(menu.get());
        return menu.get();
    }

    static const char* resumeKey(int mode) { return savedgame::keysFor(mode).resumable; }
    static void leaveSavedGame(int mode) { eng::KeyValueStore::instance().setBool(resumeKey(mode), true); }
    static bool resumeFlag(int mode) {
        return eng::KeyValueStore::instance().getBool(resumeKey(mode), false);
    }

    // Replaces the free-coin list, the way its loader does.
    void setApps(const std::vector<App>& apps) {
        app->listPap.clear();
        for (const App& a : apps) {
            PapModel* p = PapModel::create();
            p->name = a.name;
            p->linkdown = a.link;
            p->linkpic = a.icon;
            app->listPap.push_back(p);
        }
    }

    eng::ImageButton* mainButton(int tag) const {
        return dynamic_cast<eng::ImageButton*>(menu->getMainMenu()->getChildByTag(tag));
    }
    // Resume, New Play and the two handle buttons live in the panel's menu.
    eng::ImageButton* panelButton(int tag) const {
        for (eng::Node* child : menu->getModePanel()->getChildren()) {
            if (auto* m = dynamic_cast<eng::ButtonMenu*>(child))
                return dynamic_cast<eng::ImageButton*>(m->getChildByTag(tag));
        }
        return nullptr;
    }

    static eng::Vec2 centreOf(const eng::Node* n) {
        const eng::Rect box = eng::worldBoxOf(n);
        return eng::Vec2(box.midX(), box.midY());
    }
    // A tap where the node is on screen now (it may be sliding).
    void tapOn(const eng::Node* n) { tap(centreOf(n)); }

    NewPlay* currentPlay() const { return dynamic_cast<NewPlay*>(app->getCurrentScreen()); }

    eng::RefPtr<MenuScreen> menu;
    // The Java side: what the menu asked of the platform.
    test::JavaRecorder java;
};

}  // namespace menutest
