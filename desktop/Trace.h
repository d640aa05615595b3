// The trace of a run, for anyone who follows the game from outside (a test
// that drives the real game through the X server, a checker of the rules):
// one JSON object a line, each line written whole, in one write, as it
// happens, whoever plays (a player, the bot, a test). The kinds:
//   "screen"  what is in front and ready for a touch, each time it changes
//             ("front": see frontOf);
//   "game"    a game begins: dealt from the menu ("start": "new"), taken up
//             through "Resume" ("resume") or begun again by the game-over
//             dialog's "Restart" ("restart"), before its opening show;
//   "move"    the board takes a swap: "from" the gem picked, "to" its
//             neighbour, and "by" who made it ("touch": the mouse or a
//             finger, "key": the keyboard or a controller, "bot");
//   "rest"    the game judges a rest of the board: its colours and specials,
//             what the move search said and what the game decided next.
// Every line carries "frame", the frame being stepped counted from 1 (as
// --frames counts); all but "screen" carry "game", the game's number in the
// run from 1 (a game taken up again keeps its number; the game under way when
// the trace starts is its first). Cells are [x, y] as the game names them: x
// the row from the bottom, y the column from the left; the rows of "types"
// and "bonnus" are listed from the bottom up.
#pragma once

#include <functional>
#include <string>

#include "Play/PlayObserver.h"
#include "Util/Vec2I.h"
#include "engine/core/Ref.h"

class Autoplay;
class KeyControls;
class NewPlay;

class Trace : public eng::Ref, public PlayObserver {
public:
    // Who made a swap.
    enum class By { Touch, Key, Bot };

    // A trace written to `path` (made afresh), autoreleased; null when the
    // file cannot be made: that is logged and the run goes on without one.
    static Trace* open(const std::string& path);

    // From now on it follows the game, and what is in front once a frame.
    void start();
    void stop();
    // Asked at each swap who made it; without it every swap is a touch's.
    void setMover(std::function<By()> mover) { mover_ = std::move(mover); }
    // Who makes the swap starting now: the bot while its finger is on the
    // screen, else the keys when the touch was theirs, else a touch. Either
    // may be null.
    static By moverNow(const Autoplay* bot, const KeyControls* keys);

    // ---- what the game decides (PlayObserver) ----------------------------------
    void gameBegun(const NewPlay& play, Start how) override;
    void swapStarted(const NewPlay& play, const Vec2I& from, const Vec2I& to) override;
    // When the game did not search (the level's target is reached), the same
    // search is run here for the line, and the game's own hint is left as it was.
    void restJudged(const NewPlay& play, bool searched, bool hasMove) override;

    // What is in front now, in the words of "front": "paused" (the
    // desktop's pause cover, over everything), "promotion" (the
    // cross-promotion, slid in), "dialog", "splash", "menu" (the main menu,
    // its mode panel down), "menu panel" (the mode panel up with "Resume"
    // and "New Play"), "play" (the board, its settings panel up), "settings"
    // (the play screen's settings panel down over the board), "screen"
    // (another screen), "moving" (a screen, a panel or the promotion still
    // on its way: nothing to press yet) or "none".
    static std::string frontNow();
    // The words of "next": what the game does after a rest in `gameState`.
    static const char* nextOf(int gameState);
    // The words of "mode", here and in the bot's report.
    static const char* modeName(int mode);
    static const char* byName(By by);

protected:
    Trace(int fd, std::string path);
    ~Trace() override;

private:
    void update();
    // The number of the game under way; the one under way when the trace
    // started is the first.
    int gameOf(const NewPlay& play);
    void write(const std::string& line);

    int fd_;
    std::string path_;
    bool failed_ = false;
    bool started_ = false;
    std::function<By()> mover_;
    std::string front_;
    int games_ = 0;
    // The number of the last game of each mode (classic, timing), which a
    // "Resume" takes up again.
    int gameOfMode_[2] = {0, 0};
    int game_ = 0;
};
