// The game's stored spellings, held against what the game really writes,
// asks and reads: every settings key with its type and its default, the
// saved games' file names and their 128-byte layout, the maker's service's
// request shapes with their parameters and the reply members the game
// takes, and the picture caches' folders and file names. They are spelt out
// here as literal text and never taken from the game's own tables, so a key
// spelt wrong on both the writing and the reading side still fails. What
// they are held against comes from outside the game: the data folder of the
// built game run as a process, the request log of the loopback promotion
// service it talks to, and the game's log. (The names the game and the
// Java side share are held the same way by the JNI suite.)
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AdvGame/AdvHelper.h"
#include "AdvGame/PromoUrls.h"
#include "App/MyApp.h"
#include "Platform/JavaResults.h"
#include "engine/core/Clock.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Headless.h"
#include "tests/support/PngBytes.h"

extern char** environ;

namespace {

// ---- the spellings ----------------------------------------------------------------

enum class Kind { Bool, Int, Float, Text };

// Every settings key, with the kind of value stored under it and (in the
// comment) what a missing key reads as. Each default is seen in a run: the
// launch logs what it read of the player's data and of the ad scheduler's
// settings, a first launch stores the day's rewarded videos and today's
// date (a missing date is older than any), a game resumed with only its
// flag stores its level, experience and score as read, and a mode started
// without its flag deals a new game.
struct Setting {
    const char* key;
    Kind kind;
};
// clang-format off
const Setting SETTINGS[] = {
    {"vmusicapp", Kind::Float},                // 1.0
    {"veffapp", Kind::Float},                  // 1.0
    {"mHightScoreBase", Kind::Int},            // 0
    {"mHightScoreTiming", Kind::Int},          // 0
    {"countMyshowads", Kind::Int},             // 0
    {"isresumebasicdia", Kind::Bool},          // false
    {"totalleveldiabase", Kind::Int},          // 1
    {"totalExpdiabase", Kind::Float},          // 0
    {"scorePlaydiabase", Kind::Int},           // 0
    {"isResumeTimingdia", Kind::Bool},         // false
    {"totalleveldiatime", Kind::Int},          // 1
    {"totaltimingdiatime", Kind::Float},       // half the level's target
    {"scorePlaydiatime", Kind::Int},           // 0
    {"idxShowFull", Kind::Text},               // "2,0,1,3"
    {"idxShowNative", Kind::Text},             // "0,1"
    {"totalAdsShowwithdate", Kind::Int},       // 30
    {"deltatimeshowgift", Kind::Int},          // 15000
    {"countAdsShowwithdate", Kind::Int},       // the daily total
    {"sadsshow", Kind::Text},                  // "00,00,0000"
    {"KEY_REQUEST_GET_LIST_PAP", Kind::Bool},  // false
    // The desktop's own: which game each saved game is, the last number
    // given, and which game holds each mode's best score (0: none known).
    {"gameIddiabase", Kind::Int},              // 0: a new number is given
    {"gameIddiatime", Kind::Int},              // 0: a new number is given
    {"lastGameId", Kind::Int},                 // 0
    {"bestGameBase", Kind::Int},               // 0
    {"bestGameTiming", Kind::Int},             // 0
};
// clang-format on

// The saved games, one file of 128 bytes per mode in the data folder: two
// signed bytes per cell, its colour (0..6, -1 for the colour gem) then its
// special (0 none, 1 bomb, 2 line gem, 3 colour gem), cell k = 8 x row +
// column, row 0 at the bottom.
const char* const CLASSIC_BOARD_FILE = "databasicgame.dat";
const char* const TIMING_BOARD_FILE = "datatiminggame.dat";
constexpr size_t BOARD_FILE_BYTES = 128;

// The maker's service: its three requests as the game must send them, in
// the language of the environment the runs are given ("en").
const char* const OFFER_REQUEST = "/MiniGame/service/getadfull?platform=ANDROID&gameId=47&lang=en&orient=0";
const char* const LIST_REQUEST = "/MiniGame/service/getfreecoin?platform=ANDROID&gameId=65&lang=en";
const char* const SWITCH_REQUEST =
    "/paymentgame/naptien/checkenablepayment?platform=ANDROID&lang=en&gameid=65&version=101";
// Until 23 April (day 112 counted from 0) a device that never asked for the
// list asks the switch first; from then on it asks for the list at once.
constexpr int LIST_WITHOUT_SWITCH_FROM_DAY = 112;

// The replies, with the members the game reads, served by the promotion
// service from files of its root ("${BASE}" is the service's own address).
const char* const OFFER_REPLY =
    R"({"linkmarket": "https://play.google.com/store/apps/details?id=com.golden.offer",)"
    R"( "linkimage": "${BASE}/offer/golden-offer.png", "isforce": 1})";
const char* const LIST_REPLY =
    R"({"list": [{"name": "Golden Gems", "linkdown": "https://example.com/golden-gems",)"
    R"( "linkpic": "${BASE}/icons/golden-gems.png"},)"
    R"( {"name": "Golden Stars", "linkdown": "https://example.com/golden-stars",)"
    R"( "linkpic": "${BASE}/icons/golden-stars.png"}]})";
const char* const SWITCH_REPLY = R"({"status": 1})";

// The picture caches: in the data folder, a folder per cache, and in it one
// file per picture named after its address: the address's Base64 (RFC 4648,
// with padding) with every '/' left out, then ".png".
const char* const OFFER_CACHE = "imgadv";
const char* const ICON_CACHE = "cacle_img";

// What the desktop keeps in the data folder beside the game's own files, the
// lock a run holds on the folder among them.
const std::set<std::string> DESKTOP_FILES = {"UserDefault.json", "device-id", "leaderboard.json",
                                             "zafirel.lock"};

// ---- reading what the game did ---------------------------------------------------------

std::string base64(const std::string& bytes) {
    static const char* const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += ALPHABET[(v >> s) & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += std::string{ALPHABET[(v >> 18) & 63], ALPHABET[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += std::string{ALPHABET[(v >> 18) & 63], ALPHABET[(v >> 12) & 63], ALPHABET[(v >> 6) & 63], '='};
    }
    return out;
}

std::string cacheFileName(const std::string& url) {
    std::string name;
    for (char c : base64(url))
        if (c != '/') name += c;
    return name + ".png";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Bool:
            return "bool";
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::Text:
            return "text";
    }
    return "?";
}

// The kind of a stored value: a number written with a fraction or an
// exponent is a float, one without an int.
bool kindOf(const rapidjson::Value& v, Kind& kind) {
    if (v.IsBool()) {
        kind = Kind::Bool;
    } else if (v.IsInt() || v.IsInt64()) {
        kind = Kind::Int;
    } else if (v.IsDouble()) {
        kind = Kind::Float;
    } else if (v.IsString()) {
        kind = Kind::Text;
    } else {
        return false;
    }
    return true;
}

const Setting* settingNamed(const std::string& key) {
    for (const Setting& s : SETTINGS)
        if (key == s.key) return &s;
    return nullptr;
}

// The settings file of a data folder, every key one of the game's with a
// value of its kind; the values as JSON text by key.
std::map<std::string, std::string> storedSettings(const std::string& dataDir) {
    std::map<std::string, std::string> values;
    const std::string text = readFile(dataDir + "UserDefault.json");
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text;
    if (doc.HasParseError() || !doc.IsObject()) return values;
    for (const auto& m : doc.GetObject()) {
        const std::string key = m.name.GetString();
        const Setting* s = settingNamed(key);
        Kind kind = Kind::Text;
        const bool known = kindOf(m.value, kind);
        EXPECT_NE(s, nullptr) << "a key the game does not have: \"" << key << "\"";
        EXPECT_TRUE(known) << key;
        if (s && known) {
            EXPECT_EQ(kindName(kind), kindName(s->kind)) << key;
        }
        if (!known) continue;
        if (kind == Kind::Text) {
            values[key] = std::string("\"") + m.value.GetString() + "\"";
        } else if (kind == Kind::Bool) {
            values[key] = m.value.GetBool() ? "true" : "false";
        } else if (kind == Kind::Int) {
            values[key] = std::to_string(m.value.GetInt64());
        } else {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", m.value.GetDouble());
            values[key] = buf;
        }
    }
    return values;
}

// Every entry of a data folder is one the game or the desktop keeps there.
void expectOnlyKnownFiles(const std::string& dataDir) {
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        const std::string name = entry.path().filename().string();
        const bool game = name == CLASSIC_BOARD_FILE || name == TIMING_BOARD_FILE;
        const bool cache = (name == OFFER_CACHE || name == ICON_CACHE) && entry.is_directory();
        EXPECT_TRUE(game || cache || DESKTOP_FILES.count(name))
            << "an unknown entry in the data folder: " << name;
    }
}

// Today as the ad scheduler stores it: day of the month, month from 00 for
// January, year from 1900, "%02d,%02d,%04d". A process's today is the wall
// clock's; the headless engine's, its driven clock's.
std::string todayAsStored(std::time_t now = std::time(nullptr)) {
    std::tm t{};
    localtime_r(&now, &t);
    char buf[16];
    std::snprintf(buf, sizeof buf, "\"%02d,%02d,%04d\"", t.tm_mday, t.tm_mon, t.tm_year);
    return buf;
}

// Expected settings show today's date as TODAY: the stored date is shown so
// when it is one of `days` (a run that crossed midnight stored either).
const char* const TODAY = "TODAY";
std::map<std::string, std::string> withToday(std::map<std::string, std::string> stored,
                                             const std::set<std::string>& days) {
    auto date = stored.find("sadsshow");
    if (date != stored.end() && days.count(date->second)) date->second = TODAY;
    return stored;
}

// What a launch on the menu stores, after `launchesBefore` launches and with
// nothing else stored, joined with (and overridden by) `more`: its count,
// the volume the menu plays at, the day's rewarded videos and today's date,
// and that the free-coin list has been asked for.
std::map<std::string, std::string> afterLaunch(int launchesBefore,
                                               const std::map<std::string, std::string>& more) {
    std::map<std::string, std::string> stored = {{"countMyshowads", std::to_string(launchesBefore + 1)},
                                                 {"vmusicapp", "1"},
                                                 {"countAdsShowwithdate", "30"},
                                                 {"sadsshow", TODAY},
                                                 {"KEY_REQUEST_GET_LIST_PAP", "true"}};
    for (const auto& [key, value] : more) stored[key] = value;
    return stored;
}

bool switchAskedToday() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return !(t.tm_yday >= LIST_WITHOUT_SWITCH_FROM_DAY && t.tm_year > 117);
}

