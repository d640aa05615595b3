#include "desktop/Autoplay.h"

#include <algorithm>
#include <utility>

#include "AdvGame/AdvGameLayer.h"
#include "App/ApplicationManager.h"
#include "App/BaseLayer.h"
#include "App/Dialog.h"
#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "Menu/MenuScreen.h"
#include "Play/NewPlay.h"
#include "desktop/ScreenControls.h"
#include "desktop/SimulatedAdDialog.h"
#include "desktop/Trace.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

using Kind = eng::EventDispatcher::Kind;
using screencontrols::buttonPoint;

// A finger rests this long on a button or a gem; a drag crosses a cell in
// three small steps.
constexpr float PRESS_SECONDS = 0.08f;
constexpr float BETWEEN_TAPS = 0.15f;
constexpr float DRAG_STEP = 0.04f;
// Touches that the board has not taken after this long missed.
constexpr float MOVE_TAKEN_WITHIN = 1.f;
// A button that was pressed and is still there is pressed again after this.
constexpr float PRESS_AGAIN_AFTER = 2.f;
// The menu button is pressed again after this, and after this many tries the
// game is started the way the button would start it.
constexpr float MENU_PRESS_AGAIN = 1.f;
constexpr int MENU_PRESSES = 3;
// What the continue offer's "Watch" asks for when it is given up: any result
// other than "watched" ends the game.
constexpr int GIFT_NOT_SHOWN = 0;
constexpr int NO_NETWORK = -1;

// Right, up, left, down.
const Vec2I STEPS[4] = {Vec2I(0, 1), Vec2I(1, 0), Vec2I(0, -1), Vec2I(-1, 0)};

bool sameMove(const Autoplay::Move& a, const Autoplay::Move& b) {
    return (a.from == b.from && a.to == b.to) || (a.from == b.to && a.to == b.from);
}

// Where a player puts a finger on a cell: the middle of the gem resting there.
eng::Vec2 cellPoint(const NewPlay& play, const Vec2I& c) {
    return play.homeOf(c) + eng::Vec2(0.f, static_cast<float>(board::GEM_CENTRE_LIFT));
}

// The board's colours and colour gems, and the swaps that make a line on it.
class SwapGrid {
public:
    explicit SwapGrid(const NewPlay& play) {
        for (int x = 0; x < board::ROWS; ++x) {
            for (int y = 0; y < board::COLS; ++y) {
                const DiaMice* gem = play.state().board[x][y].dia;
                type_[x][y] = gem ? gem->type : board::NO_TYPE;
                colourGem_[x][y] = gem && gem->bonnus == SameColor;
                idle_[x][y] = gem && gem->state == Idle;
            }
        }
    }

    // Swapping a and b makes a line of three, or fires a colour gem at a
    // coloured one (two colour gems only swing back).
    bool works(const Vec2I& a, const Vec2I& b) {
        if (!NewPlay::isInArr(a) || !NewPlay::isInArr(b)) return false;
        if (!idle_[a.x][a.y] || !idle_[b.x][b.y]) return false;
        const bool colourA = colourGem_[a.x][a.y];
        const bool colourB = colourGem_[b.x][b.y];
        if (colourA || colourB) return colourA != colourB;
        std::swap(type_[a.x][a.y], type_[b.x][b.y]);
        const bool line = lineThrough(a) || lineThrough(b);
        std::swap(type_[a.x][a.y], type_[b.x][b.y]);
        return line;
    }

private:
    int typeAt(int x, int y) const {
        return (x < 0 || x >= board::ROWS || y < 0 || y >= board::COLS) ? board::NO_STATE : type_[x][y];
    }
    bool lineThrough(const Vec2I& c) const {
        const int t = type_[c.x][c.y];
        if (t < 0) return false;
        int across = 1, up = 1;
        for (int k = c.y + 1; typeAt(c.x, k) == t; ++k) ++across;
        for (int k = c.y - 1; typeAt(c.x, k) == t; --k) ++across;
        for (int k = c.x + 1; typeAt(k, c.y) == t; ++k) ++up;
        for (int k = c.x - 1; typeAt(k, c.y) == t; --k) ++up;
        return across >= 3 || up >= 3;
    }

    int type_[board::ROWS][board::COLS];
    bool colourGem_[board::ROWS][board::COLS];
    bool idle_[board::ROWS][board::COLS];
};

}  // namespace

