// The autoplay bot: it plays the game the way a player would, through touches
// posted to the engine's event dispatcher. From the main menu it presses the
// chosen mode's button; on the play screen, whenever the board is at rest, it
// takes the move the game's own hint search finds; it answers the continue
// offer with "Watch" or "Close" and the game-over dialog with "Restart" until
// it has played the games it was asked for, then ends the frame loop. The
// cross-promotion it closes by its close corner: it never opens the store
// page, which on a desktop is a browser window.
//
// With `play` off it only starts the game from the menu (the --mode start),
// so that a window or a screenshot shows the play screen.
//
// It keeps a tally of each game (level, score, moves, the special gems made
// and set off, reshuffles, offers, videos, frames and ticks) and of the run;
// summaryJson() gives them as one JSON object on one line. (The trace of its
// games, like any game's, is desktop/Trace.h's.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Play/PlayObserver.h"
#include "Util/Vec2I.h"
#include "engine/core/Geometry.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/input/EventDispatcher.h"

class AdvGameLayer;
class BaseDialog;
class BaseScreen;
class MenuScreen;
class NewPlay;

class Autoplay : public eng::Ref, public PlayObserver {
public:
    // How a move is made on the board: two taps, a drag, or either at random.
    enum class TouchStyle { Mixed, Taps, Drags };

    struct Settings {
        int mode = 0;  // MODE_CLASSIC or MODE_TIMING
        bool play = true;
        int games = 1;
        // How often the continue offer is answered with "Watch" rather than
        // "Close" (0 never, 1 always).
        float watchChance = 0.5f;
        TouchStyle touchStyle = TouchStyle::Mixed;
        // A player looks at the board before each move (game seconds, drawn
        // uniformly between the two), and reads a dialog before answering.
        float thinkMin = 0.4f;
        float thinkMax = 1.2f;
        float readSeconds = 0.8f;
        // A rewarded video that has not answered after this long is given up.
        float videoPatience = 30.f;
        // Nothing at all happening for this long ends the run as stalled.
        float stallSeconds = 180.f;
        // The run's seed. The bot draws its choices from a generator of its
        // own seeded from it, so the game's deals depend only on the seed and
        // the moves made, never on how the bot came to choose them.
        uint64_t seed = 0;
        // The frame step of an unpaced run, in seconds; game time is then
        // frames x this. 0: frames take what the clock gives (a window).
        double frameStep = 0.0;
    };

    struct Move {
        Vec2I from{-1, -1};
        Vec2I to{-1, -1};
    };

    // The special kinds in the order the report lists them.
    enum Special { BOMB, LAZER, SAME_COLOR, SPECIAL_KINDS };

    // One game, from its first frame on the play screen to its game-over
    // dialog (or, for the game under way, to now).
    struct GameResult {
        int mode = 0;
        int score = 0;
        int level = 0;
        int moves = 0;
        int made[SPECIAL_KINDS] = {};
        int fired[SPECIAL_KINDS] = {};
        int reshuffles = 0;
        int levelsCompleted = 0;
        int offers = 0;
        int videos = 0;
        long long frames = 0;
        long long ticks = 0;
        double summedSeconds = 0.0;
        bool finished = false;
    };

    static Autoplay* create(const Settings& settings);

    // Looks at the screen once per frame from now on (before the game's tick).
    void start();
    void stop();
    // One frame of the bot; `dt` is the frame's time in seconds.
    void update(float dt);

    // The swaps the bot would try on this board, in its order: the gem the
    // move search names with the neighbour that makes the line, then every
    // other swap of two resting gems that makes one (or fires a colour gem).
    // Empty when the search finds nothing. Runs the game's own search, which
    // only refreshes its hint position.
    static std::vector<Move> candidateMoves(NewPlay& play);

