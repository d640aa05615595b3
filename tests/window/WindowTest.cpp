// The engine in a real X11 window: what the software renderer puts on
// screen, and the platform loop's window, input mapping and screenshots.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/X11Fixture.h"

using eng::Color4B;
using eng::Engine;
using eng::Vec2;

namespace {

constexpr const char* SANS = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

class WindowTest : public test::X11Test {
protected:
    // RGBA of a design point in a frame of w x h pixels.
    static const uint8_t* pixel(const std::vector<uint8_t>& px, int w, int h, float x, float y) {
        const eng::Size design = eng::Engine::DESIGN_SIZE;
        const int ix = static_cast<int>(x * static_cast<float>(w) / design.width);
        const int iy = static_cast<int>((design.height - y) * static_cast<float>(h) / design.height);
        return px.data() + (static_cast<size_t>(iy) * w + ix) * 4;
    }
};

TEST_F(WindowTest, SpritesLabelsAndClipsReachTheScreen) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    window_ = SDL_CreateWindow("window test", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 360, 600, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    auto owned = eng::SdlRenderer::create(window_, true);
    ASSERT_NE(owned, nullptr);
    eng::SdlRenderer* r = owned.get();
    Engine::instance().setRenderer(std::move(owned));
    Engine::instance().setFrameSize(eng::Size(360, 600));
    eng::Scene* scene = Engine::instance().runningScene();

    // A white 40 x 20 bar, scaled to 160 x 40, turned upright, half faded.
    std::vector<uint8_t> white(40 * 20 * 4, 255);
    eng::Sprite* bar = eng::Sprite::createWithTexture(r->createTexture(40, 20, white.data()));
    bar->setScale(4.f, 2.f);
    bar->setRotation(90.f);
    bar->setOpacity(128);
    bar->setPosition(150.f, 300.f);
    scene->addChild(bar);

    eng::Label* title = eng::Label::create("Zafirel", SANS, 64);
    title->setTextColor(Color4B(255, 0, 0, 255));
    title->setPosition(360.f, 900.f);
    scene->addChild(title);

    eng::ClipNode* clip = eng::ClipNode::create(eng::Size(200.f, 200.f));
    clip->setPosition(450.f, 100.f);
    eng::ColorLayer* green = eng::ColorLayer::create(Color4B(0, 255, 0, 255), 600.f, 600.f);
    green->setPosition(-200.f, -200.f);
    clip->addChild(green);
    scene->addChild(clip);

    r->captureNextFrame();
    step(1);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(r->framePixels(px, w, h));
    ASSERT_EQ(w, 360);
    ASSERT_EQ(h, 600);

    // The bar stands 40 wide and 160 tall around (150, 300), at half strength.
    for (Vec2 p : {Vec2(150, 300), Vec2(150, 370), Vec2(150, 230), Vec2(135, 300)}) {
        const uint8_t* c = pixel(px, w, h, p.x, p.y);
        EXPECT_NEAR(c[0], 128, 3) << p.x << "," << p.y;
        EXPECT_EQ(c[0], c[1]);
    }
    for (Vec2 p : {Vec2(200, 300), Vec2(100, 300), Vec2(150, 400)})
        EXPECT_EQ(pixel(px, w, h, p.x, p.y)[0], 0);

    // The title: red pixels around (360, 900) and nowhere far from it.
    const eng::Size ts = title->getContentSize();
    int inside = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            if (c[0] < 128 || c[1] > 0) continue;
            const float dx = static_cast<float>(x) * 2.f - 360.f,
                        dy = 1200.f - static_cast<float>(y) * 2.f - 900.f;
            (std::abs(dx) <= ts.width / 2 + 2 && std::abs(dy) <= ts.height / 2 + 2 ? inside : outside)++;
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);

    // Green only inside the clip's box (450, 100) - (650, 300).
    EXPECT_EQ(pixel(px, w, h, 550, 200)[1], 255);
    EXPECT_EQ(pixel(px, w, h, 460, 110)[1], 255);
    EXPECT_EQ(pixel(px, w, h, 440, 200)[1], 0);
    EXPECT_EQ(pixel(px, w, h, 550, 310)[1], 0);
    EXPECT_EQ(pixel(px, w, h, 660, 200)[1], 0);
}

// The id of the window the loop opened (titled "Zafirel").
Uint32 loopWindowId() {
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (std::string(SDL_GetWindowTitle(w)) == "Zafirel") return id;
    return 0;
}

