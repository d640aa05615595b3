// The root scene of the game and the only owner of screens and dialogs: a
// stack of screens (the top one is current and has a layer), a stack of
// dialogs above them, slide animations, the dim layer and the back key.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"

class BaseScreen;
class BaseDialog;
class BaseLayer;
namespace eng {
class FiniteTimeAction;
}

class ApplicationManager : public eng::Scene {
public:
    static constexpr int DIM_TAG = 7658;
    static constexpr int DIM_Z = 999;
    static constexpr int DIALOG_Z = 1000;
    // The slide that brings a layer in, so that it can be stopped alone.
    static constexpr int SLIDE_IN_TAG = 7659;
    // The game's tick: the current screen's onUpdate runs on an interval
    // callback of this period, with the time since its last call.
    static constexpr float TICK_SECONDS = 0.02f;

    bool init() override;

    virtual void addDialog(BaseDialog* d);
    virtual void removeDialog(BaseDialog* d);
    void update(float dt) override;

    void switchScreen(BaseScreen* s);
    void switchScreenWithAni(BaseScreen* s);
    void switchScreenWithAni(BaseScreen* s, int aniType, bool callOnCreate);
    void finishCurrentScreen();
    void onBackPress();
    void finishApp();
    void addtrans();
    void removeTrans();
    void endAniHide(eng::Node* sender);
    void endAniShow(BaseScreen* screen);
    void endAniFinish();

    BaseScreen* getCurrentScreen() const { return current_; }
    eng::Node* getFrontNode() const { return front_; }
    // Snapshots of the lists, bottom or first entry first; the lists hold
    // the references.
    std::vector<BaseScreen*> screens() const { return snapshot(screens_); }
    std::vector<BaseDialog*> dialogs() const { return snapshot(dialogs_); }
    std::vector<BaseScreen*> hiding() const { return snapshot(hiding_); }
    std::vector<BaseScreen*> finishing() const { return snapshot(finishing_); }

    // Drops every screen and dialog (tests and shutdown).
    void clearAll();

protected:
    using ScreenList = std::vector<eng::RefPtr<BaseScreen>>;

    // Out of line: the screens and dialogs are only declared here.
    ApplicationManager();
    ~ApplicationManager() override;
    void logScreenChange(const BaseScreen* to);
    // The tick rests while the current screen has no tick of its own.
    void restTickIfUnused();
    // The one place where a screen that stops being current goes quiet.
    void stopInputOf(BaseScreen* leaving);
    // The layer slides in with `move`; at its end the screen takes input.
    void slideIn(BaseLayer* layer, eng::FiniteTimeAction* move, BaseScreen* screen);
    // Removes the screen's layer from the manager with clean-up, if it has one.
    void dropLayer(BaseScreen* s);
    // `s` becomes the current screen, on top of the stack, created (when
    // asked) and given its layer, which is returned (null when it has none).
    BaseLayer* pushCurrent(BaseScreen* s, bool callOnCreate);

    template <class T>
    static std::vector<T*> snapshot(const std::vector<eng::RefPtr<T>>& list) {
        std::vector<T*> out;
        out.reserve(list.size());
        for (const eng::RefPtr<T>& p : list) out.push_back(p.get());
        return out;
    }

    BaseScreen* current_ = nullptr;                 // not owned: the screen stack holds it
    ScreenList screens_;                            // bottom first
    std::vector<eng::RefPtr<BaseDialog>> dialogs_;  // bottom first
    ScreenList hiding_;                             // covered, their layers still sliding out
    ScreenList finishing_;                          // finished, their layers still sliding out
    eng::Node* front_ = nullptr;                    // not owned: the top dialog or the current layer
    // The class of the screen the player saw last, for the screen-change log.
    std::string shownName_ = "none";
};
