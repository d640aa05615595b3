// The window on desktops of the test's own, as the X server shows it: a
// bare X server (no window manager, as a kiosk or a virtual display) and one
// with openbox. Fullscreen covers the screen both ways and gives the window
// back; a resize snaps back inside the usable area, frame and all; what
// another window uncovers is drawn again while the game is in the
// background; the bot in a window plays on when another window takes the
// focus.
#include <array>
#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/SteppedWindow.h"
// Last: Xlib's macros (None, Status, True ...) must not meet the other headers.
#include "tests/support/OwnDesktop.h"

namespace {

using test::OwnDesktop;

// The log lines of a run, read from any thread.
class LogLines {
public:
    LogLines() {
        eng::setLogSink([this](eng::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(m_);
            lines_.push_back(line);
        });
    }
    ~LogLines() { eng::setLogSink({}); }
    bool has(const std::string& part) const {
        std::lock_guard<std::mutex> lock(m_);
        for (const std::string& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    mutable std::mutex m_;
    std::vector<std::string> lines_;
};

class DesktopWindowTest : public test::SteppedWindowTest {
protected:
    void SetUp() override {
        SteppedWindowTest::SetUp();
        if (IsSkipped()) return;
        options.windowChanged = [this](int w, int h, bool full) { reports.push_back({w, h, full}); };
    }
    void TearDown() override {
        SteppedWindowTest::TearDown();
        desk.stop();
    }
    void startDesktop(bool windowManager, const std::string& config = "") {
        std::string why;
        ASSERT_TRUE(desk.start(windowManager, config, why)) << why;
    }
    static Window gameWindow() { return OwnDesktop::windowOf(test::loopWindow()); }
    // The screen's colour at a point.
    std::array<int, 3> colourAt(int x, int y) const {
        const std::vector<uint8_t> px = desk.screenPixels(x, y, 1, 1);
        if (px.size() < 3) return {-1, -1, -1};
        return {px[0], px[1], px[2]};
    }
    bool blueAt(int x, int y) const {
        const auto c = colourAt(x, y);
        return c[0] == 0 && c[1] == 0 && c[2] == 255;
    }

    struct Report {
        int w, h;
        bool full;
    };
    std::vector<Report> reports;
    OwnDesktop desk;
};

TEST_F(DesktopWindowTest, FullscreenCoversTheScreenWithAndWithoutAWindowManagerAndGivesTheWindowBack) {
    for (bool windowManager : {false, true}) {
        SCOPED_TRACE(windowManager ? "openbox" : "no window manager");
        startDesktop(windowManager);
        if (HasFatalFailure()) return;
        reports.clear();
        OwnDesktop::Place before, full, after;
        int fullAt = 0, backAt = 0;
        bool middleBlue = false, barBlack = false;
        run([&](int frame) {
            const Window w = gameWindow();
            if (frame == 5) {
                before = desk.placeOf(w);
                test::pushKey(SDLK_F11);
            }
            if (frame > 5 && !fullAt) {
                // The X server (or the window manager) makes the window the
                // screen's in its own time, and the game draws it next.
                full = desk.placeOf(w);
                middleBlue = blueAt(OwnDesktop::W / 2, OwnDesktop::H / 2);
                const auto bar = colourAt(10, OwnDesktop::H / 2);
                barBlack = bar[0] == 0 && bar[1] == 0 && bar[2] == 0;
                if (full.x == 0 && full.y == 0 && full.w == OwnDesktop::W && full.h == OwnDesktop::H &&
                    middleBlue && barBlack) {
                    fullAt = frame;
                    test::pushKey(SDLK_F11);
                }
            }
            if (fullAt && !backAt) {
                after = desk.placeOf(w);
                if (after.w == before.w && after.h == before.h) backAt = frame;
            }
            return (backAt && frame >= backAt + 2) || frame > 900;
        });
        EXPECT_TRUE(fullAt) << "fullscreen: the window lies at " << full.x << "," << full.y << " " << full.w
                            << " x " << full.h
                            << (middleBlue ? "" : ", the middle of the screen is not the game's")
                            << (barBlack ? "" : ", the bar beside the picture is not black");
        EXPECT_TRUE(backAt) << "back in a window: " << after.w << " x " << after.h << ", not " << before.w
                            << " x " << before.h;
        EXPECT_EQ(before.w, 432);
        EXPECT_EQ(before.h, 720);
        if (!windowManager) {
            // Back where it was, too.
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
        }
        ASSERT_GE(reports.size(), 2u);
        EXPECT_TRUE(reports[reports.size() - 2].full);
        EXPECT_FALSE(reports.back().full);
        EXPECT_EQ(reports.back().w, 432);
        desk.stop();
    }
}

TEST_F(DesktopWindowTest, AWideResizeSnapsBackInsideTheUsableAreaFrameAndAll) {
    // A panel's worth kept free at the foot of the screen.
    startDesktop(true,
                 "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><margins><top>0</top>"
                 "<bottom>100</bottom><left>0</left><right>0</right></margins></openbox_config>");
    if (HasFatalFailure()) return;
    int ax = 0, ay = 0, aw = 0, ah = 0;
    desk.workArea(ax, ay, aw, ah);
    ASSERT_EQ(ah, OwnDesktop::H - 100) << "openbox keeps the margin free";
    OwnDesktop::Place p;
    bool settled = false;
    run([&](int frame) {
        if (frame == 5) resizeByHand(800, 600);
        if (frame > 5 && !reports.empty()) {
            // Snapped (the report comes with it); then the X server has it.
            p = desk.placeOf(gameWindow());
            settled = p.w == reports.back().w && p.h == reports.back().h;
        }
        return settled || frame > 900;
    });
    ASSERT_TRUE(settled) << "no snap, or the window never took its size";
    EXPECT_NEAR(static_cast<double>(p.w) / p.h, 0.6, 0.005) << p.w << " x " << p.h;
    EXPECT_GT(p.top, 0) << "openbox gives the window a title bar";
    EXPECT_GE(p.x - p.left, ax);
    EXPECT_GE(p.y - p.top, ay) << "the title bar is on the screen";
    EXPECT_LE(p.x + p.w + p.right, ax + aw);
    EXPECT_LE(p.y + p.h + p.bottom, ay + ah)
        << "the window's foot is in the usable area: " << p.w << " x " << p.h << " at " << p.y
        << " with a frame of " << p.top << " and " << p.bottom;
}

// Goes to the background at frame 3; meanwhile another window covers the
// game's and goes, and the screen is read; then the focus comes back.
class CoveredApp : public test::SteppedApp {
public:
    std::function<void()> inBackground;
    void applicationDidEnterBackground() override {
        if (inBackground) worker = std::thread(inBackground);
    }
    std::thread worker;
};

TEST_F(DesktopWindowTest, WhatAnotherWindowUncoversIsDrawnAtOnceInTheBackground) {
    startDesktop(false);
    if (HasFatalFailure()) return;
    options.maxFrames = -1;  // a player's run: losing the focus stops the loop
    LogLines log;
    CoveredApp app;
    std::atomic<bool> back{false};
    bool coverShown = false, uncoveredDrawn = false, blueAgain = false;
    int cx = 0, cy = 0;
    app.inBackground = [&] {
        auto waitFor = [&](const char* line) {
            for (int i = 0; i < 1000 && !log.has(line); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return log.has(line);
        };
        // The game's own word that it drew itself as it went there.
        waitFor("drawn in the background (as it went there)");
        const Window red = desk.cover(cx - 60, cy - 60, 120, 120, 0xff0000);
        coverShown = desk.screenPixels(cx, cy, 1, 1) == std::vector<uint8_t>{255, 0, 0};
        XUnmapWindow(desk.x(), red);
        XDestroyWindow(desk.x(), red);
        XSync(desk.x(), False);
        uncoveredDrawn = waitFor("drawn in the background (the window was uncovered)");
        XSync(desk.x(), False);
        blueAgain = desk.screenPixels(cx, cy, 1, 1) == std::vector<uint8_t>{0, 0, 255};
        SDL_Event gained{};
        gained.type = SDL_WINDOWEVENT;
        gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        gained.window.windowID = SDL_GetWindowID(test::loopWindow());
        SDL_PushEvent(&gained);
        back = true;
    };
    app.step = [&](int frame) {
        if (frame == 3) {
            const OwnDesktop::Place p = desk.placeOf(gameWindow());
            cx = p.x + p.w / 2, cy = p.y + p.h / 2;
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = SDL_GetWindowID(test::loopWindow());
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            SDL_PushEvent(&e);
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&e);
        }
        return back.load() || frame > 2000;
    };
    EXPECT_EQ(eng::runApplication(app, options), 0);
    if (app.worker.joinable()) app.worker.join();
    EXPECT_TRUE(coverShown) << "the other window covered the game's";
    EXPECT_TRUE(uncoveredDrawn) << "the game did not draw what was uncovered";
    EXPECT_TRUE(blueAgain) << "a ghost of the other window stays in the game's";
}

// The lines of a file that begin with `start`.
int linesStarting(const std::string& path, const std::string& start) {
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) ++n;
    return n;
}

// The built game on the test's desktop, its log in a file. An option that
// begins with '@' names a file in the run's own folder ("@trace.jsonl").
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& options) : dir_(test::makeTempDir()) {
        std::vector<std::string> args = {ZAFIREL_BIN, "--data-dir", dir_ + "data", "--verbose"};
        for (const std::string& o : options) args.push_back(o.rfind('@', 0) == 0 ? path(o.substr(1)) : o);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, log().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~GameProcess() {
        end();
        test::removeTree(dir_);
    }
    bool running() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }
    void end() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string log() const { return dir_ + "game.log"; }
    std::string path(const std::string& name) const { return dir_ + name; }
    // Waits on the game's own word: a log line holding `part` (seconds at most).
    bool says(const std::string& part, int seconds = 30) {
        for (int i = 0; i < seconds * 50; ++i) {
            if (test::readText(log()).find(part) != std::string::npos) return true;
            if (!running()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return test::readText(log()).find(part) != std::string::npos;
    }

private:
    std::string dir_;
    pid_t pid_ = -1;
};

// Gives the focus to `to` and waits until the X server says it has it.
bool focusOn(Display* x, Window to) {
    Window focused = 0;
    for (int i = 0; i < 500 && focused != to; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, to, &a) && a.map_state == IsViewable)
            XSetInputFocus(x, to, RevertToParent, CurrentTime);
        XSync(x, False);
        int revert = 0;
        XGetInputFocus(x, &focused, &revert);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return focused == to;
}

TEST_F(DesktopWindowTest, TheGamePausesByKeyAndByFocusLossUnderACoverThatIsDrawn) {
    startDesktop(true);
    if (HasFatalFailure()) return;
    GameProcess game({"--mode", "timing", "--seed", "3"});
    ASSERT_TRUE(game.says("-> NewPlay")) << test::readText(game.log());
    const Window w = desk.findWindow("Zafirel");
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(focusOn(desk.x(), w));
    const OwnDesktop::Place p = desk.placeOf(w);
    // A point of the board with no text of the cover over it (design (360,
    // 300)), as the screen shows it.
    const int bx = p.x + p.w / 2, by = p.y + p.h * 900 / 1200;
    auto cover = [&] { return desk.screenPixels(bx, by, 1, 1) == std::vector<uint8_t>{22, 12, 48}; };
    auto key = [&](const char* name) {
        const std::string cmd = "xdotool key --window " + std::to_string(w) + " " + name;
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    };

    EXPECT_FALSE(cover()) << "the board shows before the pause";
    key("p");
    ASSERT_TRUE(game.says("pause: the game stands (P)")) << test::readText(game.log());
    ASSERT_TRUE(game.says("pause: the cover is on the screen")) << test::readText(game.log());
    XSync(desk.x(), False);
    EXPECT_TRUE(cover()) << "the cover is not on the screen";
    key("space");
    ASSERT_TRUE(game.says("pause: the game goes on")) << test::readText(game.log());

    // Another window takes the focus: the game stands, its cover drawn as
    // the loop goes to the background (the game's word for that moment).
    Display* x = desk.x();
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 200, 0, 0, 0xffffff);
    XMapRaised(x, other);
    ASSERT_TRUE(focusOn(x, other));
    ASSERT_TRUE(game.says("the game stands (the window lost the focus)")) << test::readText(game.log());
    ASSERT_TRUE(game.says("drawn in the background (as it went there)")) << test::readText(game.log());
    XSync(x, False);
    EXPECT_TRUE(cover()) << "no cover while the window has no focus";
    ASSERT_TRUE(focusOn(x, w));
    EXPECT_TRUE(game.says("(the window has the focus again)")) << test::readText(game.log());
}