// A small game for the loop: a blue screen that records what it hears and
// feeds SDL events at chosen frames.
class ProbeApp : public eng::AppDelegate {
public:
    std::vector<Vec2> began, ended;
    std::vector<int> keys;
    int frames = 0;
    long long quitAt = -1;
    std::function<void(int)> onFrameHook;

    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = Engine::instance().runningScene();
        scene->addChild(eng::ColorLayer::create(Color4B(0, 0, 255, 255)));
        auto* touch = eng::TouchListener::create();
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            began.push_back(t->getLocation());
            return true;
        };
        touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) { ended.push_back(t->getLocation()); };
        Engine::instance().eventDispatcher().addTouchListener(touch, scene);
        auto* key = eng::KeyListener::create();
        key->onKeyPressed = [this](int k, eng::Event*) { keys.push_back(k); };
        Engine::instance().eventDispatcher().addKeyListener(key, scene);
        Engine::instance().scheduler().scheduleUpdate(scene, [this](float) { onFrame(); });
        return true;
    }

    void onFrame() {
        ++frames;
        if (onFrameHook) onFrameHook(frames);
        SDL_Event e{};
        if (frames == 2) {
            // A click at the middle of the upper half of a 432 x 720 window.
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 216, e.button.y = 180;
            SDL_PushEvent(&e);
            e.type = SDL_MOUSEBUTTONUP;
            e.button.x = 108, e.button.y = 540;
            SDL_PushEvent(&e);
            SDL_Event k{};
            k.type = SDL_KEYDOWN;
            k.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&k);
            k.key.keysym.sym = SDLK_BACKSPACE;
            SDL_PushEvent(&k);
            k.key.keysym.sym = SDLK_ESCAPE;
            k.key.repeat = 1;  // held down: ignored
            SDL_PushEvent(&k);
        }
        if (frames == quitAt) {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    }
};

TEST_F(WindowTest, TheLoopMapsInputAndWritesTheScreenshot) {
    ProbeApp app;
    eng::LoopOptions options;
    options.renderer = eng::RendererChoice::Software;
    options.maxFrames = 8;
    options.screenshotPath = dataDir() + "frame5.png";
    options.screenshotFrame = 5;
    EXPECT_EQ(eng::runApplication(app, options), 0);
    EXPECT_EQ(app.frames, 8);

    // Window pixels -> design units: (216, 180) of 432 x 720 is (360, 900).
    ASSERT_EQ(app.began.size(), 1u);
    EXPECT_NEAR(app.began[0].x, 360.f, 0.01f);
    EXPECT_NEAR(app.began[0].y, 900.f, 0.01f);
    ASSERT_EQ(app.ended.size(), 1u);
    EXPECT_NEAR(app.ended[0].x, 180.f, 0.01f);
    EXPECT_NEAR(app.ended[0].y, 300.f, 0.01f);
    EXPECT_EQ(app.keys, (std::vector<int>{eng::KEY_BACK, eng::KEY_BACKSPACE}));

    const eng::DecodedImage img = readShot(options.screenshotPath);
    ASSERT_TRUE(img.ok());
    EXPECT_EQ(img.width, 432);
    EXPECT_EQ(img.height, 720);
    EXPECT_EQ(img.rgba[2], 255) << "the blue screen";
    EXPECT_EQ(img.rgba[0], 0);
}

TEST_F(WindowTest, QuittingEndsTheLoopAndTheLastFrameIsSaved) {
    ProbeApp app;
    app.quitAt = 4;
    eng::LoopOptions options;
    options.renderer = eng::RendererChoice::Software;
    options.screenshotPath = dataDir() + "last.png";
    EXPECT_EQ(eng::runApplication(app, options), 0);
    EXPECT_EQ(app.frames, 4) << "the quit event ends the loop on the next frame";
    const eng::DecodedImage img = readShot(options.screenshotPath);
    ASSERT_TRUE(img.ok());
    EXPECT_EQ(img.rgba[2], 255);
    EXPECT_TRUE(Engine::instance().renderer().isHeadless()) << "the loop hands back a headless renderer";
}

// Pushes a focus event for the window whose id is `param`, from SDL's timer
// thread (the loop is asleep then). The id is taken on the loop's thread:
// SDL's list of windows is not the timer thread's to walk.
Uint32 pushFocusGained(Uint32, void* param) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = static_cast<Uint32>(reinterpret_cast<uintptr_t>(param));
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    return 0;
}

// Another window on the display (a parallel test) may take the focus too, at
// any moment: every pause is ended by a focus event from a timer, and the
// counts below hold for any number of pauses, one that the quit cuts short
// included (the focus lost in the very poll that takes the quit).
class PausingApp : public ProbeApp {
public:
    int backgrounds = 0, foregrounds = 0, framesInBackground = 0;
    bool inBackground = false;
    bool pushed = false;  // the test's own focus loss was sent
    std::vector<SDL_TimerID> timers;
    void applicationDidEnterBackground() override {
        ++backgrounds;
        inBackground = true;
        timers.push_back(
            SDL_AddTimer(150, pushFocusGained, reinterpret_cast<void*>(uintptr_t{loopWindowId()})));
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        inBackground = false;
        if (pushed) quitAt = frames + 2;
    }
    // A timer still to fire would push its event into the next test's loop.
    ~PausingApp() override {
        for (SDL_TimerID t : timers) SDL_RemoveTimer(t);
    }
};

