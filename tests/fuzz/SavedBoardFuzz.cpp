// A saved game's board file, whatever its bytes, resumed and played on. The
// input is the file; when it is longer than the board (the game ignores what
// follows the 128th byte), its next 12 bytes are the stored level, experience
// and score, and the byte after them picks the mode. Promises:
// - the file is taken exactly when it has 128 bytes whose colours lie in
//   -1..6 and whose specials in 0..3, as its layout says (and is no larger
//   than 4 KB);
// - a taken board comes back cell for cell: its specials, its colours (a
//   colour gem has none; a colourless gem that is none gets a colour), and
//   saved again at once it gives the same bytes back;
// - a refused one leaves a fresh board to play; either way the level, the
//   experience and the score start inside their ranges;
// - then, the level's opening passed through in long frames (nothing on the
//   board moves while it runs), PLAY_TICKS ticks of play keep one gem in
//   every cell, every colour and special in range, and the count of busy
//   gems true.
// The opening is the one slow part of a resumed game: stepped at the play
// tick it cost most of each input, and the fuzzer ran a few inputs a second.
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "App/MyApp.h"
#include "App/Res.h"
#include "Board/BoardTypes.h"
#include "Board/ContainDia.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "Play/SavedGame.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AppName.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/TextureCache.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr size_t BYTES = savedgame::BOARD_BYTES;
// A file much larger than a board is no board: the game does not read it.
constexpr size_t LARGEST_FILE = 4096;
// The opening's slides, growths and fades end in a dozen of these frames.
constexpr float OPENING_FRAME = 0.25f;
constexpr int OPENING_FRAMES = 40;
// A swap's worth of play: a cascade the board was dealt, gems falling in.
constexpr int PLAY_TICKS = 40;

int32_t bigEndian(const uint8_t* p) {
    return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                                p[3]);
}

// The board the layout gives, or false.
bool expectedBoard(const uint8_t* data, size_t size, savedgame::Board& out) {
    if (size < BYTES || size > LARGEST_FILE) return false;
    for (size_t k = 0; k < out.size(); ++k) {
        const int type = static_cast<int8_t>(data[2 * k]);
        const int special = static_cast<int8_t>(data[2 * k + 1]);
        if (type < -1 || type > 6 || special < 0 || special > 3) return false;
        out[k] = savedgame::Cell{type, special};
    }
    return true;
}

void requireSoundBoard(const NewPlay& play) {
    std::set<const DiaMice*> seen;
    int busy = 0;
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const DiaMice* gem = play.state().board[x][y].dia;
            FUZZ_REQUIRE(gem != nullptr);
            FUZZ_REQUIRE(seen.insert(gem).second);
            FUZZ_REQUIRE(gem->type >= -1 && gem->type <= 6);
            FUZZ_REQUIRE(gem->bonnus >= 0 && gem->bonnus <= 3);
            if (gem->state != Idle) ++busy;
        }
    }
    if (play.state().gameState == NewPlay::Playing && play.state().checkAuto >= 0)
        FUZZ_REQUIRE(play.state().checkAuto == busy);
}

int fuzzSavedBoard(const uint8_t* data, size_t size) {
    static const fuzz::Scratch folder("saved-board");
    static const bool named = [] {
        eng::setAppName("Zafirel", "zafirel");
        return true;
    }();
    (void)named;
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    const int mode = size > BYTES + 12 && (data[BYTES + 12] & 1) ? MODE_TIMING : MODE_CLASSIC;
    const savedgame::Keys& keys = savedgame::keysFor(mode);

    eng::Engine& engine = eng::Engine::instance();
    MyApp::destroyInstance();
    engine.reset();
    eng::KeyValueStore::instance().saveChanges();
    folder.clear();
    // No pictures: the board's rules do not need them, and the game does without.
    eng::Files::setResourceRoot(folder.dir() + "res/");
    eng::Files::setWritablePath(folder.dir());
    eng::KeyValueStore::openAt(folder.dir() + "UserDefault.json");
    eng::Clock::drive(1'700'000'000'000LL);
    eng::Random::seed(size);
    folder.write(keys.boardFile, data, size);
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setBool(keys.resumable, true);
    if (size >= BYTES + 12) {
        store.setInt(keys.level, bigEndian(data + BYTES));
        float exp = 0.f;
        const int32_t bits = bigEndian(data + BYTES + 4);
        std::memcpy(&exp, &bits, sizeof exp);
        store.setFloat(keys.exp, exp);
        store.setInt(keys.score, bigEndian(data + BYTES + 8));
    }

    MyApp* app = MyApp::getInstance();
    engine.runWithScene(app);
    Res::getInstance()->initRes(0);
    NewPlay* play = NewPlay::create(true, 1, mode);
    app->switchScreen(play);

    // The board as the layer brought it back, before any tick.
    savedgame::Board saved;
    if (expectedBoard(data, size, saved)) {
        for (int x = 0; x < board::ROWS; ++x) {
            for (int y = 0; y < board::COLS; ++y) {
                const savedgame::Cell& want = saved[savedgame::indexOf(x, y)];
                const DiaMice* gem = play->state().board[x][y].dia;
                FUZZ_REQUIRE(gem != nullptr);
                FUZZ_REQUIRE(gem->bonnus == want.bonnus);
                if (want.bonnus == SameColor) {
                    FUZZ_REQUIRE(gem->type == -1);
                } else if (want.type >= 0) {
                    FUZZ_REQUIRE(gem->type == want.type);
                } else {
                    FUZZ_REQUIRE(gem->type >= 0 && gem->type <= 6);
                }
            }
        }
        const std::string file = folder.dir() + keys.boardFile;
        savedgame::Board shown;
        for (int x = 0; x < board::ROWS; ++x)
            for (int y = 0; y < board::COLS; ++y)
                shown[savedgame::indexOf(x, y)] = {play->state().board[x][y].dia->type,
                                                   play->state().board[x][y].dia->bonnus};
        FUZZ_REQUIRE(play->saveBoard());
        std::vector<uint8_t> written;
        FUZZ_REQUIRE(eng::Files::readAll(file, written));
        const auto want = savedgame::encode(shown);
        FUZZ_REQUIRE(written.size() == BYTES && std::memcmp(written.data(), want.data(), BYTES) == 0);
    }
    FUZZ_REQUIRE(play->state().level >= savedgame::MIN_LEVEL && play->state().level <= savedgame::MAX_LEVEL);
    FUZZ_REQUIRE(std::isfinite(play->state().levelExp) && play->state().levelExp >= 0.0 &&
                 play->state().levelExp <= play->state().expPass);
    FUZZ_REQUIRE(app->currentScore >= 0);
    requireSoundBoard(*play);

    for (int i = 0; i < OPENING_FRAMES && play->state().gameState == NewPlay::Start; ++i)
        engine.stepFrame(OPENING_FRAME);
    FUZZ_REQUIRE(play->state().gameState != NewPlay::Start);
    requireSoundBoard(*play);
    for (int i = 0; i < PLAY_TICKS; ++i) {
        engine.stepFrame(0.02f);
        requireSoundBoard(*play);
    }
    MyApp::destroyInstance();
    engine.reset();
    eng::TextureCache::instance().removeAll();
    return 0;
}

}  // namespace

ZAFIREL_FUZZ_TARGET("saved_board", fuzzSavedBoard)