// A board as eight lines of letters, the top row first: R O Y G B P W are
// the colours 0..6, the same letter in lower case a bomb of that colour, a
// digit a line gem of that colour, '*' the colour gem. The colour and the
// special of the cell (row, column), row 0 at the bottom.
void cellOf(const std::vector<std::string>& rows, int row, int col, int& colour, int& special) {
    const std::string colours = "ROYGBPW";
    const char ch = rows[static_cast<size_t>(7 - row)][static_cast<size_t>(col)];
    if (ch == '*') {
        colour = -1;
        special = 3;
    } else if (ch >= '0' && ch <= '6') {
        colour = ch - '0';
        special = 2;
    } else if (ch >= 'a' && ch <= 'z') {
        colour = static_cast<int>(colours.find(static_cast<char>(ch - 'a' + 'A')));
        special = 1;
    } else {
        colour = static_cast<int>(colours.find(ch));
        special = 0;
    }
}

// The board file's bytes.
std::string boardFile(const std::vector<std::string>& rows) {
    std::string bytes(BOARD_FILE_BYTES, '\0');
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            int colour = 0, special = 0;
            cellOf(rows, row, col, colour, special);
            const size_t k = static_cast<size_t>(8 * row + col);
            bytes[2 * k] = static_cast<char>(static_cast<int8_t>(colour));
            bytes[2 * k + 1] = static_cast<char>(static_cast<int8_t>(special));
        }
    }
    return bytes;
}

