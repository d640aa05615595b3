// The play screen: one object per game. It owns the 8 x 8 board, the score
// and level, and one game state that decides what each tick does. Its code
// is split by concern over the NewPlay*.cpp files beside this header, each
// section below naming its file: the screen's life cycle, tick and touches
// (NewPlay.cpp), its layer and settings panel (NewPlayLayout.cpp), the saved
// game (NewPlaySave.cpp), the board's rules (NewPlayModel, NewPlayDeal,
// NewPlaySwap, NewPlayClear, NewPlayGravity, NewPlayHint), the board's looks
// and shows (NewPlayVisuals, NewPlaySequences), and levels, score and clock
// (NewPlayLevel.cpp). The cells and gems the board is made of are in
// Classes/Board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "App/BaseScreen.h"
#include "Board/BoardTypes.h"
#include "Board/ContainDia.h"
#include "Play/GameMode.h"
#include "Play/PlayState.h"
#include "Util/Vec2I.h"
#include "engine/core/Geometry.h"

namespace eng {
class Action;
class ClipNode;
class GridNode;
class ImageButton;
class Label;
class NineSliceSprite;
class Node;
class ParticleSystem;
class Slider;
class Sprite;
}  // namespace eng
class DiaMice;
class EatOB;
class PanelPicture;

// Its state (Play/PlayState.h) is a private base: the screen's own code
// names the fields, everyone else reads them through state().
class NewPlay : public BaseScreen, private PlayState {
public:
    enum GameState : int {
        Start = 0,     // the level's opening sequence
        Waiting = 2,   // the continue offer waits for an answer; only falling gems move
        Playing = 3,   // the player may move
        Refresh = 4,   // the no-move reshuffle
        Complete = 5,  // the level-complete sequence
        Over = 6,      // the game-over sequence
    };

    // The settings panel: closed (only its handle shows at the top), sliding
    // down, open over the board, sliding back up.
    enum SettingState : int {
        SETTING_CLOSED = 0,
        SETTING_OPENING = 1,
        SETTING_OPEN = 2,
        SETTING_CLOSING = 3,
    };
    // The tags of the panel's buttons and sliders.
    enum SettingTag : int {
        TAG_SETTING_OPEN = 1,   // the handle while the panel is closed
        TAG_SETTING_CLOSE = 2,  // the handle while it is open
        TAG_SETTING_MENU = 3,   // save the game and go back to the menu
        TAG_SETTING_RESUME = 4,
        TAG_SETTING_MUTE = 5,
        TAG_MUSIC_SLIDER = 101,
        TAG_EFFECT_SLIDER = 102,
    };

    static constexpr const char* MSG_MORE_TIME = "Watch video to get more time";
    // Rewarded-video result meaning "watched to the end".
    static constexpr int GIFT_WATCHED = 5;

    static NewPlay* create(bool isResume, int level, int gameMode);

    // The screen's state, to read: what the desktop's bot, trace and keys,
    // the tests and the benchmarks look at. It changes only through the
    // methods here.
    const PlayState& state() const { return *this; }

    // ---- screen life cycle, tick and touches (Play/NewPlay.cpp) ------------
    void onUpdate(float dt) override;
    bool hasTick() const override { return true; }
    void enableControl() override;
    void disableControl() override;
    void onCreate() override;
    BaseLayer* onCreateLayer() override;
    void onLayerCreated() override;
    // The layer is leaving: the gems step off it first, so that a layer built
    // again takes them back with their looks and whatever they were doing.
    void onDesTroyLayer() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    // The back key is ignored on the play screen.
    void onKeyReleased(int key, eng::Event* event) override;
    // The rewarded video's result, relayed by MyApp; acted on only as the
    // first answer to this screen's "Watch".
    void onShowGift(int state);
    // The game stood still for `ms` (the desktop's pause): what the tick
    // times by the wall clock (the hint's stay, the chain's gap, the landing
    // sound's spacing, the banner's wait) moves on by it, as if those
    // milliseconds had not passed.
    void timeStood(int64_t ms);

