// The desktop entry: reads the command line, points the engine at its
// folders, and runs the game in a window (or headless) until it ends.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AdvGame/PromoUrls.h"
#include "App/Extras.h"
#include "App/Version.h"
#include "Menu/MenuScreen.h"
#include "Util/ManagerImageLoader.h"
#include "desktop/Autoplay.h"
#include "desktop/CloseSave.h"
#include "desktop/DesktopDelegate.h"
#include "desktop/DesktopPlatform.h"
#include "desktop/InstallPaths.h"
#include "desktop/KeyControls.h"
#include "desktop/SaveNotice.h"
#include "desktop/Trace.h"
#include "desktop/WindowState.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AppName.h"
#include "engine/platform/Application.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/TextureCache.h"

namespace {

// Exit statuses, one per cause (README, "Exit statuses"); the frame loop's
// own (no display, the display lost, no window) are eng::LoopStatus.
// The bot's run ended because the game stopped moving.
constexpr int EXIT_STALLED = 1;
constexpr int EXIT_USAGE = 2;
// The bot's run was cut short (a signal, the window closed) before its games
// were played: a script must not take its summary for a whole run.
constexpr int EXIT_INTERRUPTED = 3;
// Another run of the game holds the data folder.
constexpr int EXIT_ALREADY_RUNNING = 6;
// The run went well, but its --report could not be written.
constexpr int EXIT_REPORT_NOT_WRITTEN = 7;
constexpr long long MAX_GAMES = 1000000;
// Unpaced bot runs give every frame exactly this by default: the frames of a
// 60 Hz window, where the 0.02 s play tick runs every other frame.
constexpr double DEFAULT_FRAME_STEP = 1.0 / 60.0;
// Steps longer than this would let falling gems jump past their cells.
constexpr double MAX_FRAME_STEP = 0.1;

struct Options {
    std::string dataDir;
    std::string resources;
    bool haveSeed = false;
    uint64_t seed = 0;
    bool verbose = false;
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    eng::LoopOptions loop;
    bool autoplay = false;
    int mode = -1;  // -1: the menu waits for the player
    int games = 1;
    bool haveGames = false;
    std::string reportPath;
    std::string tracePath;
    bool haveFrameStep = false;
    double frameStep = DEFAULT_FRAME_STEP;
    std::string ads = "simulated";
    std::string promoUrl;
    std::string switchUrl;
};

// A whole string of digits: no sign, no spaces, nothing after.
bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool parseCount(const std::string& text, long long& out) {
    if (!allDigits(text)) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

bool parseSeed(const std::string& text, uint64_t& out) {
    if (!allDigits(text)) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

// A step in seconds: a decimal ("0.02") or a fraction of whole numbers
// ("1/60"), more than 0 and at most MAX_FRAME_STEP.
bool parseFrameStep(const std::string& text, double& out) {
    const size_t slash = text.find('/');
    double v = 0.0;
    if (slash != std::string::npos) {
        long long num = 0, den = 0;
        if (!parseCount(text.substr(0, slash), num) || !parseCount(text.substr(slash + 1), den) || den == 0)
            return false;
        v = static_cast<double>(num) / static_cast<double>(den);
    } else {
        const size_t dot = text.find('.');
        const std::string whole = text.substr(0, dot);
        const std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
        if ((whole.empty() && part.empty()) || (!whole.empty() && !allDigits(whole)) ||
            (!part.empty() && !allDigits(part)) || (dot != std::string::npos && part.empty()))
            return false;
        errno = 0;
        v = std::strtod(text.c_str(), nullptr);
        if (errno != 0) return false;
    }
    if (!(v > 0.0 && v <= MAX_FRAME_STEP)) return false;
    out = v;
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why a report could never be written at `path` (a folder, or a folder that
// is not there), or "" when it may be: said before the run, not after it.
std::string reportPathProblem(const std::string& path) {
    if (isDirectory(path)) return "--report: " + path + " is a folder";
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (!isDirectory(folder)) return "--report: no such folder: " + folder;
    return std::string();
}

// One option of the command line, once for both its parsing and the usage
// text: its name, the word its value is shown as (none for a switch), its
// lines in the usage text, and what it does with its value (false, and
// `error` set, for a bad one).
struct OptionSpec {
    const char* name;
    const char* value;
    const char* help;
    bool (*take)(Options& o, const std::string& value, std::string& error);
};

// A whole number of 1 or more, as --frames and --screenshot-frame take it.
bool takePositive(const char* name, const std::string& v, long long& out, std::string& error) {
    long long n = 0;
    if (!parseCount(v, n) || n < 1) {
        error = std::string(name) + " wants a whole number of 1 or more, not '" + v + "'";
        return false;
    }
    out = n;
    return true;
}

bool takeUrl(const char* name, const std::string& v, std::string& out, std::string& error) {
    if (PromoUrls::normalisedBase(v).empty()) {
        error = std::string(name) + " wants an http:// or https:// address without a query, not '" + v + "'";
        return false;
    }
    out = v;
    return true;
}

// In the order of the usage text.
const OptionSpec OPTIONS[] = {
    {"--data-dir", "DIR",
     "where settings and saved games live\n"
     "(default $XDG_DATA_HOME/zafirel/ or ~/.local/share/zafirel/)",
     [](Options& o, const std::string& v, std::string&) {
         o.dataDir = v;
         return true;
     }},
    {"--resources", "DIR",
     "the game's pictures and sounds (default Resources/ beside the\n"
     "program, or where the install put them)",
     [](Options& o, const std::string& v, std::string& error) {
         o.resources = v;
         if (isDirectory(v)) return true;
         error = "--resources: no such folder: " + v;
         return false;
     }},
    {"--seed", "N", "seed of the random generator (default: from the clock)",
     [](Options& o, const std::string& v, std::string& error) {
         if (!parseSeed(v, o.seed)) {
             error = "--seed wants a whole number of 0 or more, not '" + v + "'";
             return false;
         }
         o.haveSeed = true;
         return true;
     }},
    {"--headless", nullptr, "no window and no sound, paced at 60 frames per second",
     [](Options& o, const std::string&, std::string&) {
         o.loop.headless = true;
         return true;
     }},
    {"--fullscreen", nullptr,
     "start in fullscreen (F11 toggles it; the window's size and\n"
     "fullscreen are kept in the settings for the next run)",
     [](Options& o, const std::string&, std::string&) {
         o.fullscreen = true;
         return true;
     }},
    {"--frames", "N", "end after N frames with status 0",
     [](Options& o, const std::string& v, std::string& error) {
         return takePositive("--frames", v, o.loop.maxFrames, error);
     }},
    {"--screenshot", "FILE", "write a PNG of the last frame (needs a window)",
     [](Options& o, const std::string& v, std::string&) {
         o.loop.screenshotPath = v;
         return true;
     }},
    {"--screenshot-frame", "N", "... of frame N instead of the last one",
     [](Options& o, const std::string& v, std::string& error) {
         return takePositive("--screenshot-frame", v, o.loop.screenshotFrame, error);
     }},
    {"--verbose", nullptr, "debug lines in the log",
     [](Options& o, const std::string&, std::string&) {
         o.verbose = true;
         return true;
     }},
    {"--mode", "classic|timing", "start a new game of this mode as soon as the menu shows",
     [](Options& o, const std::string& v, std::string& error) {
         if (v != "classic" && v != "timing") {
             error = "--mode is classic or timing, not '" + v + "'";
             return false;
         }
         o.mode = v == "timing" ? MODE_TIMING : MODE_CLASSIC;
         return true;
     }},
    {"--autoplay", nullptr,
     "a bot plays (classic unless --mode says otherwise); with\n"
     "--headless as fast as it can, every frame the same\n"
     "step of game time; prints a JSON report of the run\n"
     "and of each game on stdout",
     [](Options& o, const std::string&, std::string&) {
         o.autoplay = true;
         return true;
     }},
    {"--games", "N", "games the bot plays before the run ends (default 1)",
     [](Options& o, const std::string& v, std::string& error) {
         long long n = 0;
         if (!parseCount(v, n) || n < 1 || n > MAX_GAMES) {
             error =
                 "--games wants a whole number from 1 to " + std::to_string(MAX_GAMES) + ", not '" + v + "'";
             return false;
         }
         o.games = static_cast<int>(n);
         o.haveGames = true;
         return true;
     }},
    {"--report", "FILE", "the bot's report is also written to FILE",
     [](Options& o, const std::string& v, std::string& error) {
         o.reportPath = v;
         error = reportPathProblem(v);
         return error.empty();
     }},
    {"--trace", "FILE",
     "what the game judges, as it happens, to FILE, one JSON\n"
     "object a line: what is in front, each game begun, each\n"
     "swap (a touch's, a key's or the bot's), each rest",
     [](Options& o, const std::string& v, std::string&) {
         o.tracePath = v;
         return true;
     }},
    {"--frame-step", "SECONDS",
     "the frame step of --headless --autoplay (default\n"
     "1/60, as a 60 Hz window; 0.02 gives a tick a frame);\n"
     "a decimal or a fraction such as 1/60, at most 0.1",
     [](Options& o, const std::string& v, std::string& error) {
         if (!parseFrameStep(v, o.frameStep)) {
             error = "--frame-step wants seconds above 0 and at most 0.1 (0.02 or 1/60), not '" + v + "'";
             return false;
         }
         o.haveFrameStep = true;
         return true;
     }},
    {"--ads", "simulated|all|off",
     "the simulated ad network: a short rewarded video\n"
     "after \"Watch\" (default); all: full-screen ads show a\n"
     "card too; off: every ad fails (the bot never watches)",
     [](Options& o, const std::string& v, std::string& error) {
         if (v != "simulated" && v != "all" && v != "off") {
             error = "--ads is simulated, all or off, not '" + v + "'";
             return false;
         }
         o.ads = v;
         return true;
     }},
    {"--promo-url", "URL",
     "the maker's promotion service (default $ZAFIREL_PROMO_URL,\n"
     "else http://127.0.0.1:7982, where tools/promo-server listens)",
     [](Options& o, const std::string& v, std::string& error) {
         return takeUrl("--promo-url", v, o.promoUrl, error);
     }},
    {"--switch-url", "URL",
     "the host of the free-coin list's switch (default\n"
     "$ZAFIREL_SWITCH_URL, else http://127.0.0.1:7982)",
     [](Options& o, const std::string& v, std::string& error) {
         return takeUrl("--switch-url", v, o.switchUrl, error);
     }},
    {"--renderer", "auto|accelerated|software",
     "what draws the window (default auto: accelerated where a\n"
     "GPU backs it, else software, redrawing only what changes)",
     [](Options& o, const std::string& v, std::string& error) {
         if (eng::parseRendererChoice(v, o.loop.renderer)) return true;
         error = "--renderer is auto, accelerated or software, not '" + v + "'";
         return false;
     }},
    {"--help", nullptr, "this text",
     [](Options& o, const std::string&, std::string&) {
         o.help = true;
         return true;
     }},
    {"--version", nullptr, "the game's version",
     [](Options& o, const std::string&, std::string&) {
         o.version = true;
         return true;
     }},
};

const OptionSpec* findOption(const std::string& name) {
    for (const OptionSpec& spec : OPTIONS)
        if (name == spec.name) return &spec;
    return nullptr;
}

// The usage text, made from the options. Each one's help starts in
// HELP_COLUMN, or two spaces after a longer name and value; when that would
// be past LAST_HELP_COLUMN, it starts on the next line.
constexpr size_t HELP_COLUMN = 25;
constexpr size_t LAST_HELP_COLUMN = 27;

std::string usageText() {
    std::string out = "usage: zafirel [options]\n";
    for (const OptionSpec& spec : OPTIONS) {
        std::string line = std::string("  ") + spec.name;
        if (spec.value) line += std::string(" ") + spec.value;
        if (line.size() + 2 > LAST_HELP_COLUMN) {
            out += line + "\n";
            line.clear();
        }
        const std::string help = spec.help;
        size_t from = 0;
        while (from <= help.size()) {
            const size_t end = std::min(help.find('\n', from), help.size());
            line.resize(std::max(HELP_COLUMN, line.size() + 2), ' ');
            out += line + help.substr(from, end - from) + "\n";
            line.clear();
            from = end + 1;
        }
    }
    out +=
        "A value that begins with '-' is given as --option=value.\n"
        "Exit status: 0 done, 1 the bot's games stalled, 2 a bad command line,\n"
        "3 the bot's run was cut short before its games were played, 4 no display\n"
        "could be opened, 5 the display went away (the game was kept), 6 the game is\n"
        "already running on this data folder, 7 the --report could not be written,\n"
        "8 no window could be made on the display.\n";
    return out;
}

// Fills `o`; on a bad command line, `error` says why in one line.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // --name=value is the same as --name value.
        const size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const OptionSpec* spec = findOption(arg == "-h" ? "--help" : arg);
        if (!spec) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (!spec->value) {
            if (inlineValue) {
                error = arg + " takes no value";
                return false;
            }
        } else if (inlineValue) {
            // value as given
        } else if (i + 1 < argc && argv[i + 1][0] == '-' && argv[i + 1][1] != '\0') {
            // "--data-dir --headless": the value was forgotten, and the next
            // option must not be taken for it.
            error = arg + " needs a value, not the option '" + argv[i + 1] + "'";
            return false;
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            error = arg + " needs a value";
            return false;
        }
        if (spec->value && value.empty()) {
            error = arg + " needs a value";
            return false;
        }
        if (!spec->take(o, value, error)) return false;
    }
    if (o.loop.screenshotFrame > 0 && o.loop.screenshotPath.empty()) {
        error = "--screenshot-frame needs --screenshot FILE";
        return false;
    }
    return true;
}

// Writes the bot's summary line to `path` (a file, or a pipe or a device a
// script named); false, logged, when it did not all get there.
bool writeReport(const std::string& path, const std::string& line) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        eng::logError("--report: %s could not be opened: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fputs(line.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
    const bool flushed = std::fflush(f) == 0;
    const int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        eng::logError("--report: %s could not be written: %s", path.c_str(),
                      std::strerror(closed ? err : errno));
        return false;
    }
    return true;
}

// One run at a time on a data folder, before anything of it is read: a
// second one would save its own memory over the first one's files. False
// when another run holds it (said in one line, and in a message box when
// there is a display to show one on).
bool holdDataFolder(eng::FolderLock& lock, const std::string& folder, bool headless) {
    switch (lock.acquire(folder)) {
        case eng::FolderLock::Result::Held:
            // Nobody else writes here now: what a killed run left half
            // written is nobody's.
            eng::Files::removeLeftoverTemporaries(folder);
            return true;
        case eng::FolderLock::Result::Busy: {
            std::string held = "the game is already running on " + folder;
            if (lock.holder() > 0) held += " (process " + std::to_string(lock.holder()) + ")";
            std::fprintf(stderr, "zafirel: %s\n", held.c_str());
            if (!headless) eng::showMessageBox(APP_TITLE, std::string(APP_TITLE) + " is already running.");
            return false;
        }
        case eng::FolderLock::Result::Unlockable:
            break;  // said; the run goes on without it
    }
    return true;
}

uint64_t seedFromClock() {
    return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: the window, the writable folder and the user agent are named after it.
    eng::setAppName(APP_TITLE, APP_FOLDER);
    // A reader of the log (or of the report on stdout) that goes away must
    // not end the game: writes to it fail and are dropped.
    std::signal(SIGPIPE, SIG_IGN);
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "zafirel: %s\n%s", error.c_str(), usageText().c_str());
        return EXIT_USAGE;
    }
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("zafirel %s\n", zafirelVersion());
        return 0;
    }

    eng::setLogVerbose(o.verbose);
    // The data folder before anything else: a second run on it stops here.
    if (!o.dataDir.empty()) eng::Files::setWritablePath(o.dataDir);
    const std::string writable = eng::Files::writablePath();
    eng::FolderLock folderLock;
    if (!holdDataFolder(folderLock, writable, o.loop.headless)) return EXIT_ALREADY_RUNNING;
    PromoUrls::setPromoBase(o.promoUrl);
    PromoUrls::setSwitchBase(o.switchUrl);
    eng::logInfo("promotion service %s, list switch %s", PromoUrls::promoBase().c_str(),
                 PromoUrls::switchBase().c_str());
    if (!o.autoplay && o.haveGames)
        eng::logInfo("option --games counts the bot's games; it needs --autoplay");
    if (!o.autoplay && !o.reportPath.empty())
        eng::logInfo("option --report writes the bot's summary; it needs --autoplay");
    const bool unpacedBot = o.autoplay && o.loop.headless;
    if (o.haveFrameStep && !unpacedBot)
        eng::logInfo("option --frame-step steps the bot's headless runs; it needs --headless --autoplay");
    if (unpacedBot) {
        // As fast as the machine allows, every frame the same step of game time;
        // nobody sees its frames, so none is drawn.
        o.loop.paced = false;
        o.loop.fixedStep = static_cast<float>(o.frameStep);
        eng::Engine::instance().setSceneDrawn(false);
    }

    if (!o.resources.empty())
        eng::Files::setResourceRoot(o.resources);
    else if (const std::string own = installpaths::resourcesFor(installpaths::programPath()); !own.empty())
        eng::Files::setResourceRoot(own);
    eng::logInfo("resources %s, data %s", eng::Files::resourceRoot().c_str(), writable.c_str());
    // From the first write on, the player hears when progress cannot be saved.
    SaveNotice::install();
    eng::KeyValueStore::openAt(writable + "UserDefault.json");
    DesktopPlatform::Options platform;
    platform.folder = writable;
    SimulatedAds::parseMode(o.ads, platform.ads);
    DesktopPlatform::install(platform);

    const uint64_t seed = o.haveSeed ? o.seed : seedFromClock();
    eng::Random::seed(seed);
    // Logged so that any run can be replayed with --seed.
    eng::logInfo("seed %llu", static_cast<unsigned long long>(seed));
    // Unpaced frames pass faster than the wall clock; the game's timers must
    // follow the frames, or a replay with the same seed would differ.
    if (o.loop.fixedStep > 0.f && !o.loop.paced) eng::Clock::drive(eng::Clock::nowMs());

    // A window's sound device opens after its first frame is on screen.
    if (o.loop.headless)
        eng::Audio::instance().init(true);
    else
        eng::Audio::instance().initDeferred();

    eng::RefPtr<Autoplay> bot;
    if (o.autoplay || o.mode >= 0) {
        Autoplay::Settings settings;
        settings.mode = o.mode >= 0 ? o.mode : MODE_CLASSIC;
        settings.play = o.autoplay;
        settings.games = o.games;
        settings.seed = seed;
        if (unpacedBot) settings.frameStep = o.frameStep;
        if (o.ads == "off") settings.watchChance = 0.f;
        bot = Autoplay::create(settings);
        bot->start();
    }

    // The window as the player left it last time; a scripted run (a frame
    // count, a screenshot, the bot) keeps to the usual window.
    const bool scripted = o.loop.maxFrames > 0 || !o.loop.screenshotPath.empty() || o.autoplay;
    if (!o.loop.headless && !scripted) windowstate::keepWith(o.loop);
    if (o.fullscreen) o.loop.fullscreen = true;
    // The bot plays on when another window takes the focus.
    o.loop.runsUnfocused = o.autoplay;

    // The game's own screens show the desktop's additions (what Resume
    // resumes, a new best).
    extras::setShown(true);

    // The keyboard and game controllers.
    eng::RefPtr<KeyControls> keys(KeyControls::create());
    keys->start();

    // The X server dying under the window: kept as a closed window keeps it.
    o.loop.displayLost = [] {
        closesave::keepGame();
        eng::KeyValueStore::instance().saveChanges();
    };

    // Whoever plays, the player, a test or the bot.
    eng::RefPtr<Trace> trace(o.tracePath.empty() ? nullptr : Trace::open(o.tracePath));
    if (trace) {
        trace->setMover([&bot, &keys] { return Trace::moverNow(bot.get(), keys.get()); });
        trace->start();
    }

    DesktopDelegate app;
    const auto began = std::chrono::steady_clock::now();
    int status = eng::runApplication(app, o.loop);
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Closed (the window, SIGTERM or SIGINT) rather than run out of frames:
    // a game in progress is kept as the panel's "Menu" keeps it.
    if (eng::Engine::instance().isEnded()) closesave::keepGame();
    // What changed in the last frame (and anything a failed write left) goes
    // to the disk now: a quit, a closed window, SIGINT or SIGTERM (which SDL
    // turns into a quit) all come through here.
    eng::KeyValueStore::instance().saveChanges();

    if (o.autoplay) {
        const std::string summary = bot->summaryJson(seed, wallSeconds);
        std::printf("%s\n", summary.c_str());
        std::fflush(stdout);
        const bool reported = o.reportPath.empty() || writeReport(o.reportPath, summary);
        if (status == 0 && bot->isStalled()) status = EXIT_STALLED;
        const bool frameCapReached =
            o.loop.maxFrames > 0 &&
            static_cast<long long>(eng::Engine::instance().frameCount()) >= o.loop.maxFrames;
        if (status == 0 && !bot->isDone() && !bot->isStalled() && !frameCapReached) {
            eng::logError("autoplay: the run was cut short after %zu of %d games", bot->results().size(),
                          o.games);
            status = EXIT_INTERRUPTED;
        }
        // The run's own cause first; a good run whose report is lost says so.
        if (status == 0 && !reported) status = EXIT_REPORT_NOT_WRITTEN;
    }
    if (trace) trace->stop();
    trace.reset();
    if (bot) bot->stop();
    bot.reset();
    keys->stop();
    keys.reset();
    DesktopPlatform::uninstall();
    SaveNotice::uninstall();

    // The picture-download worker first: it hands requests to the HTTP client.
    ManagerImageLoader::destroy();
    eng::TextureCache::instance().shutdown();
    eng::HttpClient::instance().shutdown();
    eng::Audio::instance().shutdown();
    return status;
}