TEST_F(WindowTest, LosingTheFocusStopsThePlayerLoopUntilItComesBack) {
    // Another window's focus change in the very poll that takes the quit,
    // before or after the quit: as if another window took the focus then.
    enum class AtQuit { Nothing, LostBefore, LostAfter };
    for (const AtQuit atQuit : {AtQuit::Nothing, AtQuit::LostBefore, AtQuit::LostAfter}) {
        SCOPED_TRACE(static_cast<int>(atQuit));
        PausingApp app;
        // A player's run: no frame count, no screenshot.
        eng::LoopOptions options;
        options.renderer = eng::RendererChoice::Software;
        SDL_Event gained{};
        gained.type = SDL_WINDOWEVENT;
        gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_Event lost = gained;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        app.onFrameHook = [&](int frame) {
            if (app.inBackground) ++app.framesInBackground;
            if (frame == 2) {
                gained.window.windowID = lost.window.windowID = loopWindowId();
                SDL_PushEvent(&gained), SDL_PushEvent(&lost);
                app.pushed = true;
            }
            if (frame != app.quitAt) return;
            // The probe pushes its quit after this.
            if (atQuit == AtQuit::LostBefore) SDL_PushEvent(&lost);
            if (atQuit == AtQuit::LostAfter) {
                SDL_PushEvent(&quit), SDL_PushEvent(&lost);
                app.quitAt = -1;
            }
        };
        EXPECT_EQ(eng::runApplication(app, options), 0);
        EXPECT_GE(app.backgrounds, atQuit == AtQuit::Nothing ? 1 : 2);
        // Every pause ended before the loop did, but for one the quit cut short.
        EXPECT_EQ(app.foregrounds, app.backgrounds - (app.inBackground ? 1 : 0));
        EXPECT_EQ(app.framesInBackground, 0);
        EXPECT_GE(app.frames, 4);
        EXPECT_TRUE(Engine::instance().isEnded());
        Engine::instance().reset();
        Engine::instance().runWithScene(eng::Scene::create());
    }
}

// The loop picks the renderer, says which and why, and makes the window
// with the flags of that renderer (SDL makes a window again when an OpenGL
// renderer is given one made without SDL_WINDOW_OPENGL, and the player sees
// it open twice). Asked for, the accelerated renderer draws too.
TEST_F(WindowTest, TheWindowIsMadeOnceForTheRendererThatDrawsIt) {
    struct Case {
        eng::RendererChoice choice;
        const char* logged;  // the start of the log line
    };
    const Case cases[] = {{eng::RendererChoice::Auto, "Renderer: "},
                          {eng::RendererChoice::Software, "Renderer: software"},
                          {eng::RendererChoice::Accelerated, "Renderer: accelerated"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::rendererChoiceName(c.choice));
        std::vector<std::string> lines;
        eng::setLogSink([&](eng::LogLevel, const std::string& line) { lines.push_back(line); });
        ProbeApp app;
        Uint32 flags = 0;
        bool partial = false, software = false;
        app.onFrameHook = [&](int frame) {
            if (frame != 3) return;
            if (SDL_Window* w = SDL_GetWindowFromID(loopWindowId())) flags = SDL_GetWindowFlags(w);
            auto* r = dynamic_cast<eng::SdlRenderer*>(&Engine::instance().renderer());
            ASSERT_NE(r, nullptr);
            partial = r->isPartialRedraw();
            software = r->isSoftware();
        };
        eng::LoopOptions options;
        options.renderer = c.choice;
        options.maxFrames = 6;
        options.screenshotPath = dataDir() + "shot.png";
        EXPECT_EQ(eng::runApplication(app, options), 0);
        eng::setLogSink(nullptr);

        std::string said;
        for (const std::string& l : lines)
            if (said.empty() && l.rfind("Renderer: ", 0) == 0) said = l;
        EXPECT_EQ(said.rfind(c.logged, 0), 0u) << said;
        EXPECT_NE(said.find(" ("), std::string::npos) << "the reason is given: " << said;
        EXPECT_EQ((flags & SDL_WINDOW_OPENGL) != 0, !software) << said;
        EXPECT_EQ(partial, software) << "only the software renderer redraws in part";
        EXPECT_FALSE(flags & SDL_WINDOW_HIDDEN);
        // Whatever draws it, the window shows the blue screen.
        const eng::DecodedImage img = readShot(options.screenshotPath);
        ASSERT_TRUE(img.ok());
        EXPECT_EQ(img.rgba[2], 255);
        EXPECT_EQ(img.rgba[0], 0);
        Engine::instance().reset();
        Engine::instance().runWithScene(eng::Scene::create());
    }
}