    // ---- layout and settings panel (Play/NewPlayLayout.cpp) -----------------
    // The panel's buttons, by tag.
    void onClick(eng::Ref* button);
    // A slide of the panel has ended.
    void onAnishowSetting();
    // A volume slider moved.
    void valueChanged(eng::Slider* slider);
    // The game-over dialog's "Menu" and "Restart".
    void onClickEndGame(eng::Ref* button);
    // The experience bar's width from displayExp.
    void resizeExpBar();

    // ---- saved game (Play/NewPlaySave.cpp) ---------------------------------
    // The board file of this mode; false (and a log line) when it could not
    // be written, the old file then stays whole.
    bool saveBoard();
    // The board, then the level, its experience and the score, and the
    // resume flag set. False when the board could not be written (the values
    // are stored all the same; they reach the disk with the store's write).
    bool saveGame();
    // The game kept for the menu's "Resume" as it stands, when it cannot
    // wait (the window closes): saveGame(), except that a level won whose
    // show has not dealt the next one yet is kept at that next level, fresh.
    bool saveForResuming();
    // The level, experience and score, then the board from the file, its
    // gems added to `layer`, invisible until the opening reveals them. A
    // missing or damaged file gives one fresh deal instead.
    void loadGame(eng::Node* layer);

    // ---- the tick's parts and the state changes (Play/NewPlay.cpp) ----------
    // Play: gravity, the landing sound, the idle timer and the hint.
    void updatePlaying(float dt);
    // The board during play, once a tick while it settles and once more when
    // it has come to rest: cascades and praise, then, at rest, what comes
    // next (more play, the offer, a reshuffle, game over or the next level).
    void updateAtRest();
    // No move (classic) or no time (timing) is left: the game's one offer of
    // a video, or the end when the offer was made already.
    void endOrOffer(bool clockRanOut);
    // The offer is shown and play waits for its answer.
    void offerContinue();
    // Game over: the board's collapse begins on the next tick. Time running
    // out also closes the chain; the other ways take the hint down.
    void enterOver(bool clockRanOut = false);
    // The no-move reshuffle begins on the next tick.
    void enterRefresh();
    // The target is reached and the board at rest: the level-complete show,
    // which waits for the counters on screen to catch up.
    void enterComplete();

    // ---- board model (Play/NewPlayModel.cpp) ------------------------------
    Vec2I point2Idx(const eng::Vec2& point) const;
    static bool isInArr(const Vec2I& c) {
        return c.x >= 0 && c.x < board::ROWS && c.y >= 0 && c.y < board::COLS;
    }
    const ContainDia& cellAt(const Vec2I& c) const { return board[c.x][c.y]; }
    // Where a gem of the cell looks centred: its current position, raised by half a cell.
    eng::Vec2 gemCentre(const Vec2I& c) const;
    eng::Vec2 homeOf(const Vec2I& c) const;
    // The board as text: 8 rows, the top row (row 7) first, one character per
    // column, left to right. R O Y G B P W are plain gems of colours 0..6, the
    // same letters in lower case are Bombs of that colour, the digits 0..6 are
    // Lazers of that colour, '*' is a SameColor gem (and '-' a colourless gem
    // without a special, which only a firing SameColor gem is).
    // Loading a board puts every gem at rest at its home, stops every running
    // clear, starts a new chain and hands the board to the next tick to judge
    // (checkAuto 0).
    bool setBoardFromText(const std::vector<std::string>& rows);
    std::string boardToText() const;
    // States, same layout: '.' Idle, 'f' Falling, 'e' Eating, 'u' WaitUp,
    // 'w' WaitFree, 's' Swapping, 'o' trembling, 'x' flying off.
    std::string statesToText() const;
    // The board holds still: every cell's gem rests at home, no clear,
    // colour strike or special's show runs, no rest waits to be judged and
    // no level's end to begin. In Playing, that is when the next move may be
    // made; the shows (the opening, a reshuffle, a level's end, game over)
    // have their own states.
    bool isAtRest() const;

