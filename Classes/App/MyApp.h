// The application: the one scene, the screen manager, and the store of the
// player's volumes, high scores, launch count and current score.
#pragma once

#include <string>
#include <vector>

#include "AdvGame/AdvDelegate.h"
#include "AdvGame/PapModel.h"
#include "App/ApplicationManager.h"

class MyApp : public ApplicationManager, public AdvGiftDelegate {
public:
    // The app's stored settings and records, each declared here once with
    // its default; the play screen writes the two high scores.
    struct FloatKey {
        const char* key;
        float def;
    };
    struct IntKey {
        const char* key;
        int def;
    };
    struct BoolKey {
        const char* key;
        bool def;
    };
    static constexpr FloatKey KEY_MUSIC_VOLUME{"vmusicapp", 1.f};
    static constexpr FloatKey KEY_EFFECT_VOLUME{"veffapp", 1.f};
    static constexpr IntKey KEY_HIGH_SCORE_CLASSIC{"mHightScoreBase", 0};
    static constexpr IntKey KEY_HIGH_SCORE_TIMING{"mHightScoreTiming", 0};
    // Which game holds each mode's high score (NewPlay::gameId; 0 none
    // known): a game taken up again that ends at the best it set when it was
    // left still ends at a new best.
    static constexpr IntKey KEY_BEST_GAME_CLASSIC{"bestGameBase", 0};
    static constexpr IntKey KEY_BEST_GAME_TIMING{"bestGameTiming", 0};
    // Earlier launches; decides between the cross-promotion screen and an ad.
    static constexpr IntKey KEY_LAUNCH_COUNT{"countMyshowads", 0};
    // Set the first time the free-coin app list is asked for, never cleared:
    // from then on the list is asked for without the switch.
    static constexpr BoolKey KEY_REQUEST_GET_LIST_PAP{"KEY_REQUEST_GET_LIST_PAP", false};
    // Below this volume music is treated as off.
    static constexpr float MIN_AUDIBLE_VOLUME = 0.05f;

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
    // The free-coin app list of the menu's strip, from the maker's service.
    // checkShowPap sends one request: the list itself from 23 April 2018 on
    // (22 April in a leap year) or once the list has been asked for on this
    // device, else the switch, whose "status" 1 asks for the list. A list
    // reply replaces the list and, when the menu is the current screen,
    // shows its strip. A failed request or a reply of another shape changes
    // nothing.
    void checkShowPap();
    void requestCheckShowListPap();
    void parseCheckShowListPap(const char* reply);
    void requestGetListPap();
    void parseGetListPap(const char* reply);
    // The two requests, at their current base addresses, in the engine's language.
    static std::string checkShowListPapUrl();
    static std::string getListPapUrl();

    std::string deviceId;
    std::vector<eng::RefPtr<PapModel>> listPap;
    float musicVolume = 1.f;
    float effectVolume = 1.f;
    int currentScore = 0;
    int highScoreClassic = 0;
    int highScoreTiming = 0;
    int bestGameClassic = 0;
    int bestGameTiming = 0;
    int launchCount = 0;
    float viewScaleX = 1.f;
    float viewScaleY = 1.f;

protected:
    MyApp() = default;
    ~MyApp() override;
};
