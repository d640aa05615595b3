// The built game in a real window, as a player meets it: started with a fresh
// data folder under an X server of the test's own (Xvfb, so that no other
// window test's window lies over it), driven only by the mouse through that
// server (xdotool), and looked at only through it (ImageMagick's import of
// the window). Splash, menu, CLASSIC, a few real
// moves found on the board as it shows, the settings panel, its "Menu", the
// menu again, CLASSIC, "Resume", and the same board again. Every picture is
// checked for real content (the menu's four buttons in their colours, all
// seven gem colours on the board, no blank or one-colour frame), so a game
// that draws nothing fails. The pictures are kept in the build tree
// (tests/end-to-end/) for a look.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include <thread>
#include <vector>

#include "tests/support/Headless.h"
#include "tests/support/TouchPoints.h"

extern char** environ;

namespace {

// A picture of the window, RGBA.
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool ok() const { return w > 0 && h > 0; }

    // Design point (720 x 1200, origin bottom left) to a pixel of the window.
    int px(float x) const { return std::clamp(static_cast<int>(x * w / 720.f), 0, w - 1); }
    int py(float y) const { return std::clamp(static_cast<int>((1200.f - y) * h / 1200.f), 0, h - 1); }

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

    // The mean difference of two pictures of the same size over a design
    // rectangle, per channel (0..255).
    float difference(const Frame& o, float x0, float y0, float x1, float y1) const {
        if (o.w != w || o.h != h) return 255.f;
        double sum = 0.0;
        long n = 0;
        for (int j = py(y1); j <= py(y0); ++j) {
            for (int i = px(x0); i <= px(x1); ++i) {
                const size_t k = (static_cast<size_t>(j) * w + i) * 4;
                for (int c = 0; c < 3; ++c) sum += std::abs(int(rgba[k + c]) - int(o.rgba[k + c]));
                n += 3;
            }
        }
        return static_cast<float>(sum / std::max(n, 1L));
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

// The gem colour a cell shows, by its look: R O Y G B P W (the pale star),
// or '?' when it shows none of them (an empty cell, a background, a frame).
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

// The board as it shows: 64 letters, row 0 (the bottom) first, left to right.
using Board = std::string;
Board boardOf(const Frame& f) {
    Board b;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) b += gemColour(f.mean(y * 90.f + 45.f, x * 90.f + 240.f, 10.f));
    return b;
}

int known(const Board& b) {
    return static_cast<int>(std::count_if(b.begin(), b.end(), [](char c) { return c != '?'; }));
}
int coloursOn(const Board& b) {
    std::set<char> s(b.begin(), b.end());
    s.erase('?');
    return static_cast<int>(s.size());
}

char at(const Board& b, int x, int y) { return x < 0 || x > 7 || y < 0 || y > 7 ? '-' : b[x * 8 + y]; }

bool lineThrough(const Board& b, int x, int y) {
    const char c = at(b, x, y);
    if (c == '?') return false;
    int across = 1, up = 1;
    for (int k = y + 1; at(b, x, k) == c; ++k) ++across;
    for (int k = y - 1; at(b, x, k) == c; --k) ++across;
    for (int k = x + 1; at(b, k, y) == c; ++k) ++up;
    for (int k = x - 1; at(b, k, y) == c; --k) ++up;
    return across >= 3 || up >= 3;
}

// The swaps of two neighbours that line up three, in board order.
std::vector<std::array<int, 4>> movesOn(const Board& b) {
    std::vector<std::array<int, 4>> out;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            for (const auto& s : {std::array<int, 2>{0, 1}, std::array<int, 2>{1, 0}}) {
                const int x2 = x + s[0], y2 = y + s[1];
                if (x2 > 7 || y2 > 7) continue;
                Board t = b;
                std::swap(t[x * 8 + y], t[x2 * 8 + y2]);
                if (lineThrough(t, x, y) || lineThrough(t, x2, y2)) out.push_back({x, y, x2, y2});
            }
        }
    }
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

