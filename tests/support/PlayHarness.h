// A play screen inside a fresh MyApp, on the headless engine, with helpers
// to load a board as text, touch cells, let the board settle and check the
// board's invariants. Shared by the board, play and soak suites.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Play/NewPlay.h"
#include "Play/PlayStateAccess.h"
#include "Util/Vec2I.h"
#include "tests/support/Headless.h"

class MyApp;

// Cells read as "(x, y)" in test messages.
inline void PrintTo(const Vec2I& v, std::ostream* os) { *os << v.toString(); }

namespace test {

// 8 rows, top first, without any move or line: four colours in a pattern
// where no two neighbours (diagonals included) match. The colours B, P and W
// are free for a test to place its own pattern.
extern const std::vector<std::string> STUCK_BOARD;

// `rows` with `ch` put in each of `cells` (row x is line 7 - x).
std::vector<std::string> place(std::vector<std::string> rows, const std::vector<Vec2I>& cells, char ch);
// The screen point at the visual centre of a cell.
eng::Vec2 cellPoint(const Vec2I& c);
// The play screen's state to change, for a test that sets up a position at
// once (the target nearly reached, the offer used, a gem made busy); the
// game itself changes it only through the screen's methods.
inline PlayState& edit(NewPlay& play) { return PlayStateAccess::of(play); }
// A cell of the board to change, likewise.
inline ContainDia& cellOf(NewPlay& play, const Vec2I& c) { return edit(play).board[c.x][c.y]; }
// A whole board as text, rows joined with '\n' (as boardToText gives it).
std::string joined(const std::vector<std::string>& rows);
// The gems that are not Idle.
int busyGems(const NewPlay& play);
// "" when every cell holds one gem, no gem sits in two cells and every
// colour is in -1..6; otherwise what is wrong.
std::string boardFault(const NewPlay& play);
// A swap of two neighbours that makes a line (or fires a SameColor gem),
// preferring the gem the move search names; false when there is none.
bool findSwap(NewPlay& play, Vec2I& a, Vec2I& b);

class PlayTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes a new game (level 1) and steps through its opening; the board is
    // then in play, judged but maybe still clearing the lines it was dealt.
    NewPlay* startGame(int mode = MODE_CLASSIC);
    // A started game with this board loaded and nothing in flight.
    NewPlay* startWith(const std::vector<std::string>& rows, int mode = MODE_CLASSIC);
    // Drops the app and its screens and runs a fresh one, for the next case
    // of a table that needs a game of its own.
    void freshApp();
    // Steps until every gem is at rest and the rest has been judged.
    bool settle(int maxFrames = 3000);

    void touchBegan(const eng::Vec2& p);
    void touchMoved(const eng::Vec2& p);
    void touchEnded(const eng::Vec2& p);
    // A tap: began and ended at the cell's centre.
    void tap(const Vec2I& c);

    MyApp* app = nullptr;     // not owned: MyApp's instance
    NewPlay* play = nullptr;  // not owned: the screen manager holds it
};

}  // namespace test