Autoplay* Autoplay::create(const Settings& settings) { return eng::autoreleased(new Autoplay(settings)); }

namespace {
// Keeps the bot's sequence apart from the game's, which is seeded with the
// run's seed itself.
constexpr uint64_t BOT_STREAM = 0xB07DECAFB07DECAFull;
constexpr const char* TICK_KEY = "autoplay.tick";
}  // namespace

Autoplay::Autoplay(const Settings& settings) : settings_(settings), random_(settings.seed ^ BOT_STREAM) {
    ENG_ASSERT(settings.games >= 1, "Autoplay needs at least one game to play");
    ENG_ASSERT(settings.thinkMin >= 0.f && settings.thinkMax >= 0.f, "think times are not negative");
}

Autoplay::~Autoplay() { stop(); }

void Autoplay::start() {
    if (started_) return;
    started_ = true;
    eng::Scheduler& scheduler = eng::Engine::instance().scheduler();
    scheduler.scheduleUpdate(this, [this](float dt) { update(dt); });
    // The screen manager's ticks, counted on a schedule of the bot's own.
    scheduler.schedule(this, TICK_KEY, ApplicationManager::TICK_SECONDS, [this](float) {
        ++ticks_;
        if (inGame_) ++current_.ticks;
    });
    if (settings_.play) PlayObserver::add(this);
}

void Autoplay::stop() {
    if (!started_) return;
    started_ = false;
    eng::Scheduler& scheduler = eng::Engine::instance().scheduler();
    scheduler.unscheduleUpdate(this);
    scheduler.unschedule(this, TICK_KEY);
    PlayObserver::remove(this);
}

float Autoplay::drawThinkTime() {
    if (settings_.thinkMax <= settings_.thinkMin) return settings_.thinkMin;
    return settings_.thinkMin + (settings_.thinkMax - settings_.thinkMin) * random_.next01();
}

void Autoplay::update(float dt) {
    ++frames_;
    summedSeconds_ += dt;
    quiet_ += dt;
    if (done_ || stalled_) return;

    MyApp* app = MyApp::getInstance();
    BaseScreen* screen = app->getCurrentScreen();
    follow(screen);
    auto* play = dynamic_cast<NewPlay*>(screen);
    // A game begins on its first frame on the play screen, or when
    // "Restart" takes the board out of the game-over show.
    if (play && !inGame_ && play->state().gameState != NewPlay::Over) beginGame(*play);
    if (inGame_) {
        ++current_.frames;
        current_.summedSeconds += dt;
        current_.score = app->currentScore;
        if (play) current_.level = play->state().level;
    }
    if (play) watchGame(play, dt);
    if (done_) return;

    if (!settings_.play) {
        // The mode start only: once the game is on screen the player takes over.
        if (play) {
            eng::logInfo("Autoplay: the %s game is on screen", Trace::modeName(settings_.mode));
            stop();
            return;
        }
    } else if (quiet_ > settings_.stallSeconds) {
        eng::logError("Autoplay: nothing has happened for %.0f s (game state %d); the run ends",
                      static_cast<double>(settings_.stallSeconds), play ? play->state().gameState : -1);
        stalled_ = true;
        finishRun();
        return;
    }

    AdvGameLayer* promo = AdvGameLayer::shownIn(app);
    if (!promo && lastPromo_) {
        if (promoAnswered_) {
            ++promotionsClosed_;
            eng::logInfo("Autoplay: the cross-promotion is closed");
        }
        lastPromo_.reset();
    }
    if (!script_.empty()) {
        // A dialog that opens under a moving finger: the player lifts it
        // rather than press whatever button came up beneath it. The
        // cross-promotion over a press meant for what lies beneath takes the
        // finger: lifted there, it would open the store page.
        const bool boardGone =
            !play || play->state().gameState != NewPlay::Playing || !app->dialogs().empty();
        const bool covered = promo && !scriptOnPromotion_;
        if (!covered && (!scriptOnBoard_ || !boardGone)) {
            runScript(dt);
            return;
        }
        abortScript();
    }
    if (promo) {
        moveInFlight_ = false;
        onPromotion(promo, dt);
        return;
    }
    if (!app->dialogs().empty()) {
        moveInFlight_ = false;
        onDialog(app->dialogs().back(), dt);
        return;
    }
    lastDialog_.reset();
    if (auto* menu = dynamic_cast<MenuScreen*>(screen)) {
        onMenu(menu, dt);
    } else if (play) {
        onBoard(play, dt);
    }
}