    // ---- dealing (Play/NewPlayDeal.cpp) -------------------------------------
    void reFreshBoard(eng::Node* layer);
    // Deals until the board has a move, 11 deals at most; true when it has one.
    bool initNewBoard(eng::Node* layer);

    // ---- swap and matching (Play/NewPlaySwap.cpp) ---------------------------
    bool checkSwapTouch(const Vec2I& c) const;
    void swapDiamond1(const Vec2I& a, const Vec2I& b);
    // The slide of a swap begun from a to b has ended.
    void onSwap1(const Vec2I& a, const Vec2I& b);
    void swapDiamond2(const Vec2I& a, const Vec2I& b);
    void onSwap2(const Vec2I& a, const Vec2I& b);
    void swapPiceDia(const Vec2I& a, const Vec2I& b);
    std::vector<Vec2I> checkEat(const Vec2I& p) const;
    std::vector<Vec2I> checkEatWithDir(const Vec2I& p, bool vertical) const;
    bool autoCheck();
    int checkBonnustype(const std::vector<Vec2I>& group) const;
    Vec2I getIdxBunnus(const Vec2I& preferred, const std::vector<Vec2I>& group) const;
    void checkGoog(bool busy);
    void reSetBonnus(bool isFinal);

    // ---- clearing and specials (Play/NewPlayClear.cpp) ----------------------
    int eat3(int group, std::vector<Vec2I> cells);
    int eat3Auto(int group, std::vector<Vec2I> cells);
    int eat4(int group, Vec2I centre, std::vector<Vec2I> cells);
    int eat5(int group, Vec2I centre, std::vector<Vec2I> cells);
    int eatBomb(int group, Vec2I centre, std::vector<Vec2I> cells);
    int eatLazer(int group, Vec2I centre, std::vector<Vec2I> cells);
    // One frame of a colour strike; works on sameColorList (`cells` is unused).
    void eatSameColor(int group, Vec2I from, const std::vector<Vec2I>& cells, float dt);
    std::vector<Vec2I> getListBomb(const Vec2I& c) const;
    std::vector<Vec2I> getListLazer(const Vec2I& c) const;
    std::vector<Vec2I> getListSameColor(const Vec2I& c);
    void onFinishAniEat(EatOB* eatOB);
    void onFinishAniEatLazer(EatOB* eatOB);
    void onFinishAniEatSameColor(EatOB* eatOB);

    // ---- gravity and refill (Play/NewPlayGravity.cpp) -----------------------
    bool updateDown(float dt, int x, int y);
    bool updateWAitUp(float dt, int x, int y);
    bool updateWAitFree(float dt, int x, int y);
    void updateOver(float dt, int x, int y);
    eng::Action* createAcFall();

    // ---- moves and hints (Play/NewPlayHint.cpp) -----------------------------
    // True when a move is left, and hintPos set to the gem the hint points at.
    bool checkEatAble();
    // The same search, leaving the game's hint alone: `at` is set where the
    // hint would point when a move is left.
    bool findMove(eng::Vec2& at) const;
    Vec2I checkEatAbleItem(const Vec2I& c) const;
    void hint(const eng::Vec2& pos);
    void removeHint();
    // The idle hint at once (the desktop's H), when the board is at rest in
    // play; false, and nothing shown, otherwise. It goes after 3.5 s as the
    // idle one does.
    bool hintNow();

