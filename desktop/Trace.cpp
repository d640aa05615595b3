/*
 * Writes a bot run's board states and swaps as JSON lines. open creates the file and the Trace
 * that owns it; rest and move each assemble one whole line and pass it to write, which flushes it.
 * After the first failed write, failed_ turns later writes into no-ops, so the run carries on and
 * the error is logged once. The lines are joined without escaping, which holds because the strings
 * put in are fixed words.
 */
#include "desktop/Trace.h"

#include <cerrno>
#include <cstring>

#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "engine/core/Log.h"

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
    // The member pointer picks which number of the gem is written, so one loop serves both types
    // and bonnus. A cell without a gem gives NO_TYPE in either grid, which keeps every row at full
    // length.
    out += '[';
    for (int x = 0; x < board::ROWS; ++x) {
        if (x > 0) out += ',';
        out += '[';
        for (int y = 0; y < board::COLS; ++y) {
            if (y > 0) out += ',';
            const DiaMice* gem = play.board[x][y].dia;
            out += std::to_string(gem ? gem->*field : board::NO_TYPE);
        }
        out += ']';
    }
    out += ']';
}

}  // namespace

std::unique_ptr<Trace> Trace::open(const std::string& path) {
    // Mode "w" empties an existing file, so a path used twice keeps only the later run.
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        eng::logError("--trace: %s could not be opened: %s; the run goes on without a trace", path.c_str(),
                      std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<Trace>(new Trace(f, path));
}

Trace::~Trace() {
    // Closing can still report a write error; it is logged only if write has not already done so.
    if (std::fclose(file_) != 0 && !failed_) eng::logError("--trace: %s could not be written", path_.c_str());
}

// Any mode other than MODE_TIMING is named classic.
const char* Trace::modeName(int mode) { return mode == MODE_TIMING ? "timing" : "classic"; }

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

// Writes one "rest" line. When searched is false the hasMove passed in is ignored and replaced by
// the result of a search made here.
void Trace::rest(NewPlay& play, bool searched, bool hasMove, long long frame, int game) {
    eng::Vec2 hint = play.hintPos;
    if (!searched) {
        // checkEatAble leaves the cell it found in play.hintPos, so the game's value is saved
        // first, the new one copied out for the line, and the old one put back. Without this,
        // tracing would change the hint the game holds.
        const eng::Vec2 kept = play.hintPos;
        hasMove = play.checkEatAble();
        hint = play.hintPos;
        play.hintPos = kept;
    }
    char exp[32];
    // Up to ten significant digits without trailing zeros: 0.5 stays 0.5 and 1200 stays 1200.
    std::snprintf(exp, sizeof exp, "%.10g", static_cast<double>(play.levelExp));

    std::string line = "{\"kind\":\"rest\",\"frame\":" + std::to_string(frame) +
                       ",\"game\":" + std::to_string(game) + ",\"mode\":\"" + modeName(play.gameMode) +
                       "\",\"types\":";
    line.reserve(640);
    appendGrid(line, play, &DiaMice::type);
    line += ",\"bonnus\":";
    appendGrid(line, play, &DiaMice::bonnus);
    line += ",\"has_move\":";
    line += hasMove ? "true" : "false";
    line += ",\"hint\":";
    // The hint is a position, turned into a cell by point2Idx; without a move it means nothing, so
    // null is written.
    if (hasMove) {
        appendCell(line, play.point2Idx(hint));
    } else {
        line += "null";
    }
    line += ",\"next\":\"";
    line += nextOf(play.gameState);
    // The score comes from the MyApp singleton, while level and experience come from play.
    line += "\",\"score\":" + std::to_string(MyApp::getInstance()->currentScore) +
            ",\"level\":" + std::to_string(play.level) + ",\"exp\":" + exp + "}\n";
    write(line);
}

void Trace::move(long long frame, int game, const Vec2I& from, const Vec2I& to) {
    std::string line = "{\"kind\":\"move\",\"frame\":" + std::to_string(frame) +
                       ",\"game\":" + std::to_string(game) + ",\"from\":";
    appendCell(line, from);
    line += ",\"to\":";
    appendCell(line, to);
    line += "}\n";
    write(line);
}

void Trace::write(const std::string& line) {
    if (failed_) return;
    // Each line reaches the file at once, so a run that ends badly keeps
    // its trace up to the end.
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        failed_ = true;
        eng::logError("--trace: %s could not be written: %s; no more lines go to it", path_.c_str(),
                      std::strerror(errno));
    }
}
