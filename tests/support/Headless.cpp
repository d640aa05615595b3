#include "tests/support/Headless.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AdvGame/AdvHelper.h"
#include "App/Version.h"
#include "Platform/JavaCall.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/platform/AppName.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"

namespace test {

void removeTree(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zafirel-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return std::string(made ? made : tmpl.c_str()) + "/";
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> temporaryFilesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (eng::Files::isTemporaryName(name)) names.push_back(name);
    }
    return names;
}

void HeadlessTest::SetUp() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::setAppName(APP_TITLE, APP_FOLDER);  // as the desktop entry does
    eng::Engine::instance().reset();
    eng::Clock::drive(1'700'000'000'000LL);
    eng::Random::seed(12345);
    eng::Files::setResourceRoot(ZAFIREL_RESOURCES_DIR);
    // What earlier tests' files left (kept off, failing to save) is theirs.
    eng::Files::forgetSaveState();
    dataDir_ = makeTempDir();
    eng::Files::setWritablePath(dataDir_);
    eng::KeyValueStore::openAt(dataDir_ + "UserDefault.json");
    eng::Engine::instance().runWithScene(eng::Scene::create());
    // The ad scheduler keeps its state for the whole process; each test
    // starts from a fresh one, with no Java side behind it.
    AdvHelper::reset();
    JavaCall::setBackend(nullptr);
}

void HeadlessTest::TearDown() {
    eng::Engine::instance().reset();
    eng::Clock::useRealTime();
    // Settings still waiting for the end of a frame land before the folder goes.
    eng::KeyValueStore::instance().saveChanges();
    removeTree(dataDir_);
}

void HeadlessTest::step(int n, float dt) {
    for (int i = 0; i < n; ++i) eng::Engine::instance().stepFrame(dt);
}

}  // namespace test
