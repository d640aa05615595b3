// The play screen's state, as the game's design names it: the game, the
// board, the level with its score and clock, and the nodes of its layer.
// NewPlay holds it as a private base, so that its own code names these
// fields as they stand here; anyone else reads them through NewPlay::state()
// and changes them only through the screen's methods. (Tests and benchmarks
// that set up a position write them through Play/PlayStateAccess.h.)
#pragma once

#include <cstdint>
#include <vector>

#include "Board/BoardTypes.h"
#include "Board/ContainDia.h"
#include "Play/GameMode.h"
#include "Util/Vec2I.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {
class ClipNode;
class GridNode;
class ImageButton;
class Label;
class NineSliceSprite;
class Slider;
class Sprite;
}  // namespace eng
class BaseLayer;
class DiaMice;

struct PlayState {
    // The two fields that start at a phase of the screen's own are set in
    // NewPlay.cpp, where those phases are known.
    PlayState();
    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    // ---- the game and its touches -----------------------------------------------
    bool isResume = false;
    int gameMode = MODE_CLASSIC;
    // Which game this is: a new number for each new game (a new deal from
    // the menu, "Restart"), kept with the saved game and taken up by its
    // resume, so that a desktop leaderboard knows one game's scores for one.
    int gameId = 0;
    int gameState;    // a NewPlay::GameState, Start at first
    int aniStep = 0;  // the step of the show under way (BoardTypes.h)
    bool levelCompletePending = false;
    bool plusPlayUsed = false;
    // "Watch" asked for a video and no result has come yet. Only the first
    // result after it counts (networks often report "rewarded" and then
    // "closed"), and only while the offer waits for it.
    bool giftPending = false;
    Vec2I selectedCell{-1, -1};
    eng::Vec2 touchStartPos;
    int64_t lastTouchTime = 0;
    bool bannerPending = false;
    int64_t bannerTimerStart = 0;

    // ---- the board ------------------------------------------------------------
    ContainDia board[board::ROWS][board::COLS];
    // The board's busy gems: the cells keep it equal to the number of gems
    // that are not Idle; -1 once a rest of the board has been judged, 0 when
    // a board is handed to the next tick to judge.
    int checkAuto = -1;
    float idleTime = 0.f;
    eng::Vec2 hintPos;
    bool isHintShown = false;
    int64_t hintShownAt = 0;
    bool isSpecialRunning = false;
    Vec2I sameColorCell{-1, -1};
    Vec2I sameColorTarget{-1, -1};
    std::vector<Vec2I> sameColorList;
    int sameColorFired = 0;
    float sameColorTimer = -1.f;
    int sameColorSoundId = -1;
    int sameColorCount = 0;
    int eatGroupCounter = 0;
    int chainExp = 0;
    bool isGoodShown = false;
    bool isExcellentShown = false;
    bool isNiceShown = false;
    int64_t lastFallSoundTime = 0;

    // ---- level, score and clock --------------------------------------------
    int level = 1;
    // The level's experience, and in timing the clock. Kept in double
    // precision: the clock loses a little every tick, and a float sum of
    // ten thousand drains would end a level a tick late.
    double levelExp = -1.0;
    double displayExp = 0.0;
    int expPass = 0;
    int expStepBase = 0;
    float timeDrain = 0.f;
    float drainDelay = 0.5f;
    int displayScore = 0;

    // ---- nodes of the layer (not owned: the layer holds them all) ------------
    eng::GridNode* bgGrid = nullptr;
    eng::Sprite* bgSprite = nullptr;  // a child of bgGrid
    eng::NineSliceSprite* boardFrame = nullptr;
    eng::Sprite* lightBar = nullptr;
    eng::Sprite* selectMarker = nullptr;
    eng::Label* scoreLabel = nullptr;
    eng::Label* levelLabel = nullptr;
    eng::ClipNode* expBar = nullptr;
    eng::Sprite* expBarFill = nullptr;  // a child of expBar
    BaseLayer* settingPanel = nullptr;
    eng::ImageButton* settingOpenButton = nullptr;   // in the panel's menu
    eng::ImageButton* settingCloseButton = nullptr;  // in the panel's menu
    eng::Sprite* muteCheck = nullptr;                // a child of the mute button
    eng::Slider* musicSlider = nullptr;              // a child of the panel
    eng::Slider* effectSlider = nullptr;             // a child of the panel
    int settingState;                                // a NewPlay::SettingState, SETTING_CLOSED at first
    std::vector<int> bgOrder;
    int bgIndex = 0;
    // Every gem of the board, held here as well as by the layer: the gems
    // outlive a layer that goes while the screen is covered.
    std::vector<eng::RefPtr<DiaMice>> gems_;
    // The board frame's height, grown and shrunk by the shows; kept here so
    // that a layer built again mid-show has the frame as it was.
    float frameHeight = board::FRAME_START_HEIGHT;
    // Copies of the old gems that stand in while a reshuffle deals, rows
    // outer, columns inner; held while listed.
    std::vector<eng::RefPtr<eng::Sprite>> refreshClones;
    // The next background, waiting under the rippling old one at the end
    // of a level (not owned: the layer holds it).
    eng::Sprite* nextBackground = nullptr;
};
