// The desktop entry: reads the command line, points the engine at its
// folders, and runs the game in a window (or headless) until it ends.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "App/Version.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/TextureCache.h"

namespace {

constexpr int EXIT_USAGE = 2;

const char* const USAGE =
    "usage: zafirel [options]\n"
    "  --data-dir DIR         where settings and saved games live\n"
    "                         (default $XDG_DATA_HOME/zafirel/ or ~/.local/share/zafirel/)\n"
    "  --resources DIR        the game's pictures and sounds (default Resources/ beside the program)\n"
    "  --seed N               seed of the random generator (default: from the clock)\n"
    "  --headless             no window and no sound, paced at 60 frames per second\n"
    "  --frames N             end after N frames with status 0\n"
    "  --screenshot FILE      write a PNG of the last frame (needs a window)\n"
    "  --screenshot-frame N   ... of frame N instead of the last one\n"
    "  --verbose              debug lines in the log\n"
    "  --help                 this text\n"
    "  --version              the game's version\n"
    "Accepted for later use: --promo-url URL, --switch-url URL, --autoplay,\n"
    "  --mode classic|timing, --games N, --report FILE, --ads simulated|all|off\n";

struct Options {
    std::string dataDir;
    std::string resources;
    bool haveSeed = false;
    uint64_t seed = 0;
    bool verbose = false;
    bool help = false;
    bool version = false;
    eng::LoopOptions loop;
    std::vector<std::string> notYetUsed;
};

bool parseCount(const std::string& text, long long& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

bool parseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
        auto takeValue = [&](std::string& out) {
            if (inlineValue) {
                out = value;
            } else if (i + 1 < argc) {
                out = argv[++i];
            } else {
                error = arg + " needs a value";
                return false;
            }
            if (out.empty()) {
                error = arg + " needs a value";
                return false;
            }
            return true;
        };
        auto noValue = [&]() {
            if (!inlineValue) return true;
            error = arg + " takes no value";
            return false;
        };

        std::string v;
        if (arg == "--help" || arg == "-h") {
            if (!noValue()) return false;
            o.help = true;
        } else if (arg == "--version") {
            if (!noValue()) return false;
            o.version = true;
        } else if (arg == "--verbose") {
            if (!noValue()) return false;
            o.verbose = true;
        } else if (arg == "--headless") {
            if (!noValue()) return false;
            o.loop.headless = true;
        } else if (arg == "--data-dir") {
            if (!takeValue(o.dataDir)) return false;
        } else if (arg == "--resources") {
            if (!takeValue(o.resources)) return false;
            if (!isDirectory(o.resources)) {
                error = "--resources: no such folder: " + o.resources;
                return false;
            }
        } else if (arg == "--seed") {
            if (!takeValue(v)) return false;
            if (!parseSeed(v, o.seed)) {
                error = "--seed wants a whole number of 0 or more, not '" + v + "'";
                return false;
            }
            o.haveSeed = true;
        } else if (arg == "--frames") {
            long long n = 0;
            if (!takeValue(v)) return false;
            if (!parseCount(v, n) || n < 1) {
                error = "--frames wants a whole number of 1 or more, not '" + v + "'";
                return false;
            }
            o.loop.maxFrames = n;
        } else if (arg == "--screenshot") {
            if (!takeValue(o.loop.screenshotPath)) return false;
        } else if (arg == "--screenshot-frame") {
            long long n = 0;
            if (!takeValue(v)) return false;
            if (!parseCount(v, n) || n < 1) {
                error = "--screenshot-frame wants a whole number of 1 or more, not '" + v + "'";
                return false;
            }
            o.loop.screenshotFrame = n;
        } else if (arg == "--promo-url" || arg == "--switch-url" || arg == "--report") {
            if (!takeValue(v)) return false;
            o.notYetUsed.push_back(arg);
        } else if (arg == "--autoplay") {
            if (!noValue()) return false;
            o.notYetUsed.push_back(arg);
        } else if (arg == "--mode") {
            if (!takeValue(v)) return false;
            if (v != "classic" && v != "timing") {
                error = "--mode is classic or timing, not '" + v + "'";
                return false;
            }
            o.notYetUsed.push_back(arg);
        } else if (arg == "--games") {
            long long n = 0;
            if (!takeValue(v)) return false;
            if (!parseCount(v, n) || n < 1) {
                error = "--games wants a whole number of 1 or more, not '" + v + "'";
                return false;
            }
            o.notYetUsed.push_back(arg);
        } else if (arg == "--ads") {
            if (!takeValue(v)) return false;
            if (v != "simulated" && v != "all" && v != "off") {
                error = "--ads is simulated, all or off, not '" + v + "'";
                return false;
            }
            o.notYetUsed.push_back(arg);
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (o.loop.screenshotFrame > 0 && o.loop.screenshotPath.empty()) {
        error = "--screenshot-frame needs --screenshot FILE";
        return false;
    }
    return true;
}

uint64_t seedFromClock() {
    return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "zafirel: %s\n%s", error.c_str(), USAGE);
        return EXIT_USAGE;
    }
    if (o.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (o.version) {
        std::printf("zafirel %s\n", zafirelVersion());
        return 0;
    }

    eng::setLogVerbose(o.verbose);
    for (const std::string& name : o.notYetUsed) eng::logInfo("option %s is not used yet", name.c_str());

    if (!o.resources.empty()) eng::Files::setResourceRoot(o.resources);
    if (!o.dataDir.empty()) eng::Files::setWritablePath(o.dataDir);
    const std::string writable = eng::Files::writablePath();
    eng::logInfo("resources %s, data %s", eng::Files::resourceRoot().c_str(), writable.c_str());
    eng::KeyValueStore::openAt(writable + "UserDefault.json");

    const uint64_t seed = o.haveSeed ? o.seed : seedFromClock();
    eng::Random::seed(seed);
    // Logged so that any run can be replayed with --seed.
    eng::logInfo("seed %llu", static_cast<unsigned long long>(seed));

    eng::Audio::instance().init(o.loop.headless);

    AppDelegate app;
    const int status = eng::runApplication(app, o.loop);

    eng::TextureCache::instance().shutdown();
    eng::HttpClient::instance().shutdown();
    eng::Audio::instance().shutdown();
    return status;
}
