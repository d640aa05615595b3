// The desktop's leaderboard: the ten best submitted scores of each board id,
// with when they were made and which game made them, kept in the writable
// folder ("leaderboard.json", replaced whole on each change). One row per
// game: a game that submits again (left, resumed and bettered) updates its
// own row. A damaged file is kept aside (rotated like the settings' copies)
// and the boards start empty; a file that cannot be read is left alone, the
// run's scores kept in memory; nothing else is lost.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class LocalLeaderboard {
public:
    static constexpr const char* FILE_NAME = "leaderboard.json";
    static constexpr size_t TOP = 10;

    struct Entry {
        int score = 0;
        int64_t time = 0;  // wall-clock ms
        int game = 0;      // the game's number (NewPlay::gameId); 0: not known
    };

    // Reads the file at `path` (missing: empty boards).
    explicit LocalLeaderboard(std::string path);

    // A game's score; true when it made the board's top ten (and was
    // stored). A game already on the board keeps one row: a better score
    // replaces its own (with its time), a lower one changes nothing. An
    // equal score ranks below the older one. Scores of game 0 each take a
    // row of their own.
    bool submit(const std::string& boardId, int score, int64_t time, int game = 0);
    // Best first; empty for a board with no scores.
    const std::vector<Entry>& top(const std::string& boardId) const;
    const std::string& path() const { return path_; }

private:
    void load();
    bool save() const;

    std::string path_;
    std::map<std::string, std::vector<Entry>> boards_;
};
