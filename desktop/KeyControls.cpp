#include "desktop/KeyControls.h"

#include "AdvGame/AdvGameLayer.h"
#include "App/ApplicationManager.h"
#include "App/BaseDialog.h"
#include "App/BaseLayer.h"
#include "App/BaseScreen.h"
#include "Play/NewPlay.h"
#include "desktop/PauseCover.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageButton.h"

namespace {

using Kind = eng::EventDispatcher::Kind;

bool isNavigation(int key) {
    switch (key) {
        case eng::KEY_LEFT_ARROW:
        case eng::KEY_RIGHT_ARROW:
        case eng::KEY_UP_ARROW:
        case eng::KEY_DOWN_ARROW:
        case eng::KEY_ENTER:
        case eng::KEY_SPACE:
            return true;
        default:
            return false;
    }
}

// The mouse's and a finger's touch, and ours: the engine has one at a time.
constexpr int TOUCH_ID = 0;

}  // namespace

KeyControls* KeyControls::create() { return eng::autoreleased(new KeyControls()); }

KeyControls::KeyControls() : cursor_(*this), focus_(*this) {}

KeyControls::~KeyControls() { stop(); }

void KeyControls::start() {
    if (started_) return;
    started_ = true;
    // It follows the tree and the keys, so it lets a still screen's loop wait.
    eng::Engine::instance().scheduler().scheduleUpdate(
        this, [this](float dt) { update(dt); }, true);
}

void KeyControls::stop() {
    if (!started_) return;
    started_ = false;
    eng::Engine::instance().scheduler().unscheduleUpdate(this);
    eng::EventDispatcher& events = eng::Engine::instance().eventDispatcher();
    if (keys_) events.removeListener(keys_.get());
    if (touches_) events.removeListener(touches_.get());
    keys_.reset();
    touches_.reset();
    if (node_) node_->removeFromParent();
    node_.reset();
}

void KeyControls::attach() {
    eng::Scene* scene = eng::Engine::instance().runningScene();
    if (!scene) return;
    eng::EventDispatcher& events = eng::Engine::instance().eventDispatcher();
    if (!node_) node_.reset(eng::Node::create());
    if (node_->getParent() != scene) {
        if (node_->getParent()) node_->removeFromParentAndCleanup(false);
        scene->addChild(node_.get(), Z);
        // A node leaving a scene takes its listeners with it.
        keys_.reset();
        touches_.reset();
    }
    if (!keys_) {
        if (touches_) events.removeListener(touches_.get());
        touches_.reset();
        keys_.reset(eng::KeyListener::create());
        keys_->onKeyPressed = [this](int key, eng::Event* e) { onKey(key, true, e); };
        keys_->onKeyReleased = [this](int key, eng::Event* e) { onKey(key, false, e); };
        events.addKeyListener(keys_.get(), node_.get());
        touches_.reset(eng::TouchListener::create());
        touches_->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
        events.addTouchListener(touches_.get(), node_.get());
    }
}

eng::Node* KeyControls::front() const {
    auto* app = dynamic_cast<ApplicationManager*>(eng::Engine::instance().runningScene());
    if (!app) return nullptr;
    if (AdvGameLayer* promo = AdvGameLayer::shownIn(app)) return promo;
    return app->getFrontNode();
}

NewPlay* KeyControls::playInFront() const {
    auto* app = dynamic_cast<ApplicationManager*>(eng::Engine::instance().runningScene());
    if (!app) return nullptr;
    auto* play = dynamic_cast<NewPlay*>(app->getCurrentScreen());
    if (!play || !play->getLayer() || front() != play->getLayer()) return nullptr;
    return play;
}

NewPlay* KeyControls::boardPlay() const {
    NewPlay* play = playInFront();
    // While the panel is out (or on its way) its buttons have the keys.
    return play && play->state().settingState == NewPlay::SETTING_CLOSED ? play : nullptr;
}

KeyControls::Mode KeyControls::mode() const {
    if (boardPlay()) return Mode::Board;
    return front() ? Mode::Buttons : Mode::None;
}

void KeyControls::togglePanel(NewPlay& play) {
    // The handle the player would click: it opens the closed panel and
    // closes the open one; while the panel slides, the game takes no click.
    eng::ImageButton* handle = nullptr;
    if (play.state().settingState == NewPlay::SETTING_CLOSED) handle = play.state().settingOpenButton;
    if (play.state().settingState == NewPlay::SETTING_OPEN) handle = play.state().settingCloseButton;
    if (!handle) return;
    const eng::Rect box = handle->worldRect();
    tap(eng::Vec2(box.midX(), box.midY()));
}

