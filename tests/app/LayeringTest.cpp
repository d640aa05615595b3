// The tree's layers point one way: desktop -> Classes -> engine -> the SDL
// family and the other libraries. The game never speaks to SDL itself, and
// the engine knows nothing of the game or the desktop shell. This reads every
// source under engine/ and Classes/ and checks what each one includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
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

// The header an #include line names, or empty for any other line.
std::string includedBy(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    // A blank line has no first character, so npos is ruled out before line[i] is read.
    if (i == std::string::npos || line[i] != '#') return "";
    // Blanks may stand between the # and the word, and the search starts again after each part to
    // step over them.
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return "";
    // The closing mark must match the opening one. Whatever follows it, such as a trailing
    // comment, is left out, and a line with no closing mark counts as no include.
    const size_t end = line.find(line[i] == '<' ? '>' : '"', i + 1);
    return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

// Why `include`, written in the file at `path` (relative to the tree), breaks
// a layer, or empty when it does not.
std::string breach(const std::string& path, const std::string& include, const std::set<std::string>& game) {
    // With no slash in the include, first is the whole text: "string" gives "string", "App/Res.h"
    // gives "App".
    const std::string first = include.substr(0, include.find('/'));
    // Paths under neither Classes/ nor engine/ pass both blocks and may include what they like, as
    // desktop/main.cpp does with SDL.h.
    if (path.rfind("Classes/", 0) == 0) {
        if (isSdlHeader(include)) return "the game includes an SDL header";
        if (first == "desktop") return "the game includes the desktop shell";
    }
    if (path.rfind("engine/", 0) == 0) {
        // A game folder's name counts only when a slash follows it, so a plain header that happens
        // to share the name is no breach.
        if (first == "Classes" || (include.find('/') != std::string::npos && game.count(first)))
            return "the engine includes the game";
        if (first == "desktop") return "the engine includes the desktop shell";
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
        // Made relative to the root and given forward slashes, because breach() compares the start
        // of the path with "Classes/" and "engine/".
        const std::string path = fs::relative(e.path(), root).generic_string();
        std::ifstream in(e.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Counted before lines are skipped, so the number reported is the line's place in the
            // file.
            ++number;
            const std::string include = includedBy(line);
            if (include.empty()) continue;
            const std::string why = breach(path, include, game);
            if (!why.empty()) found.push_back({path + ":" + std::to_string(number), include, why});
        }
    }
    return found;
}

// A fixed list for trying the rules, so that test does not depend on which folders the tree has.
const std::set<std::string> GAME = {"App", "Board", "Menu", "Play", "Util"};

TEST(LayeringTest, TheRulesTellALayerBreachFromAnAllowedInclude) {
    struct Case {
        const char* file;
        const char* include;
        bool breach;
    };
    // Some includes appear on both sides of the line: SDL.h is a breach from Classes/ but allowed
    // from engine/ and desktop/. The engine is caught reaching the game by either spelling,
    // Classes/App/ResIds.h or App/ResIds.h.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        // Compares only whether a reason was given, not which one.
        EXPECT_EQ(!breach(c.file, c.include, GAME).empty(), c.breach);
    }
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
    // Without the folder names, an engine file including "App/ResIds.h" would go unnoticed and the
    // test would pass for the wrong reason, so it stops here.
    ASSERT_TRUE(game.count("App")) << "the game's folders were not found under " << root;
    std::vector<Breach> found = scan(root, "engine", game);
    const std::vector<Breach> inGame = scan(root, "Classes", game);
    found.insert(found.end(), inGame.begin(), inGame.end());
    // One failure for each breach, so a single run lists them all.
    for (const Breach& b : found) ADD_FAILURE() << b.where << ": " << b.why << " (" << b.include << ")";
}

}  // namespace