// Starts `args[0]` (found on the PATH) with `args`; the environment is this
// process's, or `env` when given.
int spawn(pid_t& pid, std::vector<std::string> args, const posix_spawn_file_actions_t* files,
          std::vector<std::string> env = {}) {
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    return posix_spawnp(&pid, argv[0], files, nullptr, argv.data(), env.empty() ? environ : envp.data());
}

// Ends a child: asks first, then insists.
void endChild(pid_t pid, int signal) {
    if (pid <= 0) return;
    kill(pid, signal);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            ASSERT_TRUE(onPath(tool)) << tool << " is missing (tools/deps.sh installs it)";
        ASSERT_NO_FATAL_FAILURE(startServer());
        dir_ = test::makeTempDir();
        shots_ = std::string(ZAFIREL_E2E_SHOTS) + "/";
        std::filesystem::create_directories(shots_);
        const std::string data = dir_ + "data/", log = dir_ + "game.log";
        std::vector<std::string> args = {ZAFIREL_BIN, "--data-dir", data, "--seed", "11"};
        std::vector<std::string> env = {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy",
                                        "SDL_VIDEODRIVER=x11"};
        for (const char* keep : {"HOME", "PATH", "LANG"})
            if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        ASSERT_EQ(spawn(pid_, args, &files, env), 0);
        posix_spawn_file_actions_destroy(&files);
        // The game's window, once it is mapped.
        ASSERT_TRUE(waitFor(
            [this] {
                window_ = x("xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                            " 2>/dev/null | head -1");
                window_.erase(std::remove(window_.begin(), window_.end(), '\n'), window_.end());
                return !window_.empty();
            },
            20.0))
            << "the game shows no window\n"
            << test::readText(log);
    }

    void TearDown() override {
        // As a closed window would: the game saves and ends.
        endChild(pid_, SIGTERM);
        endChild(server_, SIGTERM);
        if (HasFailure() && !dir_.empty())
            std::printf("game log:\n%s\n", test::readText(dir_ + "game.log").c_str());
        if (!dir_.empty()) test::removeTree(dir_);
    }

    // An X server of the test's own, on the first free display.
    void startServer() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        const int rc = spawn(server_,
                             {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                              "-nolisten", "tcp"},
                             &files);
        posix_spawn_file_actions_destroy(&files);
        close(fds[1]);
        ASSERT_EQ(rc, 0) << "Xvfb does not start";
        // Xvfb writes the display's number once it takes connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
        display_ = ":" + number;
    }

    // A command on the test's own display; its output.
    std::string x(const std::string& command) const { return run("DISPLAY=" + display_ + " " + command); }

    static bool waitFor(const std::function<bool()>& done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        return done();
    }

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

    // Pictures until one passes `good`; the last one taken is kept as `name`.
    Frame until(const std::string& name, const std::function<bool(const Frame&)>& good,
                double seconds = 15.0) {
        Frame f;
        waitFor(
            [&] {
                f = shot(name);
                return f.ok() && good(f);
            },
            seconds);
        return f;
    }

    // Pictures until one passes `good` and the design rectangle (x0, y0) -
    // (x1, y1) is as it was in the picture before: whatever slides there has
    // arrived. The last one taken is kept as `name`.
    Frame untilStill(const std::string& name, const std::function<bool(const Frame&)>& good, float x0,
                     float y0, float x1, float y1, double seconds = 15.0) {
        Frame f, last;
        waitFor(
            [&] {
                last = f;
                f = shot(name);
                return f.ok() && good(f) && last.ok() && f.difference(last, x0, y0, x1, y1) < 1.f;
            },
            seconds);
        return f;
    }

    // The board once it has stopped changing: two pictures alike, every cell a gem.
    Board restingBoard(const std::string& name, double seconds = 15.0) {
        Board last;
        Board b;
        waitFor(
            [&] {
                b = boardOf(shot(name));
                const bool still = b == last && known(b) == 64;
                last = b;
                return still;
            },
            seconds);
        return b;
    }

    // A click at a design point, through the X server.
    void click(float dx, float dy) {
        const Frame f = shot("last-click");
        ASSERT_TRUE(f.ok());
        x("xdotool mousemove --window " + window_ + " " + std::to_string(f.px(dx)) + " " +
          std::to_string(f.py(dy)) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    void click(const eng::Vec2& p) { click(p.x, p.y); }
    void clickCell(int x, int y) { click(y * 90.f + 45.f, x * 90.f + 240.f); }

    pid_t pid_ = -1;
    pid_t server_ = -1;
    std::string display_, dir_, shots_, window_;
};

TEST_F(EndToEnd, MenuClassicMovesSettingsMenuResumeTheSameBoard) {
    // The splash, or already the menu: something is drawn.
    const Frame first = until("01-start", [](const Frame& f) { return f.distinctColours() > 50; });
    ASSERT_GT(first.distinctColours(), 50) << "the window stays blank";

    const Frame menu = untilStill("02-menu", menuShows, 80.f, 200.f, 640.f, 800.f);
    ASSERT_TRUE(menuShows(menu)) << "the menu's buttons do not show (see 02-menu.png)";

    // CLASSIC: a board of all seven colours comes in.
    click(test::points::CLASSIC_BUTTON);
    Board board = restingBoard("03-play");
    ASSERT_EQ(known(board), 64) << board;
    EXPECT_EQ(coloursOn(board), 7) << board;

    // A few real moves, found on the board as it shows.
    int made = 0;
    for (int attempt = 0; attempt < 8 && made < 3; ++attempt) {
        const auto moves = movesOn(board);
        ASSERT_FALSE(moves.empty()) << board;
        const auto& m = moves[static_cast<size_t>(attempt) % moves.size()];
        clickCell(m[0], m[1]);
        clickCell(m[2], m[3]);
        const Board after = restingBoard("04-move-" + std::to_string(made + 1));
        if (after != board && known(after) == 64) ++made;
        board = after;
    }
    EXPECT_EQ(made, 3) << "the board did not take three moves";
    const Frame before = shot("05-before-leaving");
    board = boardOf(before);
    ASSERT_EQ(known(board), 64) << board;

    // The settings panel comes down over the board; its "Menu" saves the game.
    click(test::points::SETTINGS_HANDLE);
    const Frame settings = untilStill(
        "06-settings",
        [&](const Frame& f) {
            return f.difference(before, 0.f, 450.f, 720.f, 900.f) > 25.f && f.distinctColours() > 50;
        },
        0.f, 450.f, 720.f, 1100.f);
    ASSERT_GT(settings.difference(before, 0.f, 450.f, 720.f, 900.f), 25.f)
        << "no panel (see 06-settings.png)";
    click(test::points::SETTINGS_MENU);
    const Frame again = untilStill("07-menu-again", menuShows, 80.f, 200.f, 640.f, 800.f);
    ASSERT_TRUE(menuShows(again)) << "the menu does not come back (see 07-menu-again.png)";

    // CLASSIC again: a game is saved, so the mode's panel slides up with Resume.
    click(test::points::CLASSIC_BUTTON);
    const Frame panel = untilStill(
        "08-mode-panel",
        [&](const Frame& f) {
            return f.difference(again, 120.f, 250.f, 600.f, 350.f) > 25.f && f.distinctColours() > 50;
        },
        0.f, 0.f, 720.f, 500.f);
    ASSERT_GT(panel.difference(again, 120.f, 250.f, 600.f, 350.f), 25.f)
        << "no Resume (see 08-mode-panel.png)";
    click(test::points::RESUME_BUTTON);

    // The same board, cell for cell.
    Board resumed;
    until("09-resumed", [&](const Frame& f) {
        resumed = boardOf(f);
        return resumed == board;
    });
    EXPECT_EQ(resumed, board) << "the game taken up is not the one left (see 05 and 09)";
}

}  // namespace
