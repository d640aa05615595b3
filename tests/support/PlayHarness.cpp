/*
 * Puts a play screen on the headless engine and gives tests the means to load a board, find a
 * playable swap, send touches and check the result. SetUp or freshApp must have made the app
 * before startGame pushes a screen onto it, and startWith then replaces the dealt board. The touch
 * helpers go through the engine's dispatcher, while the board helpers read the screen's state
 * directly. Cells are (row, column) with row 0 at the bottom, whereas text boards list the top row
 * first.
 */
#include "tests/support/PlayHarness.h"

#include <set>

#include "App/MyApp.h"
#include "App/Res.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"

namespace test {

// Each line is the one above shifted by two columns, so a colour recurs four cells along a row and
// two cells along a column; one swap cannot bring three together.
const std::vector<std::string> STUCK_BOARD = {
    "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROYG",
};

// Works on its own copy of the rows, so a shared board such as STUCK_BOARD stays unchanged.
std::vector<std::string> place(std::vector<std::string> rows, const std::vector<Vec2I>& cells, char ch) {
    for (const Vec2I& c : cells) rows[board::ROWS - 1 - c.x][c.y] = ch;
    return rows;
}

// The axes cross over: the column c.y gives the horizontal position and the row c.x the vertical
// one, raised by the board's origin.
eng::Vec2 cellPoint(const Vec2I& c) {
    return eng::Vec2(
        static_cast<float>(c.y * board::CELL_SIZE + board::CELL_SIZE / 2),
        static_cast<float>(c.x * board::CELL_SIZE + board::BOARD_ORIGIN_Y + board::CELL_SIZE / 2));
}

std::string joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

int busyGems(const NewPlay& play) {
    int n = 0;
    for (const auto& row : play.state().board)
        for (const ContainDia& cell : row)
            if (cell.dia && cell.dia->state != Idle) ++n;
    return n;
}

std::string boardFault(const NewPlay& play) {
    std::set<const DiaMice*> seen;
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const DiaMice* gem = play.state().board[x][y].dia;
            const std::string at = Vec2I(x, y).toString();
            if (!gem) return "no gem in " + at;
            // A set refuses a pointer it already holds, which reveals a gem shared by two cells.
            if (!seen.insert(gem).second) return "one gem in two cells, one of them " + at;
            if (gem->type < -1 || gem->type > 6) return "colour " + std::to_string(gem->type) + " in " + at;
        }
    }
    return "";
}

namespace {

using TypeGrid = int[board::ROWS][board::COLS];

// The value for cells off the board must differ from every colour of 0 or more, because it is what
// stops lineThrough's loops at an edge.
int typeAt(const TypeGrid& t, int x, int y) {
    return NewPlay::isInArr(Vec2I(x, y)) ? t[x][y] : board::NO_STATE;
}

// A line of three through (x, y) on the type grid.
bool lineThrough(const TypeGrid& t, int x, int y) {
    const int c = t[x][y];
    // Without this, neighbouring gems of a negative type would count as a line.
    if (c < 0) return false;
    // Both counts include the gem itself: one match on either side gives 1 + 1 + 1 = 3. Rows and
    // columns are counted apart, so an L of two and two is no line.
    int h = 1, v = 1;
    for (int k = y + 1; typeAt(t, x, k) == c; ++k) ++h;
    for (int k = y - 1; typeAt(t, x, k) == c; --k) ++h;
    for (int k = x + 1; typeAt(t, k, y) == c; ++k) ++v;
    for (int k = x - 1; typeAt(t, k, y) == c; --k) ++v;
    return h >= 3 || v >= 3;
}

}  // namespace