    // Every game asked for has been played to its game-over dialog.
    bool isDone() const { return done_; }
    // The run ended because nothing happened for stallSeconds.
    bool isStalled() const { return stalled_; }
    // A finger of the bot's is on the screen, or about to be (a press or a
    // move under way): nobody else should touch now.
    bool isTouching() const { return !script_.empty() || fingerDown_; }
    // The finished games.
    const std::vector<GameResult>& results() const { return results_; }
    // The finished games and the one under way, if any.
    std::vector<GameResult> games() const;
    // Totals of the run (every game, the one under way included).
    int moves() const { return total(&GameResult::moves); }
    int reshuffles() const { return total(&GameResult::reshuffles); }
    int levelsCompleted() const { return total(&GameResult::levelsCompleted); }
    int offers() const { return total(&GameResult::offers); }
    int videosWatched() const { return total(&GameResult::videos); }
    int failedMoves() const { return failedMoves_; }
    // Cross-promotions the bot has taken off the screen.
    int promotionsClosed() const { return promotionsClosed_; }
    int videoTimeouts() const { return videoTimeouts_; }
    long long frames() const { return frames_; }
    long long ticks() const { return ticks_; }
    // frames x the frame step, or the summed frame times without one.
    double gameSeconds() const;
    double gameSeconds(const GameResult& game) const;

    // The run as one JSON object on one line (no line break). Everything
    // in it but wall_s follows from the seed and the options.
    std::string summaryJson(uint64_t seed, double wallSeconds) const;

    // ---- what the game decides (PlayObserver) ------------------------------------
    void specialMade(int kind) override;
    void specialFired(int kind) override;

protected:
    explicit Autoplay(const Settings& settings);
    ~Autoplay() override;

private:
    struct TouchStep {
        eng::EventDispatcher::Kind kind;
        eng::Vec2 point;
        float after;  // seconds after the previous step
    };

    void runScript(float dt);
    // Drops the rest of the script; a finger that is down is lifted off (cancelled).
    void abortScript();
    void press(const eng::Vec2& point);
    void follow(BaseScreen* screen);
    void watchGame(NewPlay* play, float dt);
    void onMenu(MenuScreen* menu, float dt);
    void onDialog(BaseDialog* dialog, float dt);
    void onPromotion(AdvGameLayer* promo, float dt);
    void onBoard(NewPlay* play, float dt);
    void makeMove(NewPlay* play, const Move& move);
    // The last move did nothing on `board`; it is not tried there again.
    void rememberFailed(const std::string& board);
    void recordGameOver(NewPlay* play);
    void finishRun();
    void progress() { quiet_ = 0.f; }
    float drawThinkTime();
    int total(int GameResult::*field) const;
    // The game under way begins when its board first shows; it ends at its
    // game-over dialog.
    void beginGame(const NewPlay& play);

    Settings settings_;
    eng::RandomGenerator random_;
    bool started_ = false;
    bool done_ = false;
    bool stalled_ = false;

    std::vector<TouchStep> script_;
    float scriptClock_ = 0.f;
    // The script is a move on the board (not a button press).
    bool scriptOnBoard_ = false;
    // The script is the press on the cross-promotion's close corner.
    bool scriptOnPromotion_ = false;
    bool fingerDown_ = false;
    eng::Vec2 fingerAt_;

    // The screen and dialog the bot saw last frame, held so that a new one
    // can never take the address of the old one.
    eng::RefPtr<BaseScreen> lastScreen_;
    eng::RefPtr<BaseDialog> lastDialog_;
    // The last offer or game-over dialog counted.
    eng::RefPtr<BaseDialog> countedDialog_;
    float dialogSeen_ = 0.f;
    bool dialogAnswered_ = false;
    bool watchChoice_ = false;
    // The cross-promotion seen last frame, and how long it has been ready.
    eng::RefPtr<AdvGameLayer> lastPromo_;
    float promoSeen_ = 0.f;
    bool promoAnswered_ = false;
    int promotionsClosed_ = 0;
    float menuWait_ = 0.f;
    int menuPresses_ = 0;

    int lastState_ = -1;
    int lastScore_ = -1;
    float think_ = -1.f;
    // A move was touched in and the board has not yet shown it.
    bool moveInFlight_ = false;
    float moveWait_ = 0.f;
    // The swap has started; its outcome is judged at the next rest.
    bool awaitingResult_ = false;
    Move lastMove_;
    std::string boardBefore_;
    // Moves that changed nothing on this board (a swing back), not tried again.
    std::string failedBoard_;
    std::vector<Move> failed_;
    bool waitingForVideo_ = false;
    float videoWait_ = 0.f;
    float quiet_ = 0.f;

    std::vector<GameResult> results_;
    GameResult current_;
    bool inGame_ = false;
    int failedMoves_ = 0;
    int videoTimeouts_ = 0;
    long long frames_ = 0;
    long long ticks_ = 0;
    double summedSeconds_ = 0.0;
};
