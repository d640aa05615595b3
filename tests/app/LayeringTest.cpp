// The tree's layers point one way: desktop -> Classes -> engine -> the SDL
// family and the other libraries. The game never speaks to SDL itself, and
// the engine knows nothing of the game or the desktop shell. This reads every
// source under engine/ and Classes/ and checks what each one includes, by
// name and by where the name leads: a quoted include is looked for beside
// the file that has it first, so "../../Classes/App/ResIds.h" in an engine
// source is the game's header whatever its first folder says. (The build
// gives the engine an include root of its own, which holds only the
// engine's headers, so such a line in a header the engine is included
// through does not compile; in an engine .cpp it would, and this finds it.)
// And the play screen's state changes only through its own methods: neither
// the game nor the desktop shell includes Play/PlayStateAccess.h, through
// which tests and benchmarks set up a position.
// The engine offers some of its headers and keeps the others (each module's
// sources.cmake says which): outside the engine and its own suites
// (tests/engine/), nothing includes a kept header, and a header the engine
// offers includes none, since its users could not compile it. (The build
// stops such an include too, at a stub; this says which file and why.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game's own folders: Classes/ is an include root, so "App/Res.h" is the game's.
std::set<std::string> gameFolders(const fs::path& classes) {
    // Takes direct subfolders only, by their bare names, since those are what can stand first in
    // an include path.
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(classes))
        if (e.is_directory()) names.insert(e.path().filename().string());
    return names;
}

// "SDL.h", "SDL_mixer.h", "SDL2/SDL_timer.h" ...
bool isSdlHeader(const std::string& include) {
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // SDL2/, without searching further.
    if (include.rfind("SDL2/", 0) == 0) return true;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    const std::string name = include.substr(include.rfind('/') + 1);
    // The length is tested first because size() - 2 would wrap round on a shorter name.
    const bool header = name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0;
    return name == "SDL.h" || (name.rfind("SDL_", 0) == 0 && header);
}

// The header an #include line names, or empty for any other line; `quoted`
// says whether it was written "in quotes" rather than <in brackets>.
std::string includedBy(const std::string& line, bool* quoted = nullptr) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return "";
    const size_t end = line.find(line[i] == '<' ? '>' : '"', i + 1);
    if (quoted) *quoted = line[i] == '"';
    return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

// A name that climbs or steps by itself: "../x.h", "./x.h", "a/../b.h".
bool isRelative(const std::string& include) {
    for (const fs::path& part : fs::path(include))
        if (part == ".." || part == ".") return true;
    return false;
}

// Where a file of the tree really lies (links followed), relative to the
// tree; empty when there is no such file.
using Finder = std::function<std::string(const std::string&)>;

// Where a quoted include written in the file at `path` leads when it is
// taken beside that file, relative to the tree, or empty when it is not
// taken there. The compiler looks beside the file first: a plain name is
// taken there when `find` finds such a file ("Label.h" beside Label.cpp). A
// name that climbs or steps always counts as taken there, found or not: no
// include root holds anything behind "..", so taken anywhere it is a way out
// of the layer ("../x" from "engine/a/b.h" is "engine/x").
std::string besideTheFile(const std::string& path, const std::string& include, const Finder& find) {
    const std::string lexical = (fs::path(path).parent_path() / include).lexically_normal().generic_string();
    const std::string found = find ? find(lexical) : "";
    if (!found.empty()) return found;
    return isRelative(include) ? lexical : "";
}

const std::string PLAY_STATE_ACCESS = "Classes/Play/PlayStateAccess.h";

// The folder a path of the tree begins with.
std::string firstFolder(const std::string& p) { return p.substr(0, p.find('/')); }

// The engine's headers as its modules list them, as "engine/<module>/<name>.h".
struct EngineHeaders {
    std::set<std::string> offered, kept;
    // The other platform's back ends, in neither root of this build.
    std::set<std::string> otherPlatform;
};

// A list the build passes as "core/Log.h,core/Ref.h,...".
std::set<std::string> headerList(const std::string& commaSeparated) {
    std::set<std::string> headers;
    std::istringstream in(commaSeparated);
    std::string header;
    while (std::getline(in, header, ','))
        if (!header.empty()) headers.insert("engine/" + header);
    return headers;
}

// The lists of this build's sources.cmake files.
EngineHeaders builtEngineHeaders() {
    return {headerList(ZAFIREL_ENGINE_OFFERED_HEADERS), headerList(ZAFIREL_ENGINE_KEPT_HEADERS),
            headerList(ZAFIREL_ENGINE_OTHER_PLATFORM_HEADERS)};
}

