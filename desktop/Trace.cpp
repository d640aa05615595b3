/*
 * Turns the game's decisions and the state of the running scene into JSON lines in one file. The
 * PlayObserver calls bring begun games, swaps and rests, while update() looks once a frame at what
 * is in front. Each of them starts a line with lineOf(), adds its own fields and hands it to
 * write(). gameBegun() sets the number of the game under way, which the swap and rest lines read
 * through gameOf(). start() joins both sources and stop() leaves them.
 */
#include "desktop/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "AdvGame/AdvGameLayer.h"
#include "App/ApplicationManager.h"
#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Menu/MenuScreen.h"
#include "Menu/SplashScreen.h"
#include "Play/NewPlay.h"
#include "desktop/Autoplay.h"
#include "desktop/KeyControls.h"
#include "desktop/PauseCover.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace {

void appendCell(std::string& out, const Vec2I& c) {
    out += '[';
    out += std::to_string(c.x);
    out += ',';
    out += std::to_string(c.y);
    out += ']';
}

// Eight rows from the bottom, eight numbers each, from `field` of every gem.
void appendGrid(std::string& out, const NewPlay& play, int DiaMice::*field) {
    out += '[';
    for (int x = 0; x < board::ROWS; ++x) {
        if (x > 0) out += ',';
        out += '[';
        for (int y = 0; y < board::COLS; ++y) {
            if (y > 0) out += ',';
            const DiaMice* gem = play.state().board[x][y].dia;
            // An empty cell is written as NO_TYPE in either grid, so a row keeps all its columns
            // and a number's place still tells its cell.
            out += std::to_string(gem ? gem->*field : board::NO_TYPE);
        }
        out += ']';
    }
    out += ']';
}

// The start of every line: its kind and the frame being stepped.
std::string lineOf(const char* kind) {
    // The object is left open: the caller adds fields that begin with a comma and closes it with a
    // brace and a newline. With frameCount() at 0 the line says frame 1.
    return std::string("{\"kind\":\"") + kind +
           "\",\"frame\":" + std::to_string(eng::Engine::instance().frameCount() + 1);
}

const char* startName(PlayObserver::Start how) {
    switch (how) {
        case PlayObserver::Start::Resumed:
            return "resume";
        case PlayObserver::Start::Restarted:
            return "restart";
        default:
            return "new";
    }
}

// Any mode but timing shares slot 0, so the index stays inside the two entries of gameOfMode_.
int modeIndex(int mode) { return mode == MODE_TIMING ? 1 : 0; }

// A layer still sliding in, or a screen still leaving: nothing to press yet.
bool moving(const ApplicationManager& app, const BaseLayer* layer) {
    // The null test comes first because the later ones dereference the layer. A layer at rest but
    // off x 0 still counts as moving.
    return !layer || layer->getNumberOfRunningActions() > 0 || layer->getPositionX() != 0.f ||
           !app.hiding().empty() || !app.finishing().empty();
}

}  // namespace

Trace* Trace::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        eng::logError("--trace: %s could not be made: %s; the run goes on without a trace", path.c_str(),
                      std::strerror(errno));
        return nullptr;
    }
    // Autoreleased, so a caller that wants to keep the trace must hold a reference, as main does
    // with its RefPtr.
    return eng::autoreleased(new Trace(fd, path));
}