void Autoplay::follow(BaseScreen* screen) {
    if (screen == lastScreen_.get()) return;
    lastScreen_ = screen;
    lastState_ = -1;
    lastScore_ = -1;
    think_ = -1.f;
    moveInFlight_ = false;
    awaitingResult_ = false;
    boardBefore_.clear();
    failed_.clear();
    failedBoard_.clear();
    waitingForVideo_ = false;
    menuWait_ = 0.f;
    menuPresses_ = 0;
    progress();
}

void Autoplay::runScript(float dt) {
    scriptClock_ += dt;
    // One step a frame at most: a finger never goes down and up unseen.
    if (script_.empty() || scriptClock_ < script_.front().after) return;
    const TouchStep step = script_.front();
    script_.erase(script_.begin());
    scriptClock_ = 0.f;
    eng::Engine::instance().eventDispatcher().post(step.kind, 0, step.point);
    fingerAt_ = step.point;
    if (step.kind == Kind::Began) fingerDown_ = true;
    if (step.kind == Kind::Ended || step.kind == Kind::Cancelled) fingerDown_ = false;
}

void Autoplay::abortScript() {
    script_.clear();
    scriptClock_ = 0.f;
    if (fingerDown_) eng::Engine::instance().eventDispatcher().post(Kind::Cancelled, 0, fingerAt_);
    fingerDown_ = false;
    if (scriptOnBoard_) {
        moveInFlight_ = false;
        eng::logInfo("Autoplay: the move was interrupted");
    }
    scriptOnBoard_ = false;
    scriptOnPromotion_ = false;
}

void Autoplay::press(const eng::Vec2& point) {
    script_.clear();
    script_.push_back({Kind::Began, point, 0.f});
    script_.push_back({Kind::Ended, point, PRESS_SECONDS});
    scriptOnBoard_ = false;
    scriptOnPromotion_ = false;
    scriptClock_ = 0.f;
    runScript(0.f);
}

// ---- what the game shows -------------------------------------------------------

void Autoplay::watchGame(NewPlay* play, float dt) {
    const int state = play->state().gameState;
    if (state != lastState_) {
        if (lastState_ >= 0) {
            // A new game's deal after "Restart" also runs through Refresh; it is
            // not a reshuffle of a stuck board.
            if (state == NewPlay::Refresh &&
                (lastState_ == NewPlay::Playing || lastState_ == NewPlay::Waiting))
                ++current_.reshuffles;
            if (state == NewPlay::Complete) ++current_.levelsCompleted;
        }
        if (waitingForVideo_ && lastState_ == NewPlay::Waiting) {
            if (state == NewPlay::Playing || state == NewPlay::Refresh) ++current_.videos;
            waitingForVideo_ = false;
        }
        lastState_ = state;
        progress();
    }
    const int score = MyApp::getInstance()->currentScore;
    if (score != lastScore_) {
        lastScore_ = score;
        progress();
    }

    // The offer's dialog is gone and the game waits for the video's answer.
    if (waitingForVideo_ && state == NewPlay::Waiting && MyApp::getInstance()->dialogs().empty()) {
        videoWait_ += dt;
        if (videoWait_ > settings_.videoPatience) {
            // Nothing else can end this wait: the play screen has no other way
            // out of it. An ad network gives up the same way after its time-out.
            eng::logError("Autoplay: the rewarded video gave no answer in %.0f s; reported as not shown",
                          static_cast<double>(settings_.videoPatience));
            ++videoTimeouts_;
            waitingForVideo_ = false;
            MyApp::getInstance()->onShowGift(GIFT_NOT_SHOWN, NO_NETWORK);
        }
    }
}

