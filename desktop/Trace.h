// The trace of a bot run, for anyone who wants to check the rules from
// outside: one JSON object per line. A "rest" line each time the game judges
// a rest of the board (the board's colours and specials, what the move search
// said and what the game decided next), a "move" line for each swap the bot
// starts. Both carry the bot's game number ("game", from 1). Cells are
// [x, y] as the game names them: x the row from the bottom, y the column from
// the left; the rows of "types" and "bonnus" are listed from the bottom up.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "Util/Vec2I.h"

class NewPlay;

class Trace {
public:
    // A trace written to `path` (made afresh), or none when it cannot be
    // opened: that is logged and the run goes on without a trace.
    static std::unique_ptr<Trace> open(const std::string& path);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // The rest just judged on frame `frame`. When the game did not search (the
    // level's target is reached), the same search is run here for the line,
    // and the game's own hint is left as it was.
    void rest(NewPlay& play, bool searched, bool hasMove, long long frame, int game);
    void move(long long frame, int game, const Vec2I& from, const Vec2I& to);

    // The words of "next": what the game does after a rest in `gameState`.
    static const char* nextOf(int gameState);
    // The words of "mode", here and in the bot's report.
    static const char* modeName(int mode);

private:
    Trace(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    void write(const std::string& line);

    std::FILE* file_;
    std::string path_;
    bool failed_ = false;
};