// Who a file outside the engine belongs to, for the reader of a breach.
std::string ownerOf(const std::string& path) {
    const std::string first = firstFolder(path);
    if (first == "Classes") return "the game";
    if (first == "desktop") return "the desktop shell";
    if (first == "web") return "the page's shell";
    if (first == "tools") return "a tool";
    if (first == "bench") return "a benchmark";
    if (first == "tests") return "a suite of the game";
    return path;
}

// Why `include`, written in the file at `path` (relative to the tree), breaks
// a layer, or empty when it does not. It is judged by its name and, when it
// is taken beside the file, by where that leads. `engine` holds the engine's
// lists; `find` looks the tree up (null: nothing is found beside any file).
std::string breach(const std::string& path, const std::string& include, const std::set<std::string>& game,
                   const EngineHeaders& engine, bool quoted = true, const Finder& find = nullptr) {
    const std::string reached = quoted ? besideTheFile(path, include, find) : "";
    const std::string first = firstFolder(include), there = firstFolder(reached);
    // The engine's kept headers, by name or by where the name leads.
    const std::string kept = engine.kept.count(include) ? include : engine.kept.count(reached) ? reached : "";
    const bool engineSide = path.rfind("engine/", 0) == 0 || path.rfind("tests/engine/", 0) == 0;
    if (!kept.empty() && !engineSide) {
        const std::string module = kept.substr(0, kept.rfind('/'));
        return ownerOf(path) + " includes " + kept + ", which the engine keeps to itself (" + module +
               "/sources.cmake lists what it offers)";
    }
    if (!kept.empty() && engine.offered.count(path))
        return "a header the engine offers includes " + kept +
               ", which it keeps: its users cannot compile it";
    if (path.rfind("Classes/", 0) == 0) {
        if (isSdlHeader(include)) return "the game includes an SDL header";
        if (first == "desktop" || there == "desktop") return "the game includes the desktop shell";
    }
    // The play screen's state changes only through its methods: the header
    // that writes it is for tests and benchmarks setting up a position.
    const bool product = path.rfind("Classes/", 0) == 0 || path.rfind("desktop/", 0) == 0;
    if (product && path != PLAY_STATE_ACCESS &&
        (include == "Play/PlayStateAccess.h" || reached == PLAY_STATE_ACCESS))
        return "the play screen's state is written from outside its methods";
    if (path.rfind("engine/", 0) == 0) {
        if (first == "Classes" || there == "Classes" ||
            (include.find('/') != std::string::npos && game.count(first)))
            return "the engine includes the game";
        if (first == "desktop" || there == "desktop") return "the engine includes the desktop shell";
        if (!reached.empty() && there != "engine") return "the engine reaches out of engine/ to " + reached;
    }
    return "";
}

struct Breach {
    std::string where;  // file:line
    std::string include;
    std::string why;
};

std::vector<Breach> scan(const fs::path& root, const std::string& folder, const std::set<std::string>& game,
                         const EngineHeaders& engine) {
    std::vector<Breach> found;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string path = fs::relative(e.path(), root).generic_string();
        std::ifstream in(e.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            bool quoted = false;
            const std::string include = includedBy(line, &quoted);
            if (include.empty()) continue;
            const std::string why =
                breach(path, include, game, engine, quoted, [&root](const std::string& p) {
                    std::error_code ec;
                    if (!fs::is_regular_file(root / p, ec)) return std::string();
                    const fs::path real = fs::canonical(root / p, ec);
                    return ec ? std::string() : fs::relative(real, fs::canonical(root)).generic_string();
                });
            if (!why.empty()) found.push_back({path + ":" + std::to_string(number), include, why});
        }
    }
    return found;
}

const std::set<std::string> GAME = {"App", "Board", "Menu", "Play", "Util"};
const EngineHeaders ENGINE = {
    {"engine/core/Log.h", "engine/render/SdlRenderer.h", "engine/render/Renderer.h"},
    {"engine/render/SdlRendererParts.h", "engine/actions/ActionSupport.h"},
    {}};

