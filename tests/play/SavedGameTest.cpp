// Saved games: the board file's bytes, a game left through the panel's
// "Menu" and resumed by a new screen, the two modes kept apart, and what a
// resume does with missing, damaged or out-of-range saved data.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Board/DiaMice.h"
#include "Play/SavedGame.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;

// One move (B at (0, 2) up), a Bomb, a Lazer and a colour gem, and no line.
std::vector<std::string> boardWithSpecials() {
    // The three B gems are laid so that (0, 2) is one row below the gap at (1, 2): moving it up
    // fills columns 0 to 2 of row 1. The later calls change single cells away from these three, so
    // the move stays.
    auto rows = place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B');
    rows = place(rows, {{5, 5}}, 'b');
    rows = place(rows, {{3, 6}}, '3');
    return place(rows, {{6, 1}}, '*');
}

// A path that cannot be opened gives an empty vector, not an error, so a test that compares two
// reads should first know that one of them has content.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncating matters: a damaged copy shorter than the saved board must not keep the old tail
// behind it.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SavedGame : public PlayTest {
protected:
    eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }
    std::string fileOf(int mode) const { return dataDir() + savedgame::keysFor(mode).boardFile; }
    // A game at `level` with this board at rest, its experience and score set.
    void playAt(int mode, int level, double exp, int score, const std::vector<std::string>& rows) {
        startWith(rows, mode);
        ASSERT_TRUE(settle());
        test::edit(*play).level = level;
        play->calculateExpPass();
        test::edit(*play).levelExp = test::edit(*play).displayExp = exp;
        app->currentScore = test::edit(*play).displayScore = score;
    }
    // The app starts again and the menu resumes the mode's game.
    void resume(int mode) {
        freshApp();
        play = NewPlay::create(true, 1, mode);
        app->switchScreen(play);
        ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 500));
    }
    // Log lines that name the saved board.
    int savedBoardLines() const { return static_cast<int>(lines_.size()); }

    void SetUp() override {
        PlayTest::SetUp();
        // The sink holds this fixture's pointer, so TearDown() takes it out before anything else
        // goes.
        eng::setLogSink([this](eng::LogLevel, const std::string& line) {
            if (line.find("saved board") != std::string::npos) lines_.push_back(line);
        });
    }
    void TearDown() override {
        eng::setLogSink({});
        PlayTest::TearDown();
    }
    // Gathers over the whole test; a test with several cases clears it before the resume it wants
    // to count.
    std::vector<std::string> lines_;
};

