// The built game in a real window, as a player meets it: started with a fresh
// data folder under an X server of the test's own (Xvfb, so that no other
// window test's window lies over it), driven only by the mouse through that
// server (xdotool), and looked at only through it (ImageMagick's import of
// the window). The menu, CLASSIC, a few real moves, the settings panel, its
// "Menu", the menu again, CLASSIC, "Resume", and the same board again.
//
// The test never guesses when the game is ready from the pictures or from
// the time gone by: it follows the game's trace (--trace), which says what
// is in front and ready for a click, when a game begins, each swap the board
// takes and each rest of the board the game judges, with the board it holds.
// It looks at the screen only once the trace has reported the state it
// expects, and then checks that the screen shows what the game holds: the
// menu's four buttons in their colours, and at each rest the colour of every
// gem against the type the trace gives for its cell. The pictures are kept in
// the build tree (tests/end-to-end/) for a look.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/Headless.h"
#include "tests/support/TouchPoints.h"
#include "tests/support/TracedGame.h"

// Last: Xlib's macros (Bool, None, Status) would break RapidJSON's names.
#include "tests/support/OwnDesktop.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the test waits for the game's word before it calls the game stuck;
// a bound for a failure, never a guess of how long something takes.
constexpr double TRACE_PATIENCE_S = 60.0;
// How long a reported state may take to reach the X server's picture (the
// frame is presented after the line is written; sparks of the last clear
// may still fly over a gem for a moment).
constexpr double SCREEN_PATIENCE_S = 15.0;

constexpr eng::Size DESIGN = eng::Engine::DESIGN_SIZE;

// A picture of the window, RGBA.
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool ok() const { return w > 0 && h > 0; }

    // Design point (origin bottom left) to a pixel of the window.
    int px(float x) const {
        return std::clamp(static_cast<int>(x * static_cast<float>(w) / DESIGN.width), 0, w - 1);
    }
    int py(float y) const {
        return std::clamp(static_cast<int>((DESIGN.height - y) * static_cast<float>(h) / DESIGN.height), 0,
                          h - 1);
    }

    // The mean colour of a square of `half` design points around a point.
    std::array<float, 3> mean(float x, float y, float half) const {
        std::array<float, 3> sum{0.f, 0.f, 0.f};
        int n = 0;
        for (int j = py(y + half); j <= py(y - half); ++j) {
            for (int i = px(x - half); i <= px(x + half); ++i) {
                const uint8_t* p = &rgba[(static_cast<size_t>(j) * w + i) * 4];
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
                ++n;
            }
        }
        for (float& s : sum) s /= static_cast<float>(std::max(n, 1));
        return sum;
    }

    int distinctColours() const {
        std::set<uint32_t> seen;
        for (size_t k = 0; k + 3 < rgba.size() && seen.size() < 5000; k += 4)
            seen.insert((uint32_t(rgba[k]) << 16) | (uint32_t(rgba[k + 1]) << 8) | rgba[k + 2]);
        return static_cast<int>(seen.size());
    }
};

// Hue in degrees and saturation of a colour.
void hueOf(const std::array<float, 3>& c, float& hue, float& sat, float& value) {
    const float r = c[0] / 255.f, g = c[1] / 255.f, b = c[2] / 255.f;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    value = mx;
    sat = mx > 0.f ? d / mx : 0.f;
    hue = 0.f;
    if (d > 0.f) {
        if (mx == r) hue = 60.f * std::fmod((g - b) / d + 6.f, 6.f);
        if (mx == g) hue = 60.f * ((b - r) / d + 2.f);
        if (mx == b) hue = 60.f * ((r - g) / d + 4.f);
    }
}

// The game's colours 0..6 as letters: red, orange, yellow, green, blue,
// purple and the pale star.
constexpr const char* COLOURS = "ROYGBPW";
// The colour gem has no colour of its own.
constexpr char COLOUR_GEM = '*';

// The gem colour a cell shows, by its look, or '?' when it shows none of
// them (an empty cell, a background, a frame).
char gemColour(const std::array<float, 3>& c) {
    float hue, sat, value;
    hueOf(c, hue, sat, value);
    if (value < 0.45f) return '?';
    if (sat < 0.45f) return value > 0.7f ? 'W' : '?';
    if (hue < 15.f || hue >= 320.f) return 'R';
    if (hue < 35.f) return 'O';
    if (hue < 70.f) return 'Y';
    if (hue < 180.f) return 'G';
    if (hue < 250.f) return 'B';
    return 'P';
}

// A board as 64 letters, row 0 (the bottom) first, left to right.
using Board = std::string;