void Autoplay::onMenu(MenuScreen* menu, float dt) {
    BaseLayer* layer = menu->getLayer();
    // Buttons that are still sliding in are not pressed yet.
    if (!layer || layer->getNumberOfRunningActions() > 0) return;
    if (menuPresses_ > 0) {
        menuWait_ += dt;
        if (menuWait_ < MENU_PRESS_AGAIN) return;
    }
    menuWait_ = 0.f;
    const char* caption = settings_.mode == MODE_TIMING ? "TIMING" : "CLASSIC";
    // A mode with a saved game slides up a panel: the game goes on from where it was left.
    if (menu->getPanelState() == MenuScreen::PANEL_OPEN) caption = "Resume";
    eng::Vec2 point;
    if (menuPresses_ >= MENU_PRESSES || !buttonPoint(layer, caption, point)) {
        eng::logError("Autoplay: the menu's %s button did not answer; the game is started directly", caption);
        menuPresses_ = 0;
        menu->startNewGame(settings_.mode);
        return;
    }
    eng::logInfo("Autoplay: pressing %s", caption);
    ++menuPresses_;
    press(point);
}

void Autoplay::onDialog(BaseDialog* dialog, float dt) {
    // A rewarded video plays to its end, as a player who wants the reward lets it.
    if (auto* ad = dynamic_cast<SimulatedAdDialog*>(dialog);
        ad && ad->kind() == SimulatedAdDialog::Kind::Rewarded) {
        progress();
        return;
    }
    auto* offer = dynamic_cast<Dialog*>(dialog);
    if (offer &&
        (!offer->getMessageLabel() || offer->getMessageLabel()->getString() != NewPlay::MSG_MORE_TIME))
        offer = nullptr;
    auto* over = dynamic_cast<EndGameDialog*>(dialog);

    if (dialog != lastDialog_.get()) {
        lastDialog_ = dialog;
        dialogSeen_ = 0.f;
        dialogAnswered_ = false;
        progress();
        // A dialog seen again after another one covered it (an ad over the
        // game-over dialog) is the same game's, already counted.
        const bool seenBefore = dialog == countedDialog_.get();
        if ((over || offer) && !seenBefore) countedDialog_ = dialog;
        if (over && !seenBefore) {
            recordGameOver(dynamic_cast<NewPlay*>(MyApp::getInstance()->getCurrentScreen()));
            if (done_) return;
        }
        if (offer && !seenBefore) {
            ++current_.offers;
            // Decided once per offer, like a player in two minds.
            watchChoice_ = settings_.watchChance > 0.f && random_.next01() < settings_.watchChance;
        }
    }
    dialogSeen_ += dt;
    const float wait = dialogAnswered_ ? PRESS_AGAIN_AFTER : settings_.readSeconds;
    if (dialogSeen_ < wait) return;
    dialogSeen_ = 0.f;
    if (dialogAnswered_) eng::logInfo("Autoplay: the dialog is still open; pressing again");

    if (!offer && !over) {
        // A dialog the bot does not know: the back key, as a player would try.
        eng::logInfo("Autoplay: an unknown dialog; pressing back");
        eng::EventDispatcher& events = eng::Engine::instance().eventDispatcher();
        events.post(Kind::KeyDown, eng::KEY_BACK);
        events.post(Kind::KeyUp, eng::KEY_BACK);
        dialogAnswered_ = true;
        return;
    }
    const char* caption = over ? "Restart" : (watchChoice_ ? "Watch" : "Close");
    eng::Vec2 point;
    if (!buttonPoint(dialog, caption, point)) {
        eng::logError("Autoplay: no \"%s\" button to press in the dialog", caption);
        dialogAnswered_ = true;
        return;
    }
    eng::logInfo("Autoplay: pressing %s", caption);
    press(point);
    dialogAnswered_ = true;
    if (offer && watchChoice_) {
        waitingForVideo_ = true;
        videoWait_ = 0.f;
    }
}

