#include "App/ApplicationManager.h"

#include <algorithm>
#include <typeinfo>

#include "App/BaseDialog.h"
#include "App/BaseLayer.h"
#include "App/BaseScreen.h"
#include "Util/ManagerImageLoader.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ShapeNode.h"

namespace {

const char* const TICK_KEY = "ApplicationManager.update";

// A readable class name for the screen-change log ("MenuScreen").
std::string screenName(const BaseScreen* s) {
    if (!s) return "none";
    std::string n = typeid(*s).name();
    // Itanium mangling: a length prefix, then the name.
    size_t i = 0;
    while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
    return i > 0 && i < n.size() ? n.substr(i) : n;
}

// Takes the first entry of a list out, with the list's reference.
eng::RefPtr<BaseScreen> popFront(std::vector<eng::RefPtr<BaseScreen>>& list) {
    if (list.empty()) return {};
    eng::RefPtr<BaseScreen> s = std::move(list.front());
    list.erase(list.begin());
    return s;
}

}  // namespace

ApplicationManager::ApplicationManager() = default;

bool ApplicationManager::init() {
    if (!eng::Scene::init()) return false;
    schedule([this](float dt) { update(dt); }, TICK_SECONDS, TICK_KEY);
    return true;
}

ApplicationManager::~ApplicationManager() {
    clearAll();
    ManagerImageLoader::destroy();
}

void ApplicationManager::logScreenChange(const BaseScreen* to) {
    const std::string name = screenName(to);
    eng::logInfo("screen: %s -> %s", shownName_.c_str(), name.c_str());
    shownName_ = name;
}

void ApplicationManager::update(float dt) {
    if (current_) current_->onUpdate(dt);
    restTickIfUnused();
}

void ApplicationManager::restTickIfUnused() {
    // The tick keeps its schedule whatever the screen: resting only lets a
    // still window's loop leave it for the next frame it steps anyway.
    eng::Engine::instance().scheduler().setResting(this, TICK_KEY, !(current_ && current_->hasTick()));
}

void ApplicationManager::stopInputOf(BaseScreen* leaving) {
    // From the moment it is no longer current a screen takes nothing more:
    // a second tap on the button that made it leave would otherwise act
    // again during its slide out (finish the screen below, push a second
    // game). Its slide in, if still under way, stops too, or its end would
    // hand the screen its touches and keys back.
    BaseLayer* layer = leaving->getLayer();
    if (!layer) return;
    layer->stopAllActionsByTag(SLIDE_IN_TAG);
    leaving->disableControl();
}

void ApplicationManager::slideIn(BaseLayer* layer, eng::FiniteTimeAction* move, BaseScreen* screen) {
    eng::RefPtr<BaseScreen> shown(screen);
    eng::Action* slide =
        eng::Sequence::create(move, eng::Call::create([this, shown]() { endAniShow(shown.get()); }));
    slide->setTag(SLIDE_IN_TAG);
    layer->runAction(slide);
}

void ApplicationManager::dropLayer(BaseScreen* s) {
    BaseLayer* layer = s->getLayer();
    if (!layer) return;
    removeChild(layer, true);
    s->setLayer(nullptr);
}

BaseLayer* ApplicationManager::pushCurrent(BaseScreen* s, bool callOnCreate) {
    current_ = s;
    restTickIfUnused();
    if (callOnCreate) s->onCreate();
    BaseLayer* layer = s->onCreateLayer();
    front_ = layer;
    s->setLayer(layer);
    screens_.emplace_back(s);
    if (layer) addChild(layer);
    return layer;
}

void ApplicationManager::switchScreen(BaseScreen* s) { switchScreenWithAni(s, -1, true); }

void ApplicationManager::switchScreenWithAni(BaseScreen* s) { switchScreenWithAni(s, 1, true); }