// The board as the screen shows it.
Board boardOf(const Frame& f) {
    Board b;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            b += gemColour(
                f.mean(static_cast<float>(y) * 90.f + 45.f, static_cast<float>(x) * 90.f + 240.f, 10.f));
    return b;
}

int coloursOn(const Board& b) {
    std::set<char> s(b.begin(), b.end());
    s.erase('?');
    s.erase(COLOUR_GEM);
    return static_cast<int>(s.size());
}

// The board shows what the game holds: every gem's colour in its cell. A
// colour gem is colourless (a rainbow), so any look passes for it.
bool shows(const Board& screen, const Board& held) {
    for (size_t k = 0; k < held.size(); ++k)
        if (held[k] != COLOUR_GEM && screen[k] != held[k]) return false;
    return true;
}

// The board as eight lines, the top row first, for a failure's message.
std::string drawn(const Board& b) {
    std::string out;
    for (int x = 7; x >= 0; --x) out += "  " + b.substr(static_cast<size_t>(x) * 8, 8) + "\n";
    return out;
}

// The menu's four buttons, each in its colour: CLASSIC green, TIMING blue,
// Rank purple, Exit red (their right ends, clear of the captions and icons).
bool menuShows(const Frame& f) {
    const struct {
        float y;
        char colour;
    } buttons[] = {{740.f, 'G'}, {580.f, 'B'}, {420.f, 'P'}, {260.f, 'R'}};
    for (const auto& b : buttons)
        if (gemColour(f.mean(530.f, b.y, 8.f)) != b.colour) return false;
    return f.distinctColours() > 200;
}

// ---- the trace -----------------------------------------------------------------

using Line = test::TraceLine;

// What a "rest" line says of the board.
struct Rest {
    int type[8][8] = {};
    int bonnus[8][8] = {};
    std::array<int, 2> hint{-1, -1};
    long long frame = -1, game = -1;
    std::string next;

    bool read(const Line& l) {
        const rapidjson::Document& d = l.doc;
        for (const char* key : {"types", "bonnus"})
            if (!d.HasMember(key) || !d[key].IsArray() || d[key].Size() != 8) return false;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                type[x][y] = d["types"][x][y].GetInt();
                bonnus[x][y] = d["bonnus"][x][y].GetInt();
            }
        }
        hint = l.cell("hint");
        frame = l.num("frame");
        game = l.num("game");
        next = l.str("next");
        return true;
    }

    Board board() const {
        Board b;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) b += type[x][y] < 0 ? COLOUR_GEM : COLOURS[type[x][y]];
        return b;
    }
    bool sameBoard(const Rest& o) const {
        return std::equal(&type[0][0], &type[0][0] + 64, &o.type[0][0]) &&
               std::equal(&bonnus[0][0], &bonnus[0][0] + 64, &o.bonnus[0][0]);
    }

    // The swap of `a` and its neighbour `b` makes a line of three, or fires a
    // colour gem at a coloured one.
    bool works(int ax, int ay, int bx, int by) const {
        if (std::min({ax, ay, bx, by}) < 0 || std::max({ax, ay, bx, by}) > 7) return false;
        const bool colourA = bonnus[ax][ay] == 3, colourB = bonnus[bx][by] == 3;
        if (colourA || colourB) return colourA != colourB;
        int t[8][8];
        std::copy(&type[0][0], &type[0][0] + 64, &t[0][0]);
        std::swap(t[ax][ay], t[bx][by]);
        return lineThrough(t, ax, ay) || lineThrough(t, bx, by);
    }
    // A move on this board: the hinted gem with the neighbour that makes the
    // line, else the first one from the bottom left.
    bool findMove(std::array<int, 4>& m) const {
        static const int STEPS[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        std::vector<std::array<int, 2>> from;
        if (hint[0] >= 0) from.push_back(hint);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) from.push_back({x, y});
        for (const auto& a : from) {
            for (const auto& s : STEPS) {
                if (works(a[0], a[1], a[0] + s[0], a[1] + s[1])) {
                    m = {a[0], a[1], a[0] + s[0], a[1] + s[1]};
                    return true;
                }
            }
        }
        return false;
    }

private:
    static bool lineThrough(const int (&t)[8][8], int x, int y) {
        const int c = t[x][y];
        if (c < 0) return false;
        int across = 1, up = 1;
        for (int k = y + 1; k < 8 && t[x][k] == c; ++k) ++across;
        for (int k = y - 1; k >= 0 && t[x][k] == c; --k) ++across;
        for (int k = x + 1; k < 8 && t[k][y] == c; ++k) ++up;
        for (int k = x - 1; k >= 0 && t[k][y] == c; --k) ++up;
        return across >= 3 || up >= 3;
    }
};