void Autoplay::onPromotion(AdvGameLayer* promo, float dt) {
    if (promo != lastPromo_.get()) {
        lastPromo_ = promo;
        promoSeen_ = 0.f;
        promoAnswered_ = false;
        eng::logInfo("Autoplay: the cross-promotion is on the screen");
        progress();
    }
    // Taps count only once it has slid in.
    if (!promo->isReady()) return;
    promoSeen_ += dt;
    const float wait = promoAnswered_ ? PRESS_AGAIN_AFTER : settings_.readSeconds;
    if (promoSeen_ < wait) return;
    promoSeen_ = 0.f;
    progress();

    if (promo->isForced()) {
        // Every tap on a forced offer opens the store page, the close corner's
        // too: the bot takes it away without one.
        eng::logInfo("Autoplay: the cross-promotion is forced; taking it away without a tap");
        eng::RefPtr<AdvGameLayer> keep(promo);
        promo->close();
        lastPromo_.reset();
        ++promotionsClosed_;
        return;
    }
    // The close corner's middle, well inside its reach and far from the
    // download button.
    eng::Sprite* corner = promo->getCloseButton();
    const eng::Vec2 point = promo->convertToWorldSpace(corner->getPosition());
    if (promoAnswered_)
        eng::logInfo("Autoplay: the cross-promotion is still open; pressing its corner again");
    eng::logInfo("Autoplay: closing the cross-promotion by its corner");
    press(point);
    scriptOnPromotion_ = true;
    promoAnswered_ = true;
}

void Autoplay::beginGame(const NewPlay& play) {
    current_ = GameResult();
    current_.mode = play.state().gameMode;
    current_.level = play.state().level;
    current_.score = MyApp::getInstance()->currentScore;
    inGame_ = true;
}

void Autoplay::recordGameOver(NewPlay* play) {
    GameResult& r = current_;
    r.score = MyApp::getInstance()->currentScore;
    if (play) r.level = play->state().level;
    r.finished = true;
    results_.push_back(r);
    inGame_ = false;
    eng::logInfo("Autoplay: game %zu over: level %d, score %d", results_.size(), r.level, r.score);
    if (static_cast<int>(results_.size()) >= settings_.games) finishRun();
}

void Autoplay::finishRun() {
    done_ = !stalled_;
    eng::logInfo("Autoplay: %zu of %d games played in %lld frames", results_.size(), settings_.games,
                 frames_);
    stop();
    eng::Engine::instance().end();
}

// ---- the board -------------------------------------------------------------------

std::vector<Autoplay::Move> Autoplay::candidateMoves(NewPlay& play) {
    std::vector<Move> out;
    if (!play.checkEatAble()) return out;
    SwapGrid grid(play);

    // The gem the hint would point at, and its neighbour that makes the line.
    const Vec2I hinted = play.point2Idx(play.state().hintPos);
    if (NewPlay::isInArr(hinted)) {
        for (const Vec2I& s : STEPS) {
            if (grid.works(hinted, hinted + s)) {
                out.push_back({hinted, hinted + s});
                break;
            }
        }
    }
    // Every other swap, in board order from the bottom left; each pair once.
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const Vec2I a(x, y);
            for (const Vec2I& s : {STEPS[0], STEPS[1]}) {
                const Move m{a, a + s};
                if (!out.empty() && sameMove(out.front(), m)) continue;
                if (grid.works(m.from, m.to)) out.push_back(m);
            }
        }
    }
    return out;
}

void Autoplay::onBoard(NewPlay* play, float dt) {
    if (play->state().gameState != NewPlay::Playing) {
        think_ = -1.f;
        // The game left play right after the move (the clock ran out as the
        // gems began to swap): what came of it is not judged on a later board.
        moveInFlight_ = false;
        return;
    }
    const bool atRest = play->isAtRest();
    if (moveInFlight_) {
        if (!atRest) {
            // The swap has started.
            moveInFlight_ = false;
            awaitingResult_ = true;
            ++current_.moves;
            progress();
            return;
        }
        moveWait_ += dt;
        if (moveWait_ > MOVE_TAKEN_WITHIN) {
            moveInFlight_ = false;
            eng::logInfo("Autoplay: the board did not take the swap %s-%s", lastMove_.from.toString().c_str(),
                         lastMove_.to.toString().c_str());
            rememberFailed(boardBefore_);
        }
        return;
    }
    if (!atRest) {
        think_ = -1.f;
        return;
    }

    const std::string text = play->boardToText();
    if (awaitingResult_) {
        awaitingResult_ = false;
        if (text == boardBefore_) {
            // It swung back: the board is as it was, so this move is not tried again on it.
            eng::logInfo("Autoplay: the swap %s-%s changed nothing", lastMove_.from.toString().c_str(),
                         lastMove_.to.toString().c_str());
            rememberFailed(text);
        }
    }
    if (think_ < 0.f) think_ = drawThinkTime();
    think_ -= dt;
    if (think_ > 0.f) return;
    think_ = -1.f;

    if (failedBoard_ != text) {
        failed_.clear();
        failedBoard_.clear();
    }
    const std::vector<Move> moves = candidateMoves(*play);
    for (const Move& m : moves) {
        const bool triedHere =
            std::any_of(failed_.begin(), failed_.end(), [&](const Move& f) { return sameMove(f, m); });
        if (triedHere) continue;
        boardBefore_ = text;
        makeMove(play, m);
        return;
    }
    // Nothing left to try; the game decides what a board without a move means,
    // and the stall check ends the run if it never does.
    if (!moves.empty() && !failed_.empty() && failed_.size() == moves.size())
        eng::logDebug("Autoplay: every move on this board swings back");
}

