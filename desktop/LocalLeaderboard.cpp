/*
 * Keeps a sorted list of scores per board in memory and mirrors it to a JSON file. The constructor
 * loads the file once; after that submit changes the lists and writes all boards out again, while
 * top reads from memory. Each list is kept in the order given by better and cut to TOP rows, and
 * submit relies on that order to find a new score's place.
 */
#include "desktop/LocalLeaderboard.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

#include "desktop/AtomicFile.h"
#include "engine/core/Log.h"

namespace {
// Higher score first, and for equal scores the earlier time: 500 made at time 10 ranks before 500
// made at time 20. Both the sort in load and the search in submit must use this same order.
bool better(const LocalLeaderboard::Entry& a, const LocalLeaderboard::Entry& b) {
    return a.score != b.score ? a.score > b.score : a.time < b.time;
}
}  // namespace

LocalLeaderboard::LocalLeaderboard(std::string path) : path_(std::move(path)) { load(); }

bool LocalLeaderboard::submit(const std::string& boardId, int score, int64_t time, int game) {
    std::vector<Entry>& board = boards_[boardId];
    if (game != 0) {
        auto own =
            std::find_if(board.begin(), board.end(), [game](const Entry& e) { return e.game == game; });
        if (own != board.end()) {
            // An equal score also returns here, so the row keeps the time at which the score was
            // first reached.
            if (score <= own->score) return false;
            board.erase(own);
        }
    }
    const Entry e{score, time, game};
    // Finds the first row that is worse than the new one. With scores 900, 700, 500, a 700 made
    // later than the stored one goes to index 2, after its equal.
    auto at = std::upper_bound(board.begin(), board.end(), e, better);
    // An index of 10 means ten rows are already as good or better. After the erase above at most
    // nine rows remain, so a game that betters its own score cannot be turned away here.
    if (static_cast<size_t>(at - board.begin()) >= TOP) return false;
    board.insert(at, e);
    // Inserting into a full board makes eleven rows; the last, now the worst, drops off.
    if (board.size() > TOP) board.resize(TOP);
    save();
    return true;
}

const std::vector<LocalLeaderboard::Entry>& LocalLeaderboard::top(const std::string& boardId) const {
    static const std::vector<Entry> none;
    auto it = boards_.find(boardId);
    return it == boards_.end() ? none : it->second;
}

void LocalLeaderboard::load() {
    boards_.clear();
    std::string text;
    switch (AtomicFile::read(path_, text)) {
        case eng::ReadResult::Ok:
            break;
        case eng::ReadResult::Missing:
        case eng::ReadResult::NotAFile:
            return;  // no scores yet (a FIFO or a device in its place was logged)
        case eng::ReadResult::Failed:
            // The scores may all be there, only out of reach: the file is
            // left alone, and this run's scores are kept in memory.
            eng::logError("leaderboard: %s cannot be read; this run's scores are kept in memory only",
                          path_.c_str());
            return;
        case eng::ReadResult::TooLarge:
            AtomicFile::keepAside(path_);
            return;
    }
    rapidjson::Document doc;
    // Iterative: a file nested absurdly deep cannot overflow the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // The top level must be an object that maps board ids to arrays; any other content counts as a
    // damaged file.
    if (doc.HasParseError() || !doc.IsObject()) {
        AtomicFile::keepAside(path_);
        return;
    }
    int skipped = 0;
    for (auto& board : doc.GetObject()) {
        if (!board.value.IsArray()) {
            ++skipped;
            continue;
        }
        // A damaged row costs that row and not the board, so the entry is made before its rows are
        // checked.
        std::vector<Entry>& entries = boards_[board.name.GetString()];
        for (auto& item : board.value.GetArray()) {
            if (!item.IsObject() || !item.HasMember("score") || !item["score"].IsInt() ||
                !item.HasMember("time") || !item["time"].IsInt64()) {
                ++skipped;
                continue;
            }
            // Rows written before games had numbers have none: each is a game of its own.
            const int game = item.HasMember("game") && item["game"].IsInt() ? item["game"].GetInt() : 0;
            entries.push_back(Entry{item["score"].GetInt(), item["time"].GetInt64(), game});
        }
        // The file's order is not relied on: submit's binary search needs sorted rows, and cutting
        // to TOP must drop the worst ones.
        std::stable_sort(entries.begin(), entries.end(), better);
        if (entries.size() > TOP) entries.resize(TOP);
    }
    if (skipped > 0)
        eng::logError("leaderboard: %d unreadable entries in %s were left out", skipped, path_.c_str());
}

bool LocalLeaderboard::save() const {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    for (const auto& [id, entries] : boards_) {
        w.Key(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
        w.StartArray();
        for (const Entry& e : entries) {
            w.StartObject();
            w.Key("score");
            w.Int(e.score);
            w.Key("time");
            w.Int64(e.time);
            // Game 0 is left out of the row, and load turns a missing number back into 0, so the
            // row reads back the same.
            if (e.game != 0) {
                w.Key("game");
                w.Int(e.game);
            }
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndObject();
    return AtomicFile::write(path_, std::string(out.GetString(), out.GetSize()) + "\n");
}