void KeyControls::onKey(int key, bool down, eng::Event* event) {
    heard_ = true;
    // A paused game hears no key: the first one pressed goes on, and its
    // letting go is swallowed too.
    if (PauseCover* cover = PauseCover::current()) {
        event->stopPropagation();
        if (down) {
            swallowUp_ = key;
            cover->resume("a key");
        }
        return;
    }
    if (!down && key == swallowUp_) {
        swallowUp_ = eng::KEY_NONE;
        event->stopPropagation();
        return;
    }
    if (key == eng::KEY_PAUSE || key == eng::keyForLetter('p')) {
        // The desktop's pause, over the play screen with nothing over it.
        if (playInFront()) {
            event->stopPropagation();
            if (down) PauseCover::pauseGame(key == eng::KEY_PAUSE ? "the Pause key" : "P");
        }
        return;
    }
    if (key == eng::keyForLetter('h')) {
        // The hint at once, as the game shows it after ten idle seconds.
        if (NewPlay* play = boardPlay()) {
            event->stopPropagation();
            if (down && !play->hintNow()) eng::logDebug("keys: no hint while the board moves");
        }
        return;
    }
    if (key == eng::KEY_BACK || key == eng::KEY_MENU) {
        // On the play screen (no dialog over it) the game ignores the back
        // key: there it is the desktop's pause.
        if (NewPlay* front = playInFront()) {
            event->stopPropagation();
            if (down) togglePanel(*front);
        }
        return;
    }
    if (!isNavigation(key)) return;
    NewPlay* play = boardPlay();
    // The arrows, Enter and Space are the controls' alone.
    event->stopPropagation();
    const bool wasShown = shown_;
    if (down) shown_ = true;
    if (play) {
        if (down) cursor_.onKey(*play, key, wasShown);
    } else if (eng::Node* root = front()) {
        focus_.onKey(root, key, down, wasShown);
    }
}

bool KeyControls::onTouchBegan(eng::Touch*) {
    heard_ = true;
    keysTouch_ = ownTouches_ > 0;
    if (keysTouch_) {
        --ownTouches_;
    } else {
        // The mouse (or a finger): the cursor and the focus step aside.
        shown_ = false;
    }
    return false;  // never claimed: the touch goes on to the game
}

void KeyControls::began(const eng::Vec2& p) {
    ++ownTouches_;
    eng::Engine::instance().eventDispatcher().post(Kind::Began, TOUCH_ID, p);
}

void KeyControls::ended(const eng::Vec2& p) {
    eng::Engine::instance().eventDispatcher().post(Kind::Ended, TOUCH_ID, p);
}

void KeyControls::cancelled(const eng::Vec2& p) {
    eng::Engine::instance().eventDispatcher().post(Kind::Cancelled, TOUCH_ID, p);
}

void KeyControls::update(float) {
    // Off the board, what has the keys and where the ring stands follow
    // only the tree and the keys: with neither changed since the last look,
    // there is nothing to look for again (the menu standing still).
    const uint64_t revision = eng::Engine::revision();
    eng::Scene* scene = eng::Engine::instance().runningScene();
    if (!heard_ && !syncedBoard_ && revision == syncedRevision_ && node_ && node_->getParent() == scene &&
        scene)
        return;
    heard_ = false;
    attach();
    // Over a paused game neither the cursor nor the focus shows.
    const bool paused = PauseCover::current() != nullptr;
    NewPlay* play = paused ? nullptr : boardPlay();
    eng::Node* root = play || paused ? nullptr : front();
    cursor_.sync(play, shown_);
    focus_.sync(root, shown_, node_.get());
    // What has the keys, once each time it changes (with --verbose).
    eng::Node* now = play ? static_cast<eng::Node*>(play->getLayer()) : root;
    if (now != said_.get() || (play != nullptr) != saidBoard_) {
        said_.reset(now);
        saidBoard_ = play != nullptr;
        if (play)
            eng::logDebug("keys: the board");
        else if (!root)
            eng::logDebug("keys: nothing in front");
        else
            eng::logDebug("keys: %s, %zu controls",
                          dynamic_cast<AdvGameLayer*>(root) ? "the cross-promotion"
                          : dynamic_cast<BaseDialog*>(root) ? "a dialog"
                          : playInFront()                   ? "the settings panel"
                                                            : "a screen",
                          ButtonFocus::targets(root).size());
    }
    // What this look changed itself (the ring) counts as seen.
    syncedBoard_ = play != nullptr;
    syncedRevision_ = eng::Engine::revision();
}
