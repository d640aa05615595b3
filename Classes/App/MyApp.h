// The application: the one scene, the screen manager, and the store of the
// player's volumes, high scores, launch count and current score.
#pragma once

#include <string>
#include <vector>

#include "AdvGame/AdvDelegate.h"
#include "App/ApplicationManager.h"

class PapModel;

class MyApp : public ApplicationManager, public AdvGiftDelegate {
public:
    static MyApp* getInstance();
    // Drops the instance (tests start each case from a fresh one).
    static void destroyInstance();

    void startApp();
    void finishSplash();
    void loadPlayer();
    void setValueM(float volume, bool applyOnly);
    void setValueE(float volume);
    void showGiftGetBonnus();
    void onShowGift(int state, int network) override;
    // Asks for the free-coin app list (filled in by the cross-promotion work).
    void checkShowPap();

    std::string deviceId;
    std::vector<PapModel*> listPap;  // retained
    float musicVolume = 1.f;
    float effectVolume = 1.f;
    int currentScore = 0;
    int highScoreClassic = 0;
    int highScoreTiming = 0;
    int launchCount = 0;
    float viewScaleX = 1.f;
    float viewScaleY = 1.f;

protected:
    MyApp() = default;
    ~MyApp() override;
};