    // ---- clearing animations and the offer (Play/NewPlayVisuals.cpp) -------
    // The sparks of one cleared gem (`position` is the gem's, at its foot).
    void aniEndEat(const eng::Vec2& position);
    // The smaller sparks on each gem at the end of a line or colour show.
    void smallSunBurst(const eng::Vec2& position);
    // A group's points (kind 0: `value` gems, with the bonus of a second
    // group or a special's end) join the score and the level's experience
    // and float up in red; kinds 1 to 4 float up a praise picture instead.
    void aniPlusExp(const eng::Vec2& position, int kind, int value, bool bonus);
    // A floating number or picture has faded out: it leaves the layer.
    void onAniPlusExp(eng::Node* node);
    // The decorations of a Bomb (its border), a Lazer (sparks and a flame)
    // and a SameColor gem (a bigger flame). Decorating again replaces them.
    void ani4(const ContainDia& cell);
    void ani5l(eng::Node* layer, const ContainDia& cell);
    void ani5I(const ContainDia& cell);
    // A bomb goes off at c: the explosion and the blast that lifts the gems above.
    void aniBomb(const Vec2I& c);
    // A line gem goes off at c: lightning across and down the board.
    void aniLazer(const Vec2I& c);
    // The stars drifting along the experience bar.
    void createpeff(eng::Node* parent, const eng::Vec2& position);
    void showConfirmPlusPlay();
    void onWatch(eng::Ref* button);
    void onCloseWatch(eng::Ref* button);

    // ---- the board's shows (Play/NewPlaySequences.cpp) --------------------
    // The start of a game or level, the reshuffle, game over and level
    // complete: the tick's part (aniGame*) and the action callbacks (onAni*).
    void aniGameStart(float dt);
    void onAniStart();
    void aniGameRefesh(float dt);
    void onAniRefresh();
    void aniGameOver(float dt);
    void onAniGameOver();
    void aniGameComplete(float dt);
    void onAniGameComplete();

    // ---- level, score and clock (Play/NewPlayLevel.cpp) ------------------------
    void calculateExpPass();
    // The experience a level starts with: half the target on the clock in
    // timing, none in classic.
    double freshLevelExp() const;
    void initLevel();
    void setInfoPlayer();
    void updateInfoP(float dt);
    // The end of a game: the resume flag cleared, a better score stored and
    // sent to the mode's leaderboard.
    void processOverGame();
    // The score is the mode's best: better than the stored high score, or
    // that high score set by this very game when it was left earlier.
    bool isNewBest() const;

protected:
    NewPlay();
    ~NewPlay() override;

private:
    // Tests and benchmarks set up a position through it (Play/PlayStateAccess.h).
    friend struct PlayStateAccess;

    // The cell at c, to change; everyone else has the const cellAt.
    ContainDia& mutableCell(const Vec2I& c) { return board[c.x][c.y]; }
    // The cell's home is its place on the board, in columns from the left
    // and rows from the bottom; its gem is put there, at rest (Play/NewPlayModel.cpp).
    void restAtHome(const Vec2I& c);

    // "Resume" on the panel holds the game in Waiting until the panel is up;
    // only that wait is ended by the slide.
    bool panelHoldsGame_ = false;
    PanelPicture* settingPicture_ = nullptr;  // not owned: a child of settingPanel
    // The level label and the bar are put away between two levels.
    bool infoHidden_ = false;