Trace::Trace(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

Trace::~Trace() {
    // Leaves the observers and the scheduler before the descriptor closes, so neither can call
    // into a trace that is going away.
    stop();
    // The close happens in any case; its error is logged only when no failed write was reported
    // before.
    if (::close(fd_) != 0 && !failed_) eng::logError("--trace: %s could not be written", path_.c_str());
}

void Trace::start() {
    // A second start() would otherwise register the same observer and callback again.
    if (started_) return;
    started_ = true;
    PlayObserver::add(this);
    eng::Engine::instance().scheduler().scheduleUpdate(this, [this](float) { update(); });
}

void Trace::stop() {
    if (!started_) return;
    started_ = false;
    PlayObserver::remove(this);
    eng::Engine::instance().scheduler().unscheduleUpdate(this);
}

const char* Trace::modeName(int mode) { return mode == MODE_TIMING ? "timing" : "classic"; }

const char* Trace::byName(By by) {
    switch (by) {
        case By::Key:
            return "key";
        case By::Bot:
            return "bot";
        default:
            return "touch";
    }
}

Trace::By Trace::moverNow(const Autoplay* bot, const KeyControls* keys) {
    if (bot && bot->isTouching()) return By::Bot;
    return keys && keys->touchFromKeys() ? By::Key : By::Touch;
}

const char* Trace::nextOf(int gameState) {
    switch (gameState) {
        case NewPlay::Waiting:
            return "offer";
        case NewPlay::Over:
            return "over";
        case NewPlay::Refresh:
            return "reshuffle";
        case NewPlay::Complete:
            return "complete";
        default:
            return "play";
    }
}

std::string Trace::frontNow() {
    // Never MyApp::getInstance(), which would make one.
    auto* app = dynamic_cast<ApplicationManager*>(eng::Engine::instance().runningScene());
    if (!app) return "none";
    // The desktop's pause covers everything, the cross-promotion too.
    if (PauseCover::current()) return "paused";
    if (const AdvGameLayer* promo = AdvGameLayer::shownIn(app))
        return promo->isReady() ? "promotion" : "moving";
    // Tested before moving(), so a dialog over a screen that is still sliding reads as "dialog".
    if (!app->dialogs().empty()) return "dialog";
    BaseScreen* screen = app->getCurrentScreen();
    if (!screen) return "none";
    if (moving(*app, screen->getLayer())) return "moving";
    if (auto* menu = dynamic_cast<MenuScreen*>(screen)) {
        switch (menu->getPanelState()) {
            case MenuScreen::PANEL_CLOSED:
                return "menu";
            case MenuScreen::PANEL_OPEN:
                return "menu panel";
            default:
                return "moving";
        }
    }
    if (auto* play = dynamic_cast<NewPlay*>(screen)) {
        switch (play->state().settingState) {
            case NewPlay::SETTING_CLOSED:
                return "play";
            case NewPlay::SETTING_OPEN:
                return "settings";
            default:
                return "moving";
        }
    }
    if (dynamic_cast<SplashScreen*>(screen)) return "splash";
    return "screen";
}

void Trace::update() {
    std::string front = frontNow();
    // front_ starts empty and frontNow() never returns an empty text, so the first update writes a
    // line. After that, a hundred frames of "play" give one line.
    if (front == front_) return;
    front_ = std::move(front);
    write(lineOf("screen") + ",\"front\":\"" + front_ + "\"}\n");
}

int Trace::gameOf(const NewPlay& play) {
    // Zero means no gameBegun() has come yet. The game is also filed under its mode, so a later
    // "Resume" finds number 1 again.
    if (game_ == 0) {
        game_ = games_ = 1;
        gameOfMode_[modeIndex(play.state().gameMode)] = game_;
    }
    return game_;
}

void Trace::gameBegun(const NewPlay& play, Start how) {
    int& ofMode = gameOfMode_[modeIndex(play.state().gameMode)];
    // Classic new gets 1, timing new 2, classic resumed 1 again, and the next new game 3. A
    // resumed game whose mode has no number yet, such as one saved by an earlier run, gets a fresh
    // one.
    game_ = how == Start::Resumed && ofMode > 0 ? ofMode : ++games_;
    ofMode = game_;
    write(lineOf("game") + ",\"game\":" + std::to_string(game_) + ",\"mode\":\"" +
          modeName(play.state().gameMode) + "\",\"start\":\"" + startName(how) +
          "\",\"level\":" + std::to_string(play.state().level) +
          ",\"score\":" + std::to_string(MyApp::getInstance()->currentScore) + "}\n");
}

void Trace::swapStarted(const NewPlay& play, const Vec2I& from, const Vec2I& to) {
    std::string line = lineOf("move") + ",\"game\":" + std::to_string(gameOf(play)) + ",\"from\":";
    appendCell(line, from);
    line += ",\"to\":";
    appendCell(line, to);
    line += ",\"by\":\"";
    line += byName(mover_ ? mover_() : By::Touch);
    line += "\"}\n";
    write(line);
}

void Trace::restJudged(const NewPlay& play, bool searched, bool hasMove) {
    // A copy, which findMove() fills when the game did not search; otherwise it holds the hint the
    // game already has.
    eng::Vec2 hint = play.state().hintPos;
    if (!searched) hasMove = play.findMove(hint);
    char exp[32];
    std::snprintf(exp, sizeof exp, "%.10g", static_cast<double>(play.state().levelExp));

    std::string line = lineOf("rest");
    line.reserve(640);
    line += ",\"game\":" + std::to_string(gameOf(play)) + ",\"mode\":\"" + modeName(play.state().gameMode) +
            "\",\"types\":";
    appendGrid(line, play, &DiaMice::type);
    line += ",\"bonnus\":";
    appendGrid(line, play, &DiaMice::bonnus);
    line += ",\"has_move\":";
    line += hasMove ? "true" : "false";
    line += ",\"hint\":";
    // Without a move the position means nothing, so the line says null.
    if (hasMove) {
        appendCell(line, play.point2Idx(hint));
    } else {
        line += "null";
    }
    line += ",\"next\":\"";
    line += nextOf(play.state().gameState);
    line += "\",\"score\":" + std::to_string(MyApp::getInstance()->currentScore) +
            ",\"level\":" + std::to_string(play.state().level) + ",\"exp\":" + exp + "}\n";
    write(line);
}

void Trace::write(const std::string& line) {
    if (failed_) return;
    // The whole line in one write, at once: a reader following the file
    // meets whole lines, and a run that ends badly keeps its trace up to
    // the end. (A write cut short by a signal or a full pipe goes on.)
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop could spin forever. As main ignores SIGPIPE, a
        // pipe whose reader has gone also ends up here, and the game plays on.
        if (n <= 0) {
            failed_ = true;
            eng::logError("--trace: %s could not be written: %s; no more lines go to it", path_.c_str(),
                          n < 0 ? std::strerror(errno) : "nothing was written");
            return;
        }
        // If 100 bytes of a 300-byte line were taken, the next write starts at byte 100 with 200
        // left.
        done += static_cast<size_t>(n);
    }
}