TEST_F(SavedGame, TheBoardFileHoldsTwoSignedBytesPerCell) {
    savedgame::Board cells;
    // The three cells cover both ends of the file and one in between. A colour gem has no type of
    // its own, so its first byte is -1, seen unsigned as 0xFF.
    cells[savedgame::indexOf(0, 0)] = {board::NO_TYPE, SameColor};
    cells[savedgame::indexOf(1, 3)] = {2, Bomb};
    cells[savedgame::indexOf(7, 7)] = {6, Lazer};
    const auto bytes = savedgame::encode(cells);
    // 8 x 8 cells at two bytes each. A cell's type is at 2 x (8 x row + column) and its special in
    // the byte after: (1, 3) is cell 11, bytes 22 and 23; (7, 7) is cell 63, bytes 126 and 127.
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(bytes[22], 2);  // cell 8 x 1 + 3
    EXPECT_EQ(bytes[23], 1);
    EXPECT_EQ(bytes[126], 6);
    EXPECT_EQ(bytes[127], 2);

    struct Case {
        const char* what;
        size_t at;  // the byte changed, or the length cut to
        int value;  // -1: cut instead
        bool good;
    };
    // Bytes 40 and 41 are the type and special of cell 20, at (2, 4). The value 0xFF is good as a
    // type, where it means no colour, but not as a special. Negative values are written as their
    // byte, since -1 in this table asks for a cut.
    const Case cases[] = {
        {"as written", 0, 0xFF, true},
        {"one byte short", 127, -1, false},
        {"empty", 0, -1, false},
        {"a colour of 7", 40, 7, false},
        {"a colour of -2", 40, 0xFE, false},
        {"a special of 4", 41, 4, false},
        {"a special of -1", 41, 0xFF, false},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so that a refusal can come from that one change alone.
        std::vector<uint8_t> file(bytes.begin(), bytes.end());
        if (c.value < 0) {
            file.resize(c.at);
        } else {
            file[c.at] = static_cast<uint8_t>(c.value);
        }
        savedgame::Board read;
        std::string why;
        EXPECT_EQ(savedgame::decode(file, read, why), c.good) << c.what;
        if (c.good) {
            EXPECT_EQ(read[savedgame::indexOf(0, 0)].type, -1);
            EXPECT_EQ(read[savedgame::indexOf(7, 7)].bonnus, Lazer);
        } else {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

TEST_F(SavedGame, MenuSavesAndANewScreenResumesTheSameGame) {
    struct Case {
        int mode;
        int level;
        double exp;
    };
    const Case cases[] = {{MODE_CLASSIC, 2, 640.0}, {MODE_TIMING, 3, 2345.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == MODE_CLASSIC ? "classic" : "timing");
        playAt(c.mode, c.level, c.exp, 4321, boardWithSpecials());
        test::edit(*play).plusPlayUsed = true;
        const std::string saved = play->boardToText();
        // "Menu" on the panel, as a player leaves.
        touchBegan({360.f, 1120.f});
        touchEnded({360.f, 1120.f});
        ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_OPEN; }, 40));
        // An open panel does not stop the clock: it is saved as it stands.
        const double clock = play->state().levelExp;
        touchBegan({185.f, 540.f});
        touchEnded({185.f, 540.f});
        ASSERT_NE(app->getCurrentScreen(), play);

        resume(c.mode);
        EXPECT_EQ(play->boardToText(), saved);
        EXPECT_EQ(play->state().board[6][1].dia->type, -1) << "the colour gem comes back colourless";
        EXPECT_EQ(play->state().board[6][1].dia->getTexture(),
                  MySprite::getTexttureCacle(ResId::IMG_SAME_COLOR));
        EXPECT_GT(play->state().board[5][5].dia->getChildrenCount(), 0u) << "the bomb's border";
        EXPECT_EQ(test::boardFault(*play), "");
        EXPECT_EQ(app->currentScore, 4321);
        EXPECT_EQ(play->state().displayScore, 4321);
        EXPECT_EQ(play->state().level, c.level);
        EXPECT_EQ(play->state().levelLabel->getString(), "Lv." + std::to_string(c.level));
        EXPECT_FALSE(play->state().plusPlayUsed) << "the offer is there again";
        if (c.mode == MODE_TIMING) {
            // The clock goes on from where it was.
            EXPECT_LT(clock, c.exp);
            EXPECT_NEAR(play->state().levelExp, clock, 1e-3);
            EXPECT_NEAR(play->state().displayExp, play->state().levelExp, 1e-9);
        } else {
            // The experience counts up again on the bar, to where it was.
            EXPECT_DOUBLE_EQ(play->state().levelExp, c.exp);
            EXPECT_LT(play->state().displayExp, c.exp);
            ASSERT_TRUE(stepUntil([this, &c]() { return play->state().displayExp >= c.exp; }, 200));
            EXPECT_EQ(play->state().expPass, 2000);
        }
        EXPECT_TRUE(store().getBool(savedgame::keysFor(c.mode).resumable, false));
        EXPECT_EQ(savedBoardLines(), 0);
        freshApp();
    }
}