// ---- processes -------------------------------------------------------------------

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

bool onPath(const char* tool) { return !run(std::string("command -v ") + tool + " 2>/dev/null").empty(); }

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import", "timeout"})
            ASSERT_TRUE(onPath(tool)) << tool << " is missing (tools/deps.sh installs it)";
        std::string why;
        ASSERT_TRUE(desk_.start(false, "", why)) << why;
        display_ = std::getenv("DISPLAY");
        dir_ = test::makeTempDir();
        shots_ = std::string(ZAFIREL_E2E_SHOTS) + "/";
        std::filesystem::create_directories(shots_);
        // The game runs in the test's environment, on the test's display;
        // run by hand, outside the suite, it still asks no promotion service
        // (a demo server on the default port would cover the menu).
        const std::vector<std::string> env = test::environmentWith(
            {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"},
            {"ZAFIREL_PROMO_URL=http://127.0.0.1:1", "ZAFIREL_SWITCH_URL=http://127.0.0.1:1"});
        ASSERT_TRUE(game_.start(ZAFIREL_BIN, {"--data-dir", dir_ + "data/", "--seed", "11"}, env, dir_));

        // The first frame has run once the trace says what is in front; the
        // X server then has the window, shown.
        Line first;
        ASSERT_TRUE(await(
            "the first line of the trace", [](const Line&) { return true; }, first));
        window_ = x("timeout 30 xdotool search --sync --onlyvisible --pid " + std::to_string(game_.pid()) +
                    " 2>/dev/null | head -1");
        window_.erase(std::remove(window_.begin(), window_.end(), '\n'), window_.end());
        ASSERT_FALSE(window_.empty()) << "the game shows no window\n" << game_.log();
    }

    void TearDown() override {
        // As a closed window would: the game saves and ends.
        game_.end(SIGTERM);
        desk_.stop();
        if (HasFailure() && !dir_.empty()) std::printf("game log:\n%s\n", game_.log().c_str());
        if (!dir_.empty()) test::removeTree(dir_);
    }

    // A command on the test's own display; its output.
    std::string x(const std::string& command) const { return run("DISPLAY=" + display_ + " " + command); }

    // ---- the game's word ------------------------------------------------------

    bool await(const std::string& what, const std::function<bool(const Line&)>& match, Line& found) {
        return game_.await(what, match, found, TRACE_PATIENCE_S);
    }
    bool awaitKind(const std::string& kind, Line& found) {
        return game_.awaitKind(kind, found, TRACE_PATIENCE_S);
    }
    bool awaitFront(const std::string& front) { return game_.awaitFront(front, TRACE_PATIENCE_S); }
    // The next rest the game judges.
    bool awaitRest(Rest& rest) {
        Line l;
        return awaitKind("rest", l) && rest.read(l);
    }

    // ---- the screen ---------------------------------------------------------------

    // The window as the X server has it, kept as `name`.png.
    Frame shot(const std::string& name) {
        Frame f;
        const std::string path = shots_ + name + ".png";
        x("import -window " + window_ + " png:'" + path + "' 2>/dev/null");
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) return f;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return f;
        f.w = rgba->w;
        f.h = rgba->h;
        f.rgba.resize(static_cast<size_t>(f.w) * f.h * 4);
        for (int y = 0; y < f.h; ++y)
            std::memcpy(&f.rgba[static_cast<size_t>(y) * f.w * 4],
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                        static_cast<size_t>(f.w) * 4);
        SDL_FreeSurface(rgba);
        return f;
    }

    // Once the trace has reported a state: pictures until one shows it
    // (`good`), for SCREEN_PATIENCE_S at most. The last one is kept as `name`.
    Frame screenShows(const std::string& name, const std::function<bool(const Frame&)>& good) {
        const auto until = Clock::now() + std::chrono::duration<double>(SCREEN_PATIENCE_S);
        Frame f;
        do {
            f = shot(name);
            if (f.ok() && good(f)) return f;
        } while (Clock::now() < until);
        return f;
    }

    // At a rest the trace reported: the screen shows the board the game
    // holds, cell for cell. While the test waits no one moves, so the rest
    // lasts; the trace must not have gone on meanwhile.
    void expectShown(const Rest& rest, const std::string& name) {
        const Board held = rest.board();
        Board seen;
        screenShows(name, [&](const Frame& f) { return shows(seen = boardOf(f), held); });
        EXPECT_TRUE(shows(seen, held)) << "at the rest of frame " << rest.frame << " the game holds\n"
                                       << drawn(held) << "but the screen shows (see " << name << ".png)\n"
                                       << drawn(seen);
        game_.trace().look();
        for (const Line& l : game_.trace().lines())
            EXPECT_EQ(l.kind(), "screen") << "the board moved while nobody touched it: " << l.text;
    }

    // A click at a design point, through the X server.
    void click(float dx, float dy) {
        x("xdotool mousemove --window " + window_ + " " + std::to_string(frame_.px(dx)) + " " +
          std::to_string(frame_.py(dy)) + " click 1");
    }
    void click(const eng::Vec2& p) { click(p.x, p.y); }
    void clickCell(int x, int y) {
        click(static_cast<float>(y) * 90.f + 45.f, static_cast<float>(x) * 90.f + 240.f);
    }

    // An X server of the test's own, so that no other test's window lies
    // over the game's (its connection keeps it from starting afresh).
    test::OwnDesktop desk_;
    test::TracedGame game_;
    std::string display_, dir_, shots_, window_;
    Frame frame_;  // the size of the window's pictures, for the clicks
};