void Autoplay::rememberFailed(const std::string& board) {
    ++failedMoves_;
    if (failedBoard_ != board) failed_.clear();
    failedBoard_ = board;
    failed_.push_back(lastMove_);
}

void Autoplay::makeMove(NewPlay* play, const Move& move) {
    Move m = move;
    // A gem still selected from before would swap with any neighbour touched
    // next; the swap is the same either way round, so start from the gem that
    // is not its neighbour.
    if (NewPlay::isInArr(play->state().selectedCell) && play->checkSwapTouch(m.from)) std::swap(m.from, m.to);
    lastMove_ = m;

    const eng::Vec2 a = cellPoint(*play, m.from);
    const eng::Vec2 b = cellPoint(*play, m.to);
    bool drag = settings_.touchStyle == TouchStyle::Drags;
    if (settings_.touchStyle == TouchStyle::Mixed) drag = random_.next01() < 0.5f;
    script_.clear();
    if (drag) {
        // The finger leaves the gem toward its neighbour; the swap starts as
        // soon as it is out of the cell.
        const eng::Vec2 d = b - a;
        script_.push_back({Kind::Began, a, 0.f});
        script_.push_back({Kind::Moved, a + d * 0.35f, DRAG_STEP});
        script_.push_back({Kind::Moved, a + d * 0.7f, DRAG_STEP});
        script_.push_back({Kind::Moved, b, DRAG_STEP});
        script_.push_back({Kind::Ended, b, PRESS_SECONDS});
    } else {
        script_.push_back({Kind::Began, a, 0.f});
        script_.push_back({Kind::Ended, a, PRESS_SECONDS});
        script_.push_back({Kind::Began, b, BETWEEN_TAPS});
        script_.push_back({Kind::Ended, b, PRESS_SECONDS});
    }
    scriptOnBoard_ = true;
    scriptClock_ = 0.f;
    runScript(0.f);
    moveInFlight_ = true;
    moveWait_ = 0.f;
}

// ---- the tally -------------------------------------------------------------------

int Autoplay::total(int GameResult::*field) const {
    int sum = inGame_ ? current_.*field : 0;
    for (const GameResult& r : results_) sum += r.*field;
    return sum;
}

std::vector<Autoplay::GameResult> Autoplay::games() const {
    std::vector<GameResult> all = results_;
    if (inGame_) all.push_back(current_);
    return all;
}

double Autoplay::gameSeconds() const {
    return settings_.frameStep > 0.0 ? static_cast<double>(frames_) * settings_.frameStep : summedSeconds_;
}

double Autoplay::gameSeconds(const GameResult& game) const {
    return settings_.frameStep > 0.0 ? static_cast<double>(game.frames) * settings_.frameStep
                                     : game.summedSeconds;
}

namespace {
// The report's order of the special kinds, from the game's.
int specialIndex(int kind) {
    switch (kind) {
        case Bomb:
            return Autoplay::BOMB;
        case Lazer:
            return Autoplay::LAZER;
        case SameColor:
            return Autoplay::SAME_COLOR;
        default:
            return -1;
    }
}
}  // namespace

void Autoplay::specialMade(int kind) {
    const int k = specialIndex(kind);
    ENG_ASSERT(k >= 0, "a special gem is a Bomb, a Lazer or a SameColor gem");
    if (inGame_) ++current_.made[k];
}

void Autoplay::specialFired(int kind) {
    const int k = specialIndex(kind);
    ENG_ASSERT(k >= 0, "a special gem is a Bomb, a Lazer or a SameColor gem");
    if (inGame_) ++current_.fired[k];
}