// A resume draws from the game's generator only what a gem without a colour
// needs: the colour gem comes back colourless with no draw, so the game's
// draws go on as in a game that never left; a colourless gem that is no
// colour gem (saved while it struck) takes the one draw of its new colour.
TEST_F(SavedGame, AResumeDrawsFromTheGeneratorOnlyForAGemThatLostItsColour) {
    // The draws the new screen and its resumed board take, after one seed.
    auto drawsOfResume = [this](const std::vector<std::string>& rows) {
        playAt(MODE_CLASSIC, 1, 0.0, 0, rows);
        play->saveGame();
        freshApp();
        eng::Random::seed(2024);
        play = NewPlay::create(true, 1, MODE_CLASSIC);
        app->switchScreen(play);
        const uint32_t next = eng::Random::nextU32();
        eng::Random::seed(2024);
        for (int n = 0; n < 10000; ++n)
            if (eng::Random::nextU32() == next) return n;
        return -1;
    };
    std::vector<std::string> plain = boardWithSpecials();
    plain[board::ROWS - 1 - 6][1] = STUCK_BOARD[board::ROWS - 1 - 6][1];
    const int base = drawsOfResume(plain);
    ASSERT_GE(base, 0);
    struct Case {
        const char* what;
        char at61;  // the gem saved in cell (6, 1)
        int extraDraws;
    };
    const Case cases[] = {{"a colour gem", '*', 0}, {"a colourless gem without its special", '-', 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshApp();
        EXPECT_EQ(drawsOfResume(place(plain, {{6, 1}}, c.at61)), base + c.extraDraws);
        EXPECT_EQ(test::boardFault(*play), "");
        if (c.at61 == '*') {
            EXPECT_EQ(play->state().board[6][1].dia->type, board::NO_TYPE);
            EXPECT_EQ(play->state().board[6][1].dia->bonnus, SameColor);
        } else {
            EXPECT_GE(play->state().board[6][1].dia->type, 0) << "it comes back with a colour";
            EXPECT_EQ(play->state().board[6][1].dia->bonnus, BonnusNone);
        }
    }
}

TEST_F(SavedGame, EachModeKeepsItsOwnFileAndKeys) {
    playAt(MODE_CLASSIC, 4, 100.0, 50, boardWithSpecials());
    play->saveGame();
    const std::vector<uint8_t> classic = readFile(fileOf(MODE_CLASSIC));
    EXPECT_EQ(classic.size(), 128u);
    EXPECT_FALSE(eng::Files::exists(fileOf(MODE_TIMING)));
    for (const char* key : {savedgame::TIMING.resumable, savedgame::TIMING.level, savedgame::TIMING.exp,
                            savedgame::TIMING.score})
        EXPECT_FALSE(store().has(key)) << key;
    freshApp();

    playAt(MODE_TIMING, 2, 1500.0, 70, STUCK_BOARD);
    play->saveGame();
    // The second save must leave the first mode's bytes and values as they were. The boards differ
    // too, so a save to the wrong file would show.
    EXPECT_EQ(readFile(fileOf(MODE_CLASSIC)), classic);
    EXPECT_EQ(store().getInt(savedgame::CLASSIC.level, -1), 4);
    EXPECT_EQ(store().getInt(savedgame::CLASSIC.score, -1), 50);
    EXPECT_EQ(store().getInt(savedgame::TIMING.level, -1), 2);
    EXPECT_EQ(store().getInt(savedgame::TIMING.score, -1), 70);
    EXPECT_NE(readFile(fileOf(MODE_TIMING)), classic);

    // A game that ends after a resume is not offered again.
    play->processOverGame();
    // The defaults are the opposite of what is expected, so a key that is not there fails the
    // check: false must really have been stored. The board file stays on disk; it is the flag that
    // withdraws the offer.
    EXPECT_FALSE(store().getBool(savedgame::TIMING.resumable, true));
    EXPECT_TRUE(store().getBool(savedgame::CLASSIC.resumable, false));
    EXPECT_TRUE(eng::Files::exists(fileOf(MODE_TIMING)));
}

TEST_F(SavedGame, WithoutStoredValuesTheResumedClockStartsHalfFull) {
    playAt(MODE_TIMING, 3, 10.0, 0, boardWithSpecials());
    play->saveGame();
    store().remove(savedgame::TIMING.exp);
    store().remove(savedgame::TIMING.score);
    resume(MODE_TIMING);
    EXPECT_EQ(play->state().level, 3);
    EXPECT_EQ(play->state().expPass, 6000);
    EXPECT_NEAR(play->state().levelExp, 3000.0, 1.0);
    EXPECT_EQ(app->currentScore, 0);

    // Nothing stored at all: level 1, a new score, a half-full clock.
    store().remove(savedgame::TIMING.level);
    resume(MODE_TIMING);
    EXPECT_EQ(play->state().level, 1);
    EXPECT_NEAR(play->state().levelExp, 1000.0, 1.0);
}

TEST_F(SavedGame, AMissingOrDamagedBoardGivesOneFreshDealAndTheGameGoesOn) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> damage;
    };
    const Case cases[] = {
        {"missing", [](const std::string& path) { std::filesystem::remove(path); }},
        {"short",
         [](const std::string& path) {
             std::vector<uint8_t> bytes = readFile(path);
             bytes.resize(100);
             writeFile(path, bytes);
         }},
        {"a colour out of range",
         [](const std::string& path) {
             std::vector<uint8_t> bytes = readFile(path);
             bytes[2 * 20] = 9;
             writeFile(path, bytes);
         }},
        {"a special out of range",
         [](const std::string& path) {
             std::vector<uint8_t> bytes = readFile(path);
             bytes[2 * 20 + 1] = 0x80;
             writeFile(path, bytes);
         }},
        {"far larger than a board (over 4 KB)",
         [](const std::string& path) {
             std::vector<uint8_t> bytes = readFile(path);
             bytes.resize(4097, 0);
             writeFile(path, bytes);
         }},
        {"a folder in its place",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playAt(MODE_CLASSIC, 2, 300.0, 500, boardWithSpecials());
        play->saveGame();
        const std::string saved = play->boardToText();
        c.damage(fileOf(MODE_CLASSIC));
        lines_.clear();

        freshApp();
        play = NewPlay::create(true, 1, MODE_CLASSIC);
        app->switchScreen(play);
        EXPECT_EQ(savedBoardLines(), 1);
        EXPECT_EQ(test::boardFault(*play), "");
        EXPECT_NE(play->boardToText(), saved);
        // The saved values stand; lines the fresh deal made will add to them.
        EXPECT_EQ(play->state().level, 2);
        EXPECT_EQ(app->currentScore, 500);
        EXPECT_DOUBLE_EQ(play->state().levelExp, 300.0);
        ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 500));
        ASSERT_TRUE(settle());
        EXPECT_NE(play->state().gameState, NewPlay::Start);
        freshApp();
        std::filesystem::remove_all(fileOf(MODE_CLASSIC));
    }
}

