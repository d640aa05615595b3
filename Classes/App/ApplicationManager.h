// The root scene of the game and the only owner of screens and dialogs: a
// stack of screens (the top one is current and has a layer), a stack of
// dialogs above them, slide animations, the dim layer and the back key.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

class BaseScreen;
class BaseDialog;

class ApplicationManager : public eng::Scene {
public:
    static constexpr int DIM_TAG = 7658;
    static constexpr int DIM_Z = 999;
    static constexpr int DIALOG_Z = 1000;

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
    const std::vector<BaseScreen*>& screens() const { return screens_; }
    const std::vector<BaseDialog*>& dialogs() const { return dialogs_; }
    const std::vector<BaseScreen*>& hiding() const { return hiding_; }
    const std::vector<BaseScreen*>& finishing() const { return finishing_; }

    // Drops every screen and dialog (tests and shutdown).
    void clearAll();

protected:
    ApplicationManager() = default;
    ~ApplicationManager() override;
    void logScreenChange(const BaseScreen* to);

    BaseScreen* current_ = nullptr;       // not owned: the screen stack holds it
    std::vector<BaseScreen*> screens_;    // retained, bottom first
    std::vector<BaseDialog*> dialogs_;    // retained, bottom first
    std::vector<BaseScreen*> hiding_;     // retained
    std::vector<BaseScreen*> finishing_;  // retained
    eng::Node* front_ = nullptr;          // not owned: the top dialog or the current layer
    // The class of the screen the player saw last, for the screen-change log.
    std::string shownName_ = "none";
};
