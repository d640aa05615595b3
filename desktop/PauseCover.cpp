/*
 * Stops a running game by pausing every active node of the scene and laying an opaque cover over
 * it. pauseGame checks that there is a game to pause, then initFor freezes the scene, quiets the
 * sound, and adds the cover with its own touch listener. The cover records what it stopped, and
 * resume undoes just that, reports the elapsed time to the play screen and removes the cover. The
 * freeze has to come before the cover joins the scene, or the cover would be among the nodes to
 * stop.
 */
#include "desktop/PauseCover.h"

#include <cstdio>

#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Play/NewPlay.h"
#include "Util/Util.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

const eng::Color4B SHADE(22, 12, 48, 255);  // the night of the menu's sky, opaque
const eng::Color4B GOLD(254, 253, 163, 255);
const eng::Color4B PALE(215, 205, 250, 255);

// The score comes from the app object, the mode and level from the play state. The line is built
// once per pause, as the game behind it stands still.
std::string gameLineOf(const NewPlay& play) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s   Lv.%d   Score: %d",
                  play.state().gameMode == MODE_TIMING ? "TIMING" : "CLASSIC", play.state().level,
                  MyApp::getInstance()->currentScore);
    return buf;
}

}  // namespace

PauseCover::~PauseCover() {
    // After resume the listener is already gone and touches_ is null, so it is not removed twice.
    if (touches_) eng::Engine::instance().eventDispatcher().removeListener(touches_.get());
}

PauseCover* PauseCover::current() {
    eng::Scene* scene = eng::Engine::instance().runningScene();
    if (!scene) return nullptr;
    // Looks at the scene's direct children, which is enough because initFor adds the cover to the
    // scene itself.
    for (eng::Node* child : scene->getChildren())
        if (auto* cover = dynamic_cast<PauseCover*>(child)) return cover;
    return nullptr;
}

bool PauseCover::pauseGame(const std::string& why) {
    auto* app = dynamic_cast<MyApp*>(eng::Engine::instance().runningScene());
    auto* play = app ? dynamic_cast<NewPlay*>(app->getCurrentScreen()) : nullptr;
    // The check of current() keeps a second cover from being laid over the first when two causes
    // arrive together, such as the Pause key and a lost focus.
    if (!play || !play->getLayer() || current()) return false;
    auto* cover = new PauseCover();
    eng::autoreleased(cover);
    return cover->initFor(play, why);
}

bool PauseCover::initFor(NewPlay* play, const std::string& why) {
    if (!Node::init()) return false;
    eng::Scene* scene = eng::Engine::instance().runningScene();
    play_.reset(play);
    since_ = Util::systemCurrentMilisecond();
    gameLine_ = gameLineOf(*play);
    // Everything that runs now stands: the scene's own tick (the play
    // screen's), and every node under it.
    freeze(scene);
    eng::Audio& audio = eng::Audio::instance();
    // Remembered so that music which was already silent is not started by resume.
    musicHeld_ = audio.isBackgroundMusicPlaying();
    if (musicHeld_) audio.pauseBackgroundMusic();
    audio.pauseEffects();

    addChild(eng::ColorLayer::create(SHADE));
    if (eng::Sprite* logo = MySprite::create(ResId::IMG_LOGO)) {
        logo->setScale(0.75f);
        logo->setPosition(eng::Vec2(360.f, 900.f));
        addChild(logo, 1);
    }
    eng::Label* title = eng::Label::create(TITLE, ResId::FONT_COLOSSALIS, 110.f);
    title->setTextColor(GOLD);
    title->setPosition(eng::Vec2(360.f, 680.f));
    addChild(title, 1);
    eng::Label* game = eng::Label::create(gameLine_, ResId::FONT_ARIAL, 34.f);
    game->setTextColor(PALE);
    game->setPosition(eng::Vec2(360.f, 560.f));
    addChild(game, 1);
    eng::Label* how = eng::Label::create(HOW_TO_GO_ON, ResId::FONT_ARIAL, 30.f);
    how->setTextColor(PALE);
    how->setPosition(eng::Vec2(360.f, 470.f));
    addChild(how, 1);
    scene->addChild(this, Z);

    // A click anywhere goes on, and is nobody else's.
    touches_.reset(eng::TouchListener::create());
    touches_->setSwallowTouches(true);
    touches_->onTouchBegan = [this](eng::Touch*, eng::Event* event) {
        // The listener goes with the cover, in this very call: the event is
        // stopped outright, as a swallowing listener that is gone no longer
        // swallows.
        event->stopPropagation();
        // resume takes the cover out of the scene and drops the listener whose callback is
        // running; this reference keeps the cover alive until the callback returns.
        eng::RefPtr<PauseCover> hold(this);
        resume("a click");
        return true;
    };
    eng::Engine::instance().eventDispatcher().addTouchListener(touches_.get(), this);
    // The cover joined the scene after the freeze, so its own update runs while the rest stands.
    scheduleUpdate();
    eng::logInfo("pause: the game stands (%s)", why.c_str());
    return true;
}

void PauseCover::update(float) {
    // Added in a frame's input, the cover is drawn at that frame's end; the
    // next frame's callbacks come after it reached the screen.
    if (++updates_ < 2) return;
    unscheduleUpdate();
    eng::logDebug("pause: the cover is on the screen");
}

void PauseCover::freeze(eng::Node* node) {
    eng::Engine& engine = eng::Engine::instance();
    // A node that was paused before is left out of frozen_, so resume does not wake what something
    // else had stopped. Its children are still visited, as they may be running.
    if (node != this && !engine.scheduler().isTargetPaused(node)) {
        engine.scheduler().pauseTarget(node);
        engine.actionManager().pauseTarget(node);
        // Holds a reference, so resume can use the node even if it has left the scene meanwhile.
        frozen_.emplace_back(node);
    }
    for (eng::Node* child : node->getChildren()) freeze(child);
}

void PauseCover::resume(const std::string& why) {
    eng::Engine& engine = eng::Engine::instance();
    for (const eng::RefPtr<eng::Node>& node : frozen_) {
        engine.scheduler().resumeTarget(node.get());
        engine.actionManager().resumeTarget(node.get());
    }
    frozen_.clear();
    // Wall-clock milliseconds: paused at 1000000 and resumed at 1012500 gives 12500, logged as
    // 12.5 s.
    const int64_t stood = Util::systemCurrentMilisecond() - since_;
    auto* app = dynamic_cast<MyApp*>(engine.runningScene());
    // The time is passed on when the same play screen is still current; if another took its place,
    // there are no timers to move.
    if (play_ && app && app->getCurrentScreen() == play_.get()) play_->timeStood(stood);
    play_.reset();
    eng::Audio& audio = eng::Audio::instance();
    audio.resumeEffects();
    if (musicHeld_) audio.resumeBackgroundMusic();
    musicHeld_ = false;
    if (touches_) engine.eventDispatcher().removeListener(touches_.get());
    touches_.reset();
    eng::logInfo("pause: the game goes on after %.1f s (%s)", static_cast<double>(stood) / 1000.0,
                 why.c_str());
    // Comes last because it may drop the final reference to the cover; no member may be touched
    // after it.
    removeFromParent();
}