TEST(LayeringTest, TheRulesTellALayerBreachFromAnAllowedInclude) {
    struct Case {
        const char* file;
        const char* include;
        bool breach;
    };
    const Case cases[] = {
        {"Classes/Play/NewPlay.cpp", "SDL.h", true},
        {"Classes/App/Sound.cpp", "SDL_mixer.h", true},
        {"Classes/Util/Util.cpp", "SDL2/SDL_timer.h", true},
        {"Classes/Menu/MenuScreen.cpp", "desktop/Autoplay.h", true},
        {"Classes/App/Sound.cpp", "engine/platform/Audio.h", false},
        {"Classes/App/Res.cpp", "App/ResFormat.h", false},
        {"engine/scene/Label.cpp", "Classes/App/ResIds.h", true},
        {"engine/scene/Label.cpp", "App/ResIds.h", true},
        {"engine/core/Engine.cpp", "desktop/main.h", true},
        {"engine/render/SdlRenderer.cpp", "SDL.h", false},
        {"engine/platform/Audio.cpp", "SDL_mixer.h", false},
        {"engine/core/Engine.cpp", "engine/core/Log.h", false},
        {"engine/core/Engine.cpp", "string", false},
        {"desktop/main.cpp", "SDL.h", false},
        // Relative names are judged by where they lead.
        {"engine/scene/Label.h", "../../Classes/App/ResIds.h", true},
        {"engine/scene/Label.cpp", "./../../Classes/App/ResIds.h", true},
        {"engine/core/Engine.cpp", "../../desktop/Trace.h", true},
        {"engine/scene/Label.cpp", "../core/../../tests/support/Headless.h", true},
        {"engine/scene/Label.cpp", "../core/Log.h", false},
        {"engine/scene/Label.cpp", "./Label.h", false},
        {"Classes/Play/NewPlay.cpp", "../../desktop/Trace.h", true},
        {"Classes/Play/NewPlay.cpp", "../App/MyApp.h", false},
        {"Classes/Play/NewPlay.cpp", "../../engine/core/Log.h", false},
        // Only tests and benchmarks write the play screen's state.
        {"desktop/CloseSave.cpp", "Play/PlayStateAccess.h", true},
        {"desktop/Trace.cpp", "../Classes/Play/PlayStateAccess.h", true},
        {"Classes/Menu/MenuScreen.cpp", "Play/PlayStateAccess.h", true},
        {"Classes/Play/NewPlay.cpp", "../Play/PlayStateAccess.h", true},
        {"desktop/CloseSave.cpp", "Play/NewPlay.h", false},
        {"tests/play/PlayStateTest.cpp", "Play/PlayStateAccess.h", false},
        {"bench/board_bench.cpp", "Play/PlayStateAccess.h", false},
        // What the engine keeps is for the engine and its own suites alone.
        {"Classes/Effects/StormNode.cpp", "engine/render/SdlRendererParts.h", true},
        {"desktop/main.cpp", "engine/actions/ActionSupport.h", true},
        {"desktop/main.cpp", "../engine/render/SdlRendererParts.h", true},
        {"tools/promo-server/main.cpp", "engine/render/SdlRendererParts.h", true},
        {"bench/media_bench.cpp", "engine/render/SdlRendererParts.h", true},
        {"tests/window/WindowTest.cpp", "engine/render/SdlRendererParts.h", true},
        {"tests/support/SoftwareCanvas.h", "engine/render/SdlRendererParts.h", true},
        {"desktop/main.cpp", "engine/render/SdlRenderer.h", false},
        {"engine/render/SdlRendererFrame.cpp", "engine/render/SdlRendererParts.h", false},
        {"engine/actions/Motion.cpp", "engine/actions/ActionSupport.h", false},
        {"tests/engine/render/SdlRendererTest.cpp", "engine/render/SdlRendererParts.h", false},
        // A header the engine offers includes only what it offers.
        {"engine/render/SdlRenderer.h", "engine/render/SdlRendererParts.h", true},
        {"engine/render/SdlRenderer.h", "SdlRendererParts.h", true},
        {"engine/render/SdlRenderer.h", "engine/render/Renderer.h", false},
    };
    const Finder tree = [](const std::string& p) -> std::string {
        return p == "engine/render/SdlRendererParts.h" ? p : "";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        EXPECT_EQ(!breach(c.file, c.include, GAME, ENGINE, true, tree).empty(), c.breach);
    }
}

// The reader of a breach is told whose file it is and what the engine keeps.
TEST(LayeringTest, AKeptHeaderIncludedFromOutsideIsSaidInWords) {
    EXPECT_EQ(breach("desktop/Notice.cpp", "engine/actions/ActionSupport.h", GAME, ENGINE),
              "the desktop shell includes engine/actions/ActionSupport.h, which the engine keeps to itself "
              "(engine/actions/sources.cmake lists what it offers)");
    EXPECT_EQ(breach("Classes/Play/NewPlay.cpp", "../../engine/render/SdlRendererParts.h", GAME, ENGINE),
              "the game includes engine/render/SdlRendererParts.h, which the engine keeps to itself "
              "(engine/render/sources.cmake lists what it offers)");
}