TEST_F(SavedGame, ASaveThatFailsLeavesTheOldBoardWhole) {
    using Step = eng::Files::WriteStep;
    for (Step failAt : {Step::Write, Step::Sync, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(failAt));
        playAt(MODE_CLASSIC, 1, 0.0, 10, boardWithSpecials());
        play->saveGame();
        const std::vector<uint8_t> before = readFile(fileOf(MODE_CLASSIC));
        ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
        test::edit(*play).level = 5;

        eng::Files::failNextWriteAt(failAt);
        play->saveGame();
        EXPECT_EQ(readFile(fileOf(MODE_CLASSIC)), before);
        // Nothing half-written is left beside it.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == savedgame::CLASSIC.boardFile || name.rfind("UserDefault.json", 0) == 0)
                << name;
        }
        // The values are stored all the same: a resume deals at the new level.
        EXPECT_EQ(store().getInt(savedgame::CLASSIC.level, -1), 5);
        EXPECT_TRUE(store().getBool(savedgame::CLASSIC.resumable, false));
        freshApp();
    }
}

TEST_F(SavedGame, StoredValuesOutOfRangeAreKeptInRange) {
    struct Case {
        const char* what;
        int level;
        float exp;
        int score;
        int levelAfter;
        double expAfter;
        int scoreAfter;
    };
    const Case cases[] = {
        {"level 0", 0, 10.f, 5, 1, 10.0, 5},
        {"a negative level", -7, 10.f, 5, 1, 10.0, 5},
        {"a level past any target", 2000000000, 0.f, 5, savedgame::MAX_LEVEL, 0.0, 5},
        {"negative experience", 2, -50.f, 5, 2, 0.0, 5},
        {"experience past the target", 1, 1e9f, 5, 1, 1000.0, 5},
        {"a negative score", 1, 0.f, -300, 1, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playAt(MODE_CLASSIC, 1, 0.0, 0, boardWithSpecials());
        play->saveGame();
        store().setInt(savedgame::CLASSIC.level, c.level);
        store().setFloat(savedgame::CLASSIC.exp, c.exp);
        store().setInt(savedgame::CLASSIC.score, c.score);
        freshApp();
        play = NewPlay::create(true, 1, MODE_CLASSIC);
        app->switchScreen(play);
        EXPECT_EQ(play->state().level, c.levelAfter);
        EXPECT_DOUBLE_EQ(play->state().levelExp, c.expAfter);
        EXPECT_EQ(app->currentScore, c.scoreAfter);
        EXPECT_GT(play->state().expPass, 0);
        EXPECT_GT(play->state().expStepBase, 0) << "the bar and the score count up in steps";
        ASSERT_TRUE(stepUntil([this]() { return play->state().gameState == NewPlay::Playing; }, 500));
        freshApp();
    }
}

// The score is outside input when a game is taken up: one at the top of its
// range stays there as the game scores on, instead of wrapping round.
TEST_F(SavedGame, AScoreAtTheTopOfItsRangeStaysThereAsTheGameScores) {
    playAt(MODE_CLASSIC, 1, 0.0, 0, boardWithSpecials());
    play->saveGame();
    store().setInt(savedgame::CLASSIC.score, INT_MAX - 5);
    resume(MODE_CLASSIC);
    ASSERT_TRUE(settle());
    Vec2I a, b;
    ASSERT_TRUE(test::findSwap(*play, a, b));
    tap(a);
    tap(b);
    ASSERT_TRUE(settle());
    EXPECT_EQ(app->currentScore, INT_MAX);
    // The score on screen counts up to it, and no further.
    EXPECT_TRUE(stepUntil([this] { return play->state().displayScore == INT_MAX; }, 100))
        << play->state().displayScore;
}

}  // namespace
