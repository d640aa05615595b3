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
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game's own folders: Classes/ is an include root, so "App/Res.h" is the game's.
std::set<std::string> gameFolders(const fs::path& classes) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(classes))
        if (e.is_directory()) names.insert(e.path().filename().string());
    return names;
}

// "SDL.h", "SDL_mixer.h", "SDL2/SDL_timer.h" ...
bool isSdlHeader(const std::string& include) {
    if (include.rfind("SDL2/", 0) == 0) return true;
    const std::string name = include.substr(include.rfind('/') + 1);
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

// Why `include`, written in the file at `path` (relative to the tree), breaks
// a layer, or empty when it does not. It is judged by its name and, when it
// is taken beside the file, by where that leads. `find` looks the tree up
// (null: nothing is found beside any file).
std::string breach(const std::string& path, const std::string& include, const std::set<std::string>& game,
                   bool quoted = true, const Finder& find = nullptr) {
    const std::string reached = quoted ? besideTheFile(path, include, find) : "";
    const std::string first = firstFolder(include), there = firstFolder(reached);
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

std::vector<Breach> scan(const fs::path& root, const std::string& folder, const std::set<std::string>& game) {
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
            const std::string why = breach(path, include, game, quoted, [&root](const std::string& p) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        EXPECT_EQ(!breach(c.file, c.include, GAME).empty(), c.breach);
    }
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
    EXPECT_FALSE(breach("engine/scene/Label.cpp", "ResIds.h", GAME, true, tree).empty());
    EXPECT_TRUE(breach("engine/scene/Label.cpp", "Label.h", GAME, true, tree).empty());
    EXPECT_TRUE(breach("engine/scene/Label.cpp", "engine/core/Log.h", GAME, true, tree).empty());
    // <brackets> are never taken beside the file.
    EXPECT_TRUE(
        breach("engine/scene/Label.cpp", "../../../usr/include/SDL2/SDL.h", GAME, false, tree).empty());
}

TEST(LayeringTest, IncludeLinesAreReadAsTheCompilerReadsThem) {
    struct Case {
        const char* line;
        const char* header;
    };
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
    std::vector<Breach> found = scan(root, "engine", game);
    const std::vector<Breach> inGame = scan(root, "Classes", game);
    found.insert(found.end(), inGame.begin(), inGame.end());
    for (const Breach& b : found) ADD_FAILURE() << b.where << ": " << b.why << " (" << b.include << ")";
}

TEST(LayeringTest, NoFileOfTheDesktopShellWritesThePlayScreensState) {
    const fs::path root(ZAFIREL_SOURCE_DIR);
    const std::set<std::string> game = gameFolders(root / "Classes");
    ASSERT_TRUE(fs::is_directory(root / "desktop")) << "no desktop/ under " << root;
    for (const Breach& b : scan(root, "desktop", game))
        ADD_FAILURE() << b.where << ": " << b.why << " (" << b.include << ")";
}

}  // namespace