TEST_F(DesktopWindowTest, TheBotInAWindowPlaysOnWhenAnotherWindowTakesTheFocus) {
    startDesktop(true);
    if (HasFatalFailure()) return;
    GameProcess game({"--autoplay", "--mode", "timing", "--seed", "5", "--trace", "@trace.jsonl"});
    const std::string trace = game.path("trace.jsonl");
    const std::string move = "{\"kind\":\"move\"";
    // Waits on the bot's own word, its trace, for `n` moves (or the game's end).
    auto movesReach = [&](int n, int seconds) {
        for (int i = 0; i < seconds * 50 && linesStarting(trace, move) < n && game.running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return linesStarting(trace, move);
    };
    const int first = movesReach(2, 60);
    EXPECT_GE(first, 2) << "the bot plays in its window\n" << test::readText(game.log());

    // Another program's window opens and takes the focus.
    Display* x = desk.x();
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 10, 10, 300, 300, 0, 0, 0xffffff);
    XMapRaised(x, other);
    EXPECT_TRUE(focusOn(x, other)) << "the other window has the focus";
    const int taken = linesStarting(trace, move);
    const int later = movesReach(taken + 3, 60);
    EXPECT_GE(later, taken + 3) << "the bot stopped when its window lost the focus";
    game.end();
    const std::string text = test::readText(game.log());
    EXPECT_NE(text.find("autoplay"), std::string::npos) << text;
    EXPECT_EQ(text.find("app: background"), std::string::npos) << "the run paused:\n" << text;
}

}  // namespace