// No three of a colour in a line; a colour gem, a bomb and a line gem.
const std::vector<std::string> SAVED_BOARD = {
    "ROYGBPWR",  // row 7
    "P*ROYGBP",  // row 6: a colour gem
    "GBPWRoYG",  // row 5: an orange bomb
    "OYGBPWRO",  //
    "WROYGB5W",  // row 3: a purple line gem
    "BPWROYGB",  //
    "YGBPWROY",  //
    "ROYGBPWR",  // row 0
};

// ---- the processes -------------------------------------------------------------

// A program run as a child, its output and errors on one pipe, read line
// by line as they come.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            if (!env.count(var.substr(0, var.find('=')))) envText.push_back(var);
        }
        for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        reader_ = std::thread([this, fd = fds[0]] { readLines(fd); });
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits until a line holds `part` (or the child has ended); that line.
    std::string waitForLine(const std::string& part, std::chrono::seconds limit = std::chrono::seconds(30)) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::string found;
        changed_.wait_for(lock, limit, [&] {
            for (const std::string& line : lines_)
                if (line.find(part) != std::string::npos) {
                    found = line;
                    return true;
                }
            return ended_;
        });
        return found;
    }
    // Sends `signal` (none: waits for the child to end by itself) and
    // returns its exit status, -1 when it did not exit.
    int stop(int signal) {
        if (pid_ <= 0) return -1;
        if (signal) kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (reader_.joinable()) reader_.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    std::string output() {
        std::string all;
        for (const std::string& line : lines()) all += line + "\n";
        return all;
    }
    bool has(const std::string& part) {
        for (const std::string& line : lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    void readLines(int fd) {
        std::string partial;
        char buf[4096];
        ssize_t n = 0;
        while ((n = read(fd, buf, sizeof buf)) > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            partial.append(buf, static_cast<size_t>(n));
            for (size_t end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
                lines_.push_back(partial.substr(0, end));
                partial.erase(0, end + 1);
            }
            changed_.notify_all();
        }
        close(fd);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!partial.empty()) lines_.push_back(partial);
        ended_ = true;
        changed_.notify_all();
    }

    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool ended_ = false;
};

// The environment of every run: no display or sound device, English.
const std::map<std::string, std::string> RUN_ENV = {{"SDL_VIDEODRIVER", "dummy"},
                                                    {"SDL_AUDIODRIVER", "dummy"},
                                                    {"LC_ALL", "en_US.UTF-8"},
                                                    {"LANG", "en_US.UTF-8"}};

// The loopback promotion service, built with the game, serving the replies
// above and their pictures from a folder of its own, and logging every
// request it answers.
class GoldenService {
public:
    GoldenService() : root_(test::makeTempDir()) {
        writeFile(root_ + "getadfull.json", OFFER_REPLY);
        writeFile(root_ + "getfreecoin.json", LIST_REPLY);
        writeFile(root_ + "checkenablepayment.json", SWITCH_REPLY);
        pictures_ = {{"/offer/golden-offer.png", test::pngBytes(72, 120, 30)},
                     {"/icons/golden-gems.png", test::pngBytes(64, 64, 90)},
                     {"/icons/golden-stars.png", test::pngBytes(64, 64, 150)}};
        for (const auto& [path, bytes] : pictures_) writeFile(root_ + path.substr(1), bytes);
        child_ = std::make_unique<Child>(
            std::vector<std::string>{ZAFIREL_PROMO_SERVER, "--root", root_, "--port", "0"}, RUN_ENV);
        const std::string line = child_->waitForLine("listening on ");
        if (line.find("http://") != std::string::npos) base_ = line.substr(line.find("http://"));
    }
    ~GoldenService() {
        child_->stop(SIGTERM);
        test::removeTree(root_);
    }
    GoldenService(const GoldenService&) = delete;
    GoldenService& operator=(const GoldenService&) = delete;

    // "http://127.0.0.1:PORT", or "" when the service did not start.
    const std::string& base() const { return base_; }
    std::string log() { return child_->output(); }
    const std::string& picture(const std::string& path) { return pictures_[path]; }
    // The requests it answered, as "GET target -> status".
    std::vector<std::string> requests() {
        std::vector<std::string> got;
        for (const std::string& line : child_->lines())
            if (line.rfind("GET ", 0) == 0) got.push_back(line);
        return got;
    }
    bool asked(const std::string& target) {
        for (const std::string& line : requests())
            if (line == "GET " + target + " -> 200") return true;
        return false;
    }
    // Waits until `target` has been answered, stepping `frames` meanwhile.
    bool waitFor(const std::string& target, const std::function<void()>& frames) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!asked(target) && std::chrono::steady_clock::now() < end) {
            frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return asked(target);
    }
    // Every request it saw is one the game makes, as it must be sent.
    void expectOnlyKnownRequests() {
        std::set<std::string> known = {OFFER_REQUEST, LIST_REQUEST, SWITCH_REQUEST};
        for (const auto& picture : pictures_) known.insert(picture.first);
        for (const std::string& line : requests()) {
            const std::string target = line.substr(4, line.find(" -> ") - 4);
            EXPECT_TRUE(known.count(target)) << "a request the game does not make: " << line;
        }
    }

private:
    std::string root_, base_;
    std::map<std::string, std::string> pictures_;  // by path on the service
    std::unique_ptr<Child> child_;
};