void ApplicationManager::switchScreenWithAni(BaseScreen* s, int aniType, bool callOnCreate) {
    ENG_ASSERT(s, "switchScreen needs a screen");
    ENG_ASSERT(std::find(screens_.begin(), screens_.end(), s) == screens_.end(),
               "the screen is already on the stack");
    eng::RefPtr<BaseScreen> hold(s);
    BaseScreen* previous = current_;
    logScreenChange(s);
    if (previous) stopInputOf(previous);

    if (aniType == -1) {
        if (previous) dropLayer(previous);
        pushCurrent(s, callOnCreate);
        s->onLayerCreated();
        return;
    }

    s->createAni();
    // Only a layer that slides out ends its slide and leaves the list; a
    // screen without one would stay at the head and take the next screen's
    // end of slide, leaving that layer on for good.
    if (previous && previous->getLayer()) hiding_.emplace_back(previous);
    BaseLayer* layer = pushCurrent(s, callOnCreate);

    // Copies of the slide actions: one screen's action may still be running
    // on another layer when the next switch starts.
    if (previous && previous->getLayer()) {
        previous->getLayer()->runAction(
            eng::Sequence::create(static_cast<eng::FiniteTimeAction*>(s->aniHideOut()->clone()),
                                  eng::Call::create([this](eng::Node* sender) { endAniHide(sender); })));
    }
    if (layer) {
        layer->stopAllActions();
        s->onStartAniShow(aniType);
        slideIn(layer, static_cast<eng::FiniteTimeAction*>(s->aniShowIn()->clone()), s);
    }
}

void ApplicationManager::endAniHide(eng::Node* sender) {
    eng::RefPtr<BaseScreen> s = popFront(hiding_);
    if (s) dropLayer(s.get());
}

void ApplicationManager::endAniShow(BaseScreen* screen) {
    if (screen) screen->onLayerCreated();
}

void ApplicationManager::endAniFinish() {
    eng::logDebug("endAniFinish");
    eng::RefPtr<BaseScreen> s = popFront(finishing_);
    if (!s) return;
    dropLayer(s.get());
    s->onDestroy();
}

void ApplicationManager::finishCurrentScreen() {
    eng::RefPtr<eng::MoveTo> backIn;
    BaseScreen* finished = current_;
    // Kept to the end of this call: the log line below still names it.
    eng::RefPtr<BaseScreen> hold(finished);
    if (finished) {
        stopInputOf(finished);
        BaseLayer* layer = finished->getLayer();
        if (finished->hasSlideActions()) {
            backIn = static_cast<eng::MoveTo*>(finished->aniBackIn()->clone());
            if (layer) {
                finishing_.emplace_back(finished);
                // Only the slide out goes on.
                layer->stopAllActions();
                layer->runAction(eng::Sequence::create(
                    static_cast<eng::FiniteTimeAction*>(finished->aniFinishOut()->clone()),
                    eng::Call::create([this]() { endAniFinish(); })));
            } else {
                // Nothing to slide out: finish at once rather than keep the
                // screen forever. Not through the list, whose head may be
                // another screen still sliding out.
                eng::logDebug("endAniFinish");
                finished->setLayer(nullptr);
                finished->onDestroy();
            }
        } else {
            dropLayer(finished);
            finished->onDestroy();
        }
        if (front_ && front_ == layer) front_ = nullptr;
        screens_.pop_back();
        current_ = nullptr;
        restTickIfUnused();
    }

    if (screens_.empty()) {
        // The next switch (the menu after the splash) names the change.
        eng::logDebug("screen: %s finished, none below", shownName_.c_str());
        return;
    }
    BaseScreen* next = screens_.back().get();
    current_ = next;
    restTickIfUnused();
    logScreenChange(next);
    // Still sliding out under the screen that is now leaving: its old layer
    // goes at once, or the screen would end up with two layers.
    auto hiddenAt = std::find(hiding_.begin(), hiding_.end(), next);
    if (hiddenAt != hiding_.end()) {
        hiding_.erase(hiddenAt);
        dropLayer(next);
    }
    BaseLayer* layer = next->onCreateLayer();
    next->setLayer(layer);
    if (layer) addChild(layer);
    front_ = layer;
    if (!backIn) {
        next->onLayerCreated();
        return;
    }
    if (layer) {
        layer->stopAllActions();
        next->onStartAniShow(2);
        slideIn(layer, backIn.get(), next);
    }
}

