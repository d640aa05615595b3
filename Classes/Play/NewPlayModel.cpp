// The board model of the play screen: cell addressing, gem centres, and the
// board as text for fixtures and the autoplay.
#include <cstring>

#include "App/BaseLayer.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace {

// The index of a letter is the gem's type, so the order is part of the text format, and there must
// be a letter for every type from 0 to MAX_TYPE: both directions index this array up to that
// bound.
const char COLOUR_LETTERS[] = "ROYGBPW";

struct CellCode {
    int type;
    int bonnus;
};

// One character of the text form; false when it names no gem.
bool decodeCell(char ch, CellCode& out) {
    if (ch == '*') {
        out = {board::NO_TYPE, SameColor};
        return true;
    }
    // A colourless gem without a bonus. It is a gem all the same, unlike the blank that encodeCell
    // writes for a cell with none.
    if (ch == '-') {
        out = {board::NO_TYPE, BonnusNone};
        return true;
    }
    if (ch >= '0' && ch <= '6') {
        out = {ch - '0', Lazer};
        return true;
    }
    for (int t = 0; t <= board::MAX_TYPE; ++t) {
        if (ch == COLOUR_LETTERS[t]) {
            out = {t, BonnusNone};
            return true;
        }
        // Lower case marks a Bomb of that colour: 'R' gives type 0 without a bonus, 'r' type 0
        // with Bomb, and '0' type 0 with Lazer.
        if (ch == COLOUR_LETTERS[t] - 'A' + 'a') {
            out = {t, Bomb};
            return true;
        }
    }
    return false;
}

// SameColor is tested before the type because such a gem can be colourless and would otherwise
// come out as '-'. A blank has no meaning to decodeCell, so the text of a board with a hole cannot
// be read back.
char encodeCell(const DiaMice* gem) {
    if (!gem) return ' ';
    if (gem->bonnus == SameColor) return '*';
    if (gem->type < 0 || gem->type > board::MAX_TYPE) return '-';
    const char letter = COLOUR_LETTERS[gem->type];
    if (gem->bonnus == Bomb) return static_cast<char>(letter - 'A' + 'a');
    if (gem->bonnus == Lazer) return static_cast<char>('0' + gem->type);
    return letter;
}

char encodeState(int state) {
    switch (state) {
        case Idle:
            return '.';
        case Falling:
            return 'f';
        case Eating:
            return 'e';
        case WaitUp:
            return 'u';
        case WaitFree:
            return 'w';
        case Swapping:
            return 's';
        case OverWaiting:
            return 'o';
        case OverFlying:
            return 'x';
        default:
            return '?';
    }
}

}  // namespace

// The result holds the row in x and the column in y, the reverse of screen order. A point half a
// cell below the board's origin gives -0.5, which truncates to row 0, so a non-negative index does
// not prove that the point was on the board.
Vec2I NewPlay::point2Idx(const eng::Vec2& point) const {
    // Truncation toward zero, as the cell arithmetic has always done it.
    return Vec2I(static_cast<int>((point.y - board::BOARD_ORIGIN_Y) / board::CELL_SIZE),
                 static_cast<int>(point.x / board::CELL_SIZE));
}

// Follows the gem's current position, so a moving gem gives a moving centre; homeOf gives the
// cell's stored resting place instead.
eng::Vec2 NewPlay::gemCentre(const Vec2I& c) const {
    const DiaMice* gem = cellAt(c).dia;
    ENG_ASSERT(gem, "gemCentre: the cell has no gem");
    return gem->getPosition() + eng::Vec2(0.f, board::GEM_CENTRE_LIFT);
}

eng::Vec2 NewPlay::homeOf(const Vec2I& c) const {
    const ContainDia& cell = cellAt(c);
    return eng::Vec2(static_cast<float>(cell.posOriginX), static_cast<float>(cell.posOriginY));
}

// The cell must hold a gem. Across, home is the middle of the column (column 2 lies two and a half
// cells in); upwards, it is the row's base line, with no half cell added.
void NewPlay::restAtHome(const Vec2I& c) {
    ContainDia& cell = mutableCell(c);
    const int homeX = c.y * board::CELL_SIZE + board::CELL_SIZE / 2;
    const int homeY = c.x * board::CELL_SIZE + board::BOARD_ORIGIN_Y;
    cell.dia->setPosition(static_cast<float>(homeX), static_cast<float>(homeY));
    cell.setPosOrigin(homeX, homeY);
    cell.changeState(Idle);
}