// The built game, run as a process on a data folder of its own.
class StoredSpellings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(service_.base().empty()) << service_.log();
        dataDir_ = test::makeTempDir();
    }
    void TearDown() override { test::removeTree(dataDir_); }

    // The game on this test's data folder, talking to the service.
    std::unique_ptr<Child> startGame(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {
            ZAFIREL_EXE,    "--headless",    "--data-dir", dataDir_, "--promo-url", service_.base(),
            "--switch-url", service_.base(), "--seed",     "7",      "--verbose"};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Child>(argv, RUN_ENV);
    }
    void plantSettings(const std::string& json) { writeFile(dataDir_ + "UserDefault.json", json); }

    GoldenService service_;
    std::string dataDir_;
};

// ---- a first launch on the menu ------------------------------------------------------

TEST_F(StoredSpellings, AFirstLaunchAsksTheServiceAndKeepsWhatItSentUnderItsNames) {
    const std::string dayBefore = todayAsStored();
    auto game = startGame({});
    ASSERT_FALSE(game->waitForLine("AdvGameHelper: promotion shown").empty()) << game->output();
    ASSERT_FALSE(game->waitForLine("2 apps in the free-coin list").empty()) << game->output();
    // The menu's strip asks for both icons; they are kept as they come.
    const std::string iconCache = dataDir_ + ICON_CACHE + "/";
    std::vector<std::string> icons = {iconCache + cacheFileName(service_.base() + "/icons/golden-gems.png"),
                                      iconCache + cacheFileName(service_.base() + "/icons/golden-stars.png")};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!std::filesystem::exists(icons[0]) || !std::filesystem::exists(icons[1])) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(game->stop(SIGTERM), 0) << game->output();
    const std::string log = game->output();

    // What the launch stored, the list's switch having said yes.
    const auto stored = withToday(storedSettings(dataDir_), {dayBefore, todayAsStored()});
    const auto expected = afterLaunch(0, {});
    EXPECT_EQ(stored, expected);
    // What it read, nothing stored yet: every missing key as its default.
    EXPECT_NE(
        log.find(
            "MyApp: music 1.00, effects 1.00, best scores 0 (classic) and 0 (timing), 0 launches before"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("AdvHelper: networks 2,0,1,3 (native 0,1), 30 rewarded videos a day 15000 ms apart"),
              std::string::npos)
        << log;

    // What it asked, and what it took from the replies.
    EXPECT_TRUE(service_.asked(OFFER_REQUEST)) << service_.log();
    EXPECT_TRUE(service_.asked(LIST_REQUEST)) << service_.log();
    EXPECT_EQ(service_.asked(SWITCH_REQUEST), switchAskedToday()) << service_.log();
    for (const char* path : {"/offer/golden-offer.png", "/icons/golden-gems.png", "/icons/golden-stars.png"})
        EXPECT_TRUE(service_.asked(path)) << path;
    service_.expectOnlyKnownRequests();
    EXPECT_NE(log.find("the offer's picture " + service_.base() +
                       "/offer/golden-offer.png, store page "
                       "https://play.google.com/store/apps/details?id=com.golden.offer, isforce 1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("free-coin app 1: \"Golden Gems\", store page https://example.com/golden-gems, icon " +
                       service_.base() + "/icons/golden-gems.png"),
              std::string::npos)
        << log;
    EXPECT_NE(
        log.find("free-coin app 2: \"Golden Stars\", store page https://example.com/golden-stars, icon " +
                 service_.base() + "/icons/golden-stars.png"),
        std::string::npos)
        << log;

    // Each picture in its cache, under its address's name, as it came.
    EXPECT_EQ(
        readFile(dataDir_ + OFFER_CACHE + "/" + cacheFileName(service_.base() + "/offer/golden-offer.png")),
        service_.picture("/offer/golden-offer.png"));
    EXPECT_EQ(readFile(icons[0]), service_.picture("/icons/golden-gems.png"));
    EXPECT_EQ(readFile(icons[1]), service_.picture("/icons/golden-stars.png"));
    expectOnlyKnownFiles(dataDir_);
}