    // Plays a resource sound; the effect's id, 0 when nothing played.
    static int playEffect(int soundId, bool loop = false);
    // A label text such as "Score: %d" filled with a number.
    static std::string formatNumber(const char* fmt, int v);
    // Touch helpers (NewPlay.cpp).
    static bool onBoard(const eng::Vec2& p);
    // While the panel is out it covers the board: a touch on it is not the board's.
    bool underSettingPanel(const eng::Vec2& p) const;
    // The game leaves Playing: no gem stays chosen for a later swap.
    void clearSelection();
    // The panel's pieces (NewPlayLayout.cpp).
    void buildSettingPanel(BaseLayer* layer);
    void slideSettingPanel(const eng::Vec2& to);
    eng::Slider* makeVolumeSlider(float y, int tag, float value);
    // "Menu" on the panel: the game is recorded and, when it can go on
    // later, saved; then back to the menu.
    void leaveGame();
    Vec2I touchedCell(const eng::Vec2& p) const;
    void applyMoveStart();
    void startSwapFromSelection(const Vec2I& target);
    // Both gems slide to each other's cell in 0.2 s; then `onEnd` gets the two cells.
    void startSwap(const Vec2I& a, const Vec2I& b, void (NewPlay::*onEnd)(const Vec2I&, const Vec2I&));
    // True (and the swap called off) when a clear caught one of its gems on the way.
    bool callOffCaughtSwap(const Vec2I& a, const Vec2I& b);
    // A swap's group: cleared as a three, a four or a five; returns its points.
    int eatSwapGroup(const Vec2I& p, const std::vector<Vec2I>& group);
    // One gem of a clear: Eating, its clear action started, its points
    // counted (and returned) and its burst shown.
    int clearCell(const Vec2I& c, eng::Action* clear);
    // Where the points of the Bombs that a clear sets off are shown.
    enum class ShowPoints { Nowhere, AtCell, AtEachBomb };
    // The Bombs and Lazers among `cells` go off, in order. What the Bombs
    // clear joins `total` and is shown as `show` says (AtCell: at `at`). A
    // Lazer's points come when its show ends.
    void setOffSpecials(int group, const std::vector<Vec2I>& cells, int& total,
                        ShowPoints show = ShowPoints::Nowhere, const Vec2I& at = Vec2I(-1, -1));
    // A three from a swap or from the cascade: the two differ only in timing.
    int eatLine(int group, const std::vector<Vec2I>& cells, bool cascade);
    // A four or five gathers into its centre, which stays; the others are
    // returned in `rest`. Returns the points of all of them.
    int gatherToCentre(int group, const Vec2I& centre, const std::vector<Vec2I>& cells,
                       std::vector<Vec2I>& rest);
    // The special the centre held before the gathering goes off there.
    int fireOldSpecial(int group, const Vec2I& centre, int oldSpecial);
    // The centre of a five becomes the colourless colour gem, with its flame.
    void leaveColourGem(Vec2I centre);
    // The points of a group of `value` gems.
    int pointsOf(int value, bool bonus) const;
    // A burst of the sun particles on the layer, for `seconds`; none without a layer.
    eng::ParticleSystem* addSunBurst(const eng::Vec2& position, float seconds, int z);
    // The board shown again after a deal, with the decorations of its specials.
    void revealBoard();
    // The show is over: the board, shown whole, goes back to play and is
    // judged on the next tick.
    void handBoardToPlay();
    // The opening from its first step: the frame slides in, small, over a dark board.
    void beginOpening();
    void setFrameHeight(float height);
    // The level label and the experience bar, hidden between two levels.
    void showLevelInfo(bool shown);
    // The light bar appears at the top of the board, then `next`.
    void fadeInLightBar(void (NewPlay::*next)());
    // It moves down below the board in `seconds`, then `next`.
    void sweepLightBar(float seconds, void (NewPlay::*next)());
    // The row the light bar has reached, `lead` points ahead of it.
    int lightBarRow(int lead) const;
    // The dark rows the bar has reached (row b, the rows above it) fade in.
    void revealRows(int b, float fade);
    // The reshuffle's copies of the rows the bar has reached fade out.
    void fadeCloneRows(int b);
    void removeRefreshClones();
    // A row of the board goes from view (level complete).
    void clearRowFromView(int x);
    // The grid node and its background sprite for the current background.
    void addBackground(eng::Node* layer);
    eng::Sprite* backgroundSprite() const;
    // A gem just made for the cell joins the layer, and this screen holds it too.
    void adoptGem(ContainDia& cell, eng::Node* layer);
    // The four bobbing arrows around `pos`.
    void addHintArrows(eng::Node* layer, const eng::Vec2& pos);
    // Runs `next` after `seconds` on the node that hosts the sequences.
    void afterDelay(float seconds, void (NewPlay::*next)());
    // A layer built again mid-show: the show's timed step that went with the
    // old layer is taken again.
    void resumeShow();
    // Where the sequences hang their timed steps: the frame, else the layer.
    eng::Node* sequenceHost() const;
};