// The text is decoded in full before the board is touched, so a false return leaves the old board
// as it was.
bool NewPlay::setBoardFromText(const std::vector<std::string>& rows) {
    if (rows.size() != board::ROWS) {
        eng::logError("NewPlay::setBoardFromText: %zu rows given, %d needed", rows.size(), board::ROWS);
        return false;
    }
    CellCode codes[board::ROWS][board::COLS];
    for (int line = 0; line < board::ROWS; ++line) {
        const std::string& text = rows[line];
        if (text.size() != board::COLS) {
            eng::logError("NewPlay::setBoardFromText: row \"%s\" is not %d cells", text.c_str(), board::COLS);
            return false;
        }
        for (int y = 0; y < board::COLS; ++y) {
            if (!decodeCell(text[y], codes[board::ROWS - 1 - line][y])) {
                eng::logError("NewPlay::setBoardFromText: '%c' names no gem", text[y]);
                return false;
            }
        }
    }
    eng::Node* layer = getLayer();
    ENG_ASSERT(layer, "setBoardFromText: the play layer is not built yet");

    // A colour gem's strike still in progress belongs to the old board; left set, its cell and
    // flag would also keep isAtRest false.
    removeHint();
    reSetBonnus(false);
    isSpecialRunning = false;
    sameColorCell = Vec2I(-1, -1);
    sameColorTarget = Vec2I(-1, -1);
    sameColorList.clear();
    sameColorTimer = -1.f;
    sameColorFired = 0;
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            ContainDia& cell = board[x][y];
            const CellCode& code = codes[x][y];
            if (!cell.dia) {
                // A colourless code goes in as colour 0 here and in nextType, and gets its real
                // look and type further down.
                cell.init(code.type < 0 ? 0 : code.type, board::MAX_TYPE);
                adoptGem(cell, layer);
            }
            DiaMice* gem = cell.dia;
            // Pending clears of the old board must not reach the new one.
            gem->stopAllActions();
            gem->waitList.clear();
            cell.nextType(code.type < 0 ? 0 : code.type, board::MAX_TYPE);
            gem->bonnus = code.bonnus;
            gem->keptBonnus = code.bonnus;
            if (code.bonnus == SameColor) {
                gem->becomeSameColor();
            } else if (code.type < 0) {
                gem->type = board::NO_TYPE;
            }
            gem->state = Idle;
            gem->fallSpeed = board::FALL_SPEED_START;
            cell.setPosOrigin(y * board::CELL_SIZE + board::CELL_SIZE / 2,
                              x * board::CELL_SIZE + board::BOARD_ORIGIN_Y);
            gem->setPosition(static_cast<float>(cell.posOriginX), static_cast<float>(cell.posOriginY));
            if (code.bonnus == Bomb) ani4(cell);
            if (code.bonnus == Lazer) ani5l(layer, cell);
            if (code.bonnus == SameColor) ani5I(cell);
        }
    }
    // Asks for the new board to be judged on the next tick, so isAtRest is false straight after a
    // successful call.
    checkAuto = 0;
    return true;
}

// Every row, the last included, ends in a newline, which must be split off before the rows go back
// to setBoardFromText.
std::string NewPlay::boardToText() const {
    std::string out;
    out.reserve(board::ROWS * (board::COLS + 1));
    for (int x = board::ROWS - 1; x >= 0; --x) {
        for (int y = 0; y < board::COLS; ++y) out += encodeCell(board[x][y].dia);
        out += '\n';
    }
    return out;
}

// Same layout as boardToText, so the two texts can be compared character by character.
std::string NewPlay::statesToText() const {
    std::string out;
    out.reserve(board::ROWS * (board::COLS + 1));
    for (int x = board::ROWS - 1; x >= 0; --x) {
        for (int y = 0; y < board::COLS; ++y)
            out += board[x][y].dia ? encodeState(board[x][y].dia->state) : ' ';
        out += '\n';
    }
    return out;
}

// A hole counts as unrest, as does a check still due (checkAuto other than -1), even when every
// gem is Idle.
bool NewPlay::isAtRest() const {
    if (checkAuto != -1 || isSpecialRunning || levelCompletePending || sameColorCell != Vec2I(-1, -1))
        return false;
    for (const auto& row : board)
        for (const ContainDia& cell : row)
            if (!cell.dia || cell.dia->state != Idle) return false;
    return true;
}