// A resized window is drawn whole at its new size, and the partial redraws
// go on from there.
TEST_F(WindowTest, AResizedWindowIsDrawnWholeAtItsNewSize) {
    ProbeApp app;
    std::vector<std::string> kinds;
    int w = 0, h = 0;
    app.onFrameHook = [&](int frame) {
        auto* r = dynamic_cast<eng::SdlRenderer*>(&Engine::instance().renderer());
        ASSERT_NE(r, nullptr);
        if (frame == 3) SDL_SetWindowSize(SDL_GetWindowFromID(loopWindowId()), 300, 500);
        if (frame > 3) {
            // What the last frame did, seen from the next one.
            const eng::SdlRenderer::FrameKind k = r->lastFrameKind();
            kinds.push_back(k == eng::SdlRenderer::FrameKind::Full      ? "full"
                            : k == eng::SdlRenderer::FrameKind::Partial ? "part"
                                                                        : "skip");
        }
        r->outputSize(w, h);
    };
    eng::LoopOptions options;
    options.renderer = eng::RendererChoice::Software;
    options.maxFrames = 30;
    options.screenshotPath = dataDir() + "resized.png";
    EXPECT_EQ(eng::runApplication(app, options), 0);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 500);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "full"), kinds.end()) << "drawn whole after the resize";
    const eng::DecodedImage img = readShot(options.screenshotPath);
    ASSERT_TRUE(img.ok());
    ASSERT_EQ(img.width, 300);
    ASSERT_EQ(img.height, 500);
    // Blue to the far corner: no part of the new surface left undrawn.
    const size_t last = (static_cast<size_t>(img.width) * img.height - 1) * 4;
    EXPECT_EQ(img.rgba[last + 2], 255);
    EXPECT_EQ(img.rgba[last], 0);
}

// The sound device is looked for once the start has settled (SDL may take
// a tenth of a second probing its drivers): after the first frame is on
// screen, when nothing new has shown for six frames, or a second in
// whatever shows. The music asked for at the launch starts then.
TEST_F(WindowTest, TheSoundDeviceOpensOnceTheStartHasSettledWithTheMusicAskedFor) {
    struct Case {
        const char* name;
        bool moving;  // something changes on every frame
        int latest;   // the frame by which the device is open
    };
    // A still screen opens it on settling, well before the latest frame; not
    // always by frame 8: a redraw the X server asks for (another window over
    // it, a change of focus) starts the count of still frames again.
    const Case cases[] = {{"a still screen", false, 40}, {"a screen that never stops", true, 61}};
    eng::Audio& audio = eng::Audio::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio.initDeferred();
        audio.playBackgroundMusic(std::string(ZAFIREL_RESOURCES_DIR) + "sound/bgsound.mp3", true);
        ProbeApp app;
        int openedAt = 0;
        unsigned long long drawnBefore = 0;
        bool musicThen = false;
        eng::Node* spinner = nullptr;  // not owned: the scene holds it
        app.onFrameHook = [&](int frame) {
            auto* r = dynamic_cast<eng::SdlRenderer*>(&Engine::instance().renderer());
            ASSERT_NE(r, nullptr);
            if (c.moving) {
                if (!spinner) {
                    spinner = eng::ColorLayer::create(Color4B(255, 0, 0, 255), 40.f, 40.f);
                    Engine::instance().runningScene()->addChild(spinner);
                }
                spinner->setPosition(Vec2(static_cast<float>(frame % 200), 100.f));
            }
            if (openedAt == 0 && audio.hasDevice()) {
                openedAt = frame;
                drawnBefore = r->framesDrawn();
                musicThen = audio.isBackgroundMusicPlaying();
            }
        };
        eng::LoopOptions options;
        options.renderer = eng::RendererChoice::Software;
        options.maxFrames = 70;
        EXPECT_EQ(eng::runApplication(app, options), 0);
        audio.shutdown();
        Engine::instance().reset();
        Engine::instance().runWithScene(eng::Scene::create());
        EXPECT_GT(openedAt, 1) << "no device while the first frame is made";
        EXPECT_LE(openedAt, c.latest);
        EXPECT_GE(drawnBefore, 1u) << "the first frame was on screen before the device opened";
        EXPECT_TRUE(musicThen) << "the music asked for at the launch plays";
    }
}

}  // namespace