// A plain name is taken beside the file when such a file is there, and
// judged by where that really lies: a link in an engine folder to a game
// header would let "ResIds.h" through.
TEST(LayeringTest, AHeaderFoundBesideTheFileIsJudgedByWhereItReallyLies) {
    const Finder tree = [](const std::string& p) -> std::string {
        if (p == "engine/scene/ResIds.h") return "Classes/App/ResIds.h";  // a link
        if (p == "engine/scene/Label.h") return p;
        return "";
    };
    EXPECT_FALSE(breach("engine/scene/Label.cpp", "ResIds.h", GAME, ENGINE, true, tree).empty());
    EXPECT_TRUE(breach("engine/scene/Label.cpp", "Label.h", GAME, ENGINE, true, tree).empty());
    EXPECT_TRUE(breach("engine/scene/Label.cpp", "engine/core/Log.h", GAME, ENGINE, true, tree).empty());
    // <brackets> are never taken beside the file.
    EXPECT_TRUE(breach("engine/scene/Label.cpp", "../../../usr/include/SDL2/SDL.h", GAME, ENGINE, false, tree)
                    .empty());
}

TEST(LayeringTest, IncludeLinesAreReadAsTheCompilerReadsThem) {
    struct Case {
        const char* line;
        const char* header;
    };
    // The commented-out include is passed over because its first visible character is a slash and
    // not #. The other two begin with # but name another directive.
    const Case cases[] = {
        {"#include <SDL.h>", "SDL.h"},
        {"  #  include \"App/Res.h\"  // the tables", "App/Res.h"},
        {"#include<SDL_ttf.h>", "SDL_ttf.h"},
        {"// #include <SDL.h>", ""},
        {"#define SDL_H 1", ""},
        {"#pragma once", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(includedBy(c.line), c.header) << c.line;
}

TEST(LayeringTest, EveryFileOfTheEngineAndTheGameKeepsItsLayer) {
    const fs::path root(ZAFIREL_SOURCE_DIR);
    const std::set<std::string> game = gameFolders(root / "Classes");
    ASSERT_TRUE(game.count("App")) << "the game's folders were not found under " << root;
    const EngineHeaders engine = builtEngineHeaders();
    std::vector<Breach> found = scan(root, "engine", game, engine);
    const std::vector<Breach> inGame = scan(root, "Classes", game, engine);
    found.insert(found.end(), inGame.begin(), inGame.end());
    for (const Breach& b : found) ADD_FAILURE() << b.where << ": " << b.why << " (" << b.include << ")";
}

TEST(LayeringTest, EveryFileOfTheDesktopShellKeepsItsLayer) {
    const fs::path root(ZAFIREL_SOURCE_DIR);
    const std::set<std::string> game = gameFolders(root / "Classes");
    ASSERT_TRUE(fs::is_directory(root / "desktop")) << "no desktop/ under " << root;
    for (const Breach& b : scan(root, "desktop", game, builtEngineHeaders()))
        ADD_FAILURE() << b.where << ": " << b.why << " (" << b.include << ")";
}

// The tools, the benchmarks and the suites of the game reach the engine as
// the game does; the engine's own suites test its insides.
TEST(LayeringTest, NoFileOutsideTheEngineIncludesAHeaderItKeeps) {
    const fs::path root(ZAFIREL_SOURCE_DIR);
    const std::set<std::string> game = gameFolders(root / "Classes");
    const EngineHeaders engine = builtEngineHeaders();
    ASSERT_TRUE(engine.kept.count("engine/actions/ActionSupport.h"))
        << "the build passed no list of kept headers";
    for (const char* folder : {"tools", "bench", "tests", "web"})
        for (const Breach& b : scan(root, folder, game, engine))
            ADD_FAILURE() << b.where << ": " << b.why << " (" << b.include << ")";
}

// Every header in a module's folder is offered or kept, and not both, or
// it is the other platform's: one in no list is in no include root, so
// nobody can include it.
TEST(LayeringTest, EveryHeaderOfTheEngineIsOfferedOrKept) {
    const fs::path root(ZAFIREL_SOURCE_DIR);
    const EngineHeaders engine = builtEngineHeaders();
    for (const fs::directory_entry& module : fs::directory_iterator(root / "engine")) {
        if (!module.is_directory()) continue;
        for (const fs::directory_entry& e : fs::directory_iterator(module.path())) {
            if (e.path().extension() != ".h") continue;
            const std::string header = fs::relative(e.path(), root).generic_string();
            EXPECT_NE(
                engine.offered.count(header) + engine.kept.count(header) + engine.otherPlatform.count(header),
                0u)
                << header << " is in no list of its sources.cmake";
            EXPECT_FALSE(engine.offered.count(header) && engine.kept.count(header))
                << header << " is both offered and kept";
        }
    }
}

}  // namespace