void ApplicationManager::addDialog(BaseDialog* d) {
    ENG_ASSERT(d, "addDialog needs a dialog");
    if (std::find(dialogs_.begin(), dialogs_.end(), d) != dialogs_.end()) {
        eng::logError("ApplicationManager: the dialog is already shown, ignored");
        return;
    }
    if (!dialogs_.empty()) {
        dialogs_.back()->disableControl();
    } else {
        if (current_) current_->disableControl();
        addtrans();
    }
    dialogs_.emplace_back(d);
    front_ = d;
    addChild(d, DIALOG_Z);
    eng::logDebug("dialog shown (%zu open)", dialogs_.size());
}

void ApplicationManager::removeDialog(BaseDialog* d) {
    if (dialogs_.empty() || !d) return;
    auto it = std::find(dialogs_.begin(), dialogs_.end(), d);
    if (it == dialogs_.end()) {
        eng::logDebug("ApplicationManager: removeDialog of a dialog that is not shown, ignored");
        return;
    }
    eng::RefPtr<BaseDialog> hold(d);
    removeChild(d, true);
    if (dialogs_.back() == d) {
        dialogs_.pop_back();
        if (dialogs_.empty()) {
            if (current_) {
                front_ = current_->getLayer();
                current_->enableControl();
                removeTrans();
            }
        } else {
            front_ = dialogs_.back().get();
            dialogs_.back()->enableControl();
        }
    } else {
        // Under another dialog: the top one keeps the keys and the controls.
        dialogs_.erase(it);
    }
    eng::logDebug("dialog closed (%zu open)", dialogs_.size());
}

void ApplicationManager::onBackPress() {
    if (!front_) return;
    if (!dialogs_.empty() && front_ == dialogs_.back().get()) {
        BaseDialog* top = dialogs_.back().get();
        if (top->isBackCancel()) removeDialog(top);
        return;
    }
    if (screens_.size() >= 2 && screens_.back()->getStateBackPress() == 1) finishCurrentScreen();
}

void ApplicationManager::finishApp() {
    // A page cannot close itself: the menu stays where it is.
    if (!eng::platform::traits().canQuit) {
        eng::logInfo("ApplicationManager: a page stays open; the menu stays");
        return;
    }
    eng::logInfo("ApplicationManager: the player left the game");
    eng::Engine::instance().end();
}

void ApplicationManager::addtrans() {
    if (getChildByTag(DIM_TAG)) return;
    eng::ShapeNode* dim = eng::ShapeNode::create();
    const eng::Size design = eng::Engine::instance().designSize();
    dim->drawSolidRect(eng::Vec2(0.f, 0.f), eng::Vec2(design.width, design.height),
                       eng::Color4F(0.f, 0.f, 0.f, 0.2f));
    addChild(dim, DIM_Z, DIM_TAG);
}

void ApplicationManager::removeTrans() { removeChildByTag(DIM_TAG, true); }

void ApplicationManager::clearAll() {
    // Dialogs first: their removal would otherwise re-enable a screen that is going.
    std::vector<eng::RefPtr<BaseDialog>> dialogs;
    dialogs.swap(dialogs_);
    for (eng::RefPtr<BaseDialog>& d : dialogs) {
        removeChild(d.get(), true);
        d.reset();
    }
    removeTrans();

    ScreenList lists[3];
    lists[0].swap(hiding_);
    lists[1].swap(finishing_);
    lists[2].swap(screens_);
    current_ = nullptr;
    restTickIfUnused();
    front_ = nullptr;
    shownName_ = "none";
    for (int i = 0; i < 3; ++i) {
        for (const eng::RefPtr<BaseScreen>& s : lists[i]) {
            dropLayer(s.get());
            // A screen still on the stack is finished for good; one sliding
            // out was already covered or finished and only waited for its slide.
            if (i == 1 || i == 2) s->onDestroy();
        }
    }
    // Let go only now, list by list: a screen may sit on two lists.
    for (ScreenList& list : lists) {
        for (eng::RefPtr<BaseScreen>& s : list) s.reset();
    }
}