// Every cell must hold a gem, as the types are read without a null check. On false, a and b keep
// their old values.
bool findSwap(NewPlay& play, Vec2I& a, Vec2I& b) {
    TypeGrid t;
    bool idle[board::ROWS][board::COLS];
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const DiaMice* gem = play.state().board[x][y].dia;
            t[x][y] = gem->type;
            idle[x][y] = gem->state == Idle;
        }
    }
    // The gem the move search names goes first; then any other gem.
    std::vector<Vec2I> order;
    // hintPos is read only after the search has succeeded. The hinted cell comes up again in the
    // full scan, which merely repeats a failed try.
    if (play.checkEatAble()) order.push_back(play.point2Idx(play.state().hintPos));
    for (int x = 0; x < board::ROWS; ++x)
        for (int y = 0; y < board::COLS; ++y) order.emplace_back(x, y);
    static const Vec2I STEPS[4] = {Vec2I(0, 1), Vec2I(1, 0), Vec2I(0, -1), Vec2I(-1, 0)};
    for (const Vec2I& p : order) {
        if (!NewPlay::isInArr(p) || !idle[p.x][p.y]) continue;
        for (const Vec2I& s : STEPS) {
            const Vec2I q = p + s;
            if (!NewPlay::isInArr(q) || !idle[q.x][q.y]) continue;
            const bool colourP = play.cellAt(p).dia->bonnus == SameColor;
            const bool colourQ = play.cellAt(q).dia->bonnus == SameColor;
            // Exactly one SameColor gem makes the swap good without a line; a pair of them still
            // has to pass the line test.
            bool good = colourP != colourQ;
            if (!good) {
                // The swap is tried on the copied types and undone afterwards, so the next
                // candidate sees the real layout.
                std::swap(t[p.x][p.y], t[q.x][q.y]);
                good = lineThrough(t, p.x, p.y) || lineThrough(t, q.x, q.y);
                std::swap(t[p.x][p.y], t[q.x][q.y]);
            }
            if (good) {
                a = p;
                b = q;
                return true;
            }
        }
    }
    return false;
}

void PlayTest::SetUp() {
    HeadlessTest::SetUp();
    // An instance left over from earlier would otherwise be handed back by getInstance.
    MyApp::destroyInstance();
    app = MyApp::getInstance();
    eng::Engine::instance().runWithScene(app);
    Res::getInstance()->initRes(0);
}

void PlayTest::TearDown() {
    play = nullptr;
    MyApp::destroyInstance();
    app = nullptr;
    HeadlessTest::TearDown();
}

// Resources loaded by SetUp are not loaded again, and play stays null until the next startGame.
void PlayTest::freshApp() {
    play = nullptr;
    // What was queued for the old app (a video's answer on a later frame)
    // goes with it, as it would with the process that owned it.
    eng::Engine::instance().reset();
    MyApp::destroyInstance();
    app = MyApp::getInstance();
    eng::Engine::instance().runWithScene(app);
}

NewPlay* PlayTest::startGame(int mode) {
    play = NewPlay::create(false, 1, mode);
    app->switchScreen(play);
    // The wait gives up after 500 frames and its result is not checked here; startWith checks the
    // state itself.
    stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 500);
    return play;
}

NewPlay* PlayTest::startWith(const std::vector<std::string>& rows, int mode) {
    startGame(mode);
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);
    EXPECT_TRUE(play->setBoardFromText(rows));
    return play;
}

bool PlayTest::settle(int maxFrames) {
    return stepUntil([this]() { return play->isAtRest(); }, maxFrames);
}

void PlayTest::touchBegan(const eng::Vec2& p) {
    eng::Engine::instance().eventDispatcher().dispatchTouchBegan(0, p);
}
void PlayTest::touchMoved(const eng::Vec2& p) {
    eng::Engine::instance().eventDispatcher().dispatchTouchMoved(0, p);
}
void PlayTest::touchEnded(const eng::Vec2& p) {
    eng::Engine::instance().eventDispatcher().dispatchTouchEnded(0, p);
}

void PlayTest::tap(const Vec2I& c) {
    touchBegan(cellPoint(c));
    touchEnded(cellPoint(c));
}

}  // namespace test