// ---- a saved game taken up and kept again --------------------------------------------------

struct SavedCase {
    const char* name;
    const char* mode;                           // --mode
    const char* boardFile;                      // the mode's board file
    const char* otherFile;                      // the other mode's, never touched
    const char* planted;                        // the settings file before the run
    std::vector<const char*> readLog;           // what the launch logs of what it read
    const char* savedLog;                       // the line the close logs
    bool resumed;                               // the kept game taken up, not a new one dealt
    std::map<std::string, std::string> stored;  // the settings file after the run
};
void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }

class SavedGameSpellings : public StoredSpellings, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SavedGameSpellings, TheBoardAndItsValuesAreReadAndWrittenUnderTheirNames) {
    const SavedCase& c = GetParam();
    const std::string board = boardFile(SAVED_BOARD);
    writeFile(dataDir_ + c.boardFile, board);
    plantSettings(c.planted);
    // The mode's button, as a player presses it, resumes the game kept.
    const std::string dayBefore = todayAsStored();
    auto game = startGame({"--mode", c.mode});
    ASSERT_FALSE(game->waitForLine("game is on screen").empty()) << game->output();
    // Closed during the level's opening: the game is kept as it stands.
    EXPECT_EQ(game->stop(SIGTERM), 0) << game->output();
    const std::string log = game->output();
    std::vector<const char*> lines = c.readLog;
    lines.push_back(c.savedLog);
    for (const char* line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    if (c.resumed) {
        EXPECT_EQ(readFile(dataDir_ + c.boardFile), board) << "the board written back as it was read";
    } else {
        EXPECT_NE(readFile(dataDir_ + c.boardFile), board) << "a new board dealt and saved over it";
        EXPECT_EQ(readFile(dataDir_ + c.boardFile).size(), BOARD_FILE_BYTES);
    }
    EXPECT_FALSE(std::filesystem::exists(dataDir_ + c.otherFile));
    EXPECT_EQ(withToday(storedSettings(dataDir_), {dayBefore, todayAsStored()}), c.stored);
    service_.expectOnlyKnownRequests();
    expectOnlyKnownFiles(dataDir_);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SavedGameSpellings,
    ::testing::Values(
        // Every key of a classic game and of the launch stored; a new day
        // since the date stored.
        SavedCase{
            "ClassicWithEveryValueStored",
            "classic",
            CLASSIC_BOARD_FILE,
            TIMING_BOARD_FILE,
            R"({"isresumebasicdia": true, "totalleveldiabase": 3, "totalExpdiabase": 120.5,)"
            R"( "scorePlaydiabase": 4321, "mHightScoreBase": 100, "mHightScoreTiming": 8000,)"
            R"( "vmusicapp": 0.5, "veffapp": 0.25, "countMyshowads": 6, "idxShowFull": "3,1",)"
            R"( "idxShowNative": "4,2", "totalAdsShowwithdate": 7, "deltatimeshowgift": 20000,)"
            R"( "countAdsShowwithdate": 3, "sadsshow": "01,00,0100", "KEY_REQUEST_GET_LIST_PAP": true,)"
            R"( "gameIddiabase": 5, "lastGameId": 9})",
            {"MyApp: music 0.50, effects 0.25, best scores 100 (classic) and 8000 (timing), 6 launches "
             "before",
             "AdvHelper: networks 3,1 (native 4,2), 7 rewarded videos a day 20000 ms apart, 7 left today",
             "asking for the free-coin list"},
            "close: the game is saved for resuming (level 3, score 4321)",
            true,
            afterLaunch(6, {{"isresumebasicdia", "true"},
                            {"totalleveldiabase", "3"},
                            {"totalExpdiabase", "120.5"},
                            {"scorePlaydiabase", "4321"},
                            {"mHightScoreBase", "4321"},
                            {"mHightScoreTiming", "8000"},
                            {"vmusicapp", "0.5"},
                            {"veffapp", "0.25"},
                            {"idxShowFull", "\"3,1\""},
                            {"idxShowNative", "\"4,2\""},
                            {"totalAdsShowwithdate", "7"},
                            {"deltatimeshowgift", "20000"},
                            {"countAdsShowwithdate", "7"},
                            // The same game, kept under its number, now holding the best.
                            {"gameIddiabase", "5"},
                            {"lastGameId", "9"},
                            {"bestGameBase", "5"}})},
        // Only the flag: the level, its experience and the score read as
        // their defaults and are stored so; a score of 0 is no best score.
        SavedCase{"ClassicWithOnlyItsFlag",
                  "classic",
                  CLASSIC_BOARD_FILE,
                  TIMING_BOARD_FILE,
                  R"({"isresumebasicdia": true, "countMyshowads": 1, "KEY_REQUEST_GET_LIST_PAP": true})",
                  {"AdvHelper: networks 2,0,1,3 (native 0,1)"},
                  "close: the game is saved for resuming (level 1, score 0)",
                  true,
                  afterLaunch(1, {{"isresumebasicdia", "true"},
                                  {"totalleveldiabase", "1"},
                                  {"totalExpdiabase", "0"},
                                  {"scorePlaydiabase", "0"},
                                  // A game kept without a number gets the first one.
                                  {"gameIddiabase", "1"},
                                  {"lastGameId", "1"}})},
        // The same for a timing game; the best score stored stays, the
        // game's being lower.
        SavedCase{"TimingWithEveryValueStored",
                  "timing",
                  TIMING_BOARD_FILE,
                  CLASSIC_BOARD_FILE,
                  R"({"isResumeTimingdia": true, "totalleveldiatime": 4, "totaltimingdiatime": 2500.5,)"
                  R"( "scorePlaydiatime": 77, "mHightScoreTiming": 9000, "countMyshowads": 2,)"
                  R"( "KEY_REQUEST_GET_LIST_PAP": true})",
                  {"best scores 0 (classic) and 9000 (timing), 2 launches before"},
                  "close: the game is saved for resuming (level 4, score 77)",
                  true,
                  afterLaunch(2, {{"isResumeTimingdia", "true"},
                                  {"totalleveldiatime", "4"},
                                  {"totaltimingdiatime", "2500.5"},
                                  {"scorePlaydiatime", "77"},
                                  {"mHightScoreTiming", "9000"},
                                  {"gameIddiatime", "1"},
                                  {"lastGameId", "1"}})},
        // A timing game's clock without a stored value starts at half the
        // level's target: 1000 of 2000 at level 1.
        SavedCase{"TimingWithOnlyItsFlag",
                  "timing",
                  TIMING_BOARD_FILE,
                  CLASSIC_BOARD_FILE,
                  R"({"isResumeTimingdia": true, "countMyshowads": 3, "KEY_REQUEST_GET_LIST_PAP": true})",
                  {"3 launches before"},
                  "close: the game is saved for resuming (level 1, score 0)",
                  true,
                  afterLaunch(3, {{"isResumeTimingdia", "true"},
                                  {"totalleveldiatime", "1"},
                                  {"totaltimingdiatime", "1000"},
                                  {"scorePlaydiatime", "0"},
                                  {"gameIddiatime", "1"},
                                  {"lastGameId", "1"}})},
        // A board file without its flag is no game to take up: the mode's
        // button deals a new one, which the close keeps.
        SavedCase{"ClassicWithoutItsFlag",
                  "classic",
                  CLASSIC_BOARD_FILE,
                  TIMING_BOARD_FILE,
                  R"({"countMyshowads": 1, "KEY_REQUEST_GET_LIST_PAP": true})",
                  {"MenuScreen: a new classic game"},
                  "close: the game is saved for resuming (level 1, score 0)",
                  false,
                  afterLaunch(1, {{"isresumebasicdia", "true"},
                                  {"totalleveldiabase", "1"},
                                  {"totalExpdiabase", "0"},
                                  {"scorePlaydiabase", "0"},
                                  {"gameIddiabase", "1"},
                                  {"lastGameId", "1"}})}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The board as the game holds it once it has taken the file up: the bot's
// trace of the first rest of the board, before any move, lists the colours
// and the specials the way the game stores them, rows from the bottom up,
// each from the left. A layout read and written the same wrong way would
// give the file back unchanged; here it shows.
TEST_F(StoredSpellings, AKeptBoardIsTakenUpCellByCellAsItsLayoutSays) {
    writeFile(dataDir_ + CLASSIC_BOARD_FILE, boardFile(SAVED_BOARD));
    plantSettings(R"({"isresumebasicdia": true, "countMyshowads": 1, "KEY_REQUEST_GET_LIST_PAP": true})");
    const std::string trace = dataDir_ + "trace.jsonl";
    auto game = startGame({"--autoplay", "--mode", "classic", "--trace", trace, "--frames", "600"});
    EXPECT_EQ(game->stop(0), 0) << game->output();
    std::ifstream lines(trace);
    rapidjson::Document rest;
    for (std::string line; std::getline(lines, line);) {
        rest.Parse(line.c_str());
        if (!rest.HasParseError() && rest.IsObject() && rest.HasMember("kind") && rest["kind"] == "rest")
            break;
        rest.SetNull();
    }
    ASSERT_TRUE(rest.IsObject() && rest.HasMember("types") && rest.HasMember("bonnus")) << readFile(trace);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            int colour = 0, special = 0;
            cellOf(SAVED_BOARD, row, col, colour, special);
            const std::string at = "row " + std::to_string(row) + ", column " + std::to_string(col);
            EXPECT_EQ(rest["types"][row][col].GetInt(), colour) << at;
            EXPECT_EQ(rest["bonnus"][row][col].GetInt(), special) << at;
        }
    }
    // The trace is the desktop's; it goes before the folder is checked.
    std::filesystem::remove(trace);
    expectOnlyKnownFiles(dataDir_);
}

// ---- what only the game's own engine can be made to do -------------------------------

// The list's switch is asked only before 23 April, by a device that never
// asked for the list, the ad scheduler's remote settings come only from the
// Java side, which the desktop lacks, and the effects' volume is stored only
// when a player moves its slider: each is driven here in the game's headless
// engine, against the same service, and what it stored is read back from
// the settings file.
class InProcessSpellings : public apptest::AppTest {
protected:
    void SetUp() override {
        setenv("LC_ALL", "en_US.UTF-8", 1);
        AppTest::SetUp();
        ASSERT_FALSE(service_.base().empty()) << service_.log();
        ASSERT_TRUE(PromoUrls::setPromoBase(service_.base()));
        ASSERT_TRUE(PromoUrls::setSwitchBase(service_.base()));
    }
    void TearDown() override {
        eng::HttpClient::instance().shutdown();
        PromoUrls::reset();
        AppTest::TearDown();
    }
    std::map<std::string, std::string> stored() {
        EXPECT_TRUE(eng::KeyValueStore::instance().flush());
        return withToday(storedSettings(dataDir()),
                         {todayAsStored(static_cast<std::time_t>(eng::Clock::nowMs() / 1000))});
    }