TEST_F(EndToEnd, MenuClassicMovesSettingsMenuResumeTheSameBoard) {
    ASSERT_TRUE(awaitFront("menu"));
    frame_ = screenShows("01-menu", menuShows);
    ASSERT_TRUE(menuShows(frame_)) << "the menu's buttons do not show (see 01-menu.png)";

    // CLASSIC: a new game is dealt; at its first rest, a board of all seven
    // colours shows, as the game holds it.
    click(test::points::CLASSIC_BUTTON);
    Line game;
    ASSERT_TRUE(awaitKind("game", game));
    EXPECT_EQ(game.str("start"), "new") << game.text;
    EXPECT_EQ(game.num("game"), 1) << game.text;
    Rest rest;
    ASSERT_TRUE(awaitRest(rest));
    ASSERT_NO_FATAL_FAILURE(expectShown(rest, "02-play"));
    EXPECT_EQ(coloursOn(rest.board()), 7) << drawn(rest.board());

    // Three real moves, each made by two clicks, taken by the board as a
    // touch's swap, and shown at the rest that follows it.
    for (int made = 1; made <= 3; ++made) {
        SCOPED_TRACE("move " + std::to_string(made));
        ASSERT_EQ(rest.next, "play") << "the game does not go on after its rest";
        std::array<int, 4> m{};
        ASSERT_TRUE(rest.findMove(m)) << "the trace says the board has a move, but\n" << drawn(rest.board());
        clickCell(m[0], m[1]);
        clickCell(m[2], m[3]);
        Line move;
        ASSERT_TRUE(awaitKind("move", move));
        EXPECT_EQ(move.str("by"), "touch") << move.text;
        EXPECT_EQ(move.cell("from"), (std::array<int, 2>{m[0], m[1]})) << move.text;
        EXPECT_EQ(move.cell("to"), (std::array<int, 2>{m[2], m[3]})) << move.text;
        ASSERT_TRUE(awaitRest(rest));
        ASSERT_NO_FATAL_FAILURE(expectShown(rest, "03-move-" + std::to_string(made)));
    }
    const Rest left = rest;

    // The settings panel comes down over the board; its "Menu" saves the game.
    click(test::points::SETTINGS_HANDLE);
    ASSERT_TRUE(awaitFront("settings"));
    screenShows("04-settings", [](const Frame& f) { return f.distinctColours() > 50; });
    click(test::points::SETTINGS_MENU);
    ASSERT_TRUE(awaitFront("menu"));
    const Frame again = screenShows("05-menu-again", menuShows);
    ASSERT_TRUE(menuShows(again)) << "the menu does not come back (see 05-menu-again.png)";

    // CLASSIC again: a game is kept, so the mode's panel slides up with Resume.
    click(test::points::CLASSIC_BUTTON);
    ASSERT_TRUE(awaitFront("menu panel"));
    screenShows("06-mode-panel", [](const Frame& f) { return f.distinctColours() > 50; });
    click(test::points::RESUME_BUTTON);

    // The same game, cell for cell, as the game holds it and as it shows.
    Line resumed;
    ASSERT_TRUE(awaitKind("game", resumed));
    EXPECT_EQ(resumed.str("start"), "resume") << resumed.text;
    EXPECT_EQ(resumed.num("game"), 1) << resumed.text;
    ASSERT_TRUE(awaitRest(rest));
    EXPECT_TRUE(rest.sameBoard(left)) << "the game taken up is not the one left:\n"
                                      << drawn(left.board()) << "was left, and\n"
                                      << drawn(rest.board()) << "taken up";
    ASSERT_NO_FATAL_FAILURE(expectShown(rest, "07-resumed"));
}

}  // namespace