    GoldenService service_;
};

TEST_F(InProcessSpellings, TheSwitchIsAskedAndAStatusOfOneAsksForTheList) {
    app->requestCheckShowListPap();
    ASSERT_TRUE(service_.waitFor(SWITCH_REQUEST, [this] { step(); })) << service_.log();
    ASSERT_TRUE(service_.waitFor(LIST_REQUEST, [this] { step(); })) << service_.log();
    EXPECT_EQ(stored(), (std::map<std::string, std::string>{{"KEY_REQUEST_GET_LIST_PAP", "true"}}));
    service_.expectOnlyKnownRequests();
}

TEST_F(InProcessSpellings, TheVolumesAreStoredUnderTheirNames) {
    app->setValueM(0.5f, false);
    app->setValueE(0.25f);
    EXPECT_EQ(stored(), (std::map<std::string, std::string>{{"vmusicapp", "0.5"}, {"veffapp", "0.25"}}));
}

TEST_F(InProcessSpellings, TheRemoteAdSettingsAreStoredUnderTheirNames) {
    AdvHelper::init();
    // The Java side's answer, as its native callback hands it on.
    JavaResults::onGetStepShowAds("3,1", "4,2", 7, 20000);
    step(3);
    const std::map<std::string, std::string> expected = {
        {"idxShowFull", "\"3,1\""},     {"idxShowNative", "\"4,2\""},   {"totalAdsShowwithdate", "7"},
        {"deltatimeshowgift", "20000"}, {"countAdsShowwithdate", "30"}, {"sadsshow", TODAY},
    };
    EXPECT_EQ(stored(), expected);
}

}  // namespace
