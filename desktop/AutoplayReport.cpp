// The bot's report: one JSON object on one line. The run's settings and
// totals first, then one object per game (the game under way last, with
// "finished" false).
#include <algorithm>
#include <cstdio>
#include <string>

#include "desktop/Autoplay.h"
#include "desktop/Trace.h"

namespace {

// Members written in order into one object; nested objects are values.
class JsonObject {
public:
    // The value goes in exactly as given, so it must already be valid JSON: a number, a quoted
    // string, true, null or a closed object or array. The other writers format their value and end
    // here.
    JsonObject& raw(const char* name, const std::string& value) {
        // The text starts as a lone brace, so a length above 1 means a member is already there and
        // a comma must come first.
        out_ += out_.size() > 1 ? ",\"" : "\"";
        out_ += name;
        out_ += "\":";
        out_ += value;
        return *this;
    }
    JsonObject& number(const char* name, long long v) { return raw(name, std::to_string(v)); }
    // Keeps a set number of decimals: 12.3456 with 3 gives 12.346. The value must be finite, since
    // JSON has no form for infinity or NaN.
    JsonObject& fixed(const char* name, double v, int decimals) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return raw(name, buf);
    }
    JsonObject& flag(const char* name, bool b) { return raw(name, b ? "true" : "false"); }
    // Adds the quotes but escapes nothing, so the word must hold no quote, backslash or control
    // character.
    JsonObject& word(const char* name, const char* w) { return raw(name, std::string("\"") + w + "\""); }
    std::string close() { return out_ + "}"; }

private:
    std::string out_ = "{";
};

// Taking the array by reference fixes its length, so an array of another size does not compile.
// Counts of 2, 1 and 0 give {"bomb":2,"lazer":1,"samecolor":0}.
std::string specials(const int (&counts)[Autoplay::SPECIAL_KINDS]) {
    return JsonObject()
        .number("bomb", counts[Autoplay::BOMB])
        .number("lazer", counts[Autoplay::LAZER])
        .number("samecolor", counts[Autoplay::SAME_COLOR])
        .close();
}

}  // namespace

std::string Autoplay::summaryJson(uint64_t seed, double wallSeconds) const {
    const std::vector<GameResult> all = games();
    int best = 0, highest = 0;
    double scoreSum = 0.0;
    int made[SPECIAL_KINDS] = {}, fired[SPECIAL_KINDS] = {};
    std::string list = "[";
    for (const GameResult& g : all) {
        // An unfinished game would drag the mean down with a partial score, so it stays out of
        // best, highest and mean. Its special gems still count in the sums below.
        if (g.finished) {
            best = std::max(best, g.score);
            highest = std::max(highest, g.level);
            scoreSum += g.score;
        }
        for (int k = 0; k < SPECIAL_KINDS; ++k) {
            made[k] += g.made[k];
            fired[k] += g.fired[k];
        }
        if (list.size() > 1) list += ',';
        list += JsonObject()
                    .word("mode", Trace::modeName(g.mode))
                    .number("level", g.level)
                    .number("score", g.score)
                    .number("moves", g.moves)
                    .raw("specials_made", specials(g.made))
                    .raw("specials_fired", specials(g.fired))
                    .number("reshuffles", g.reshuffles)
                    .number("levels_completed", g.levelsCompleted)
                    .number("offers", g.offers)
                    .number("videos", g.videos)
                    .number("frames", g.frames)
                    .number("ticks", g.ticks)
                    .fixed("game_s", gameSeconds(g), 3)
                    .flag("finished", g.finished)
                    .close();
    }
    list += ']';

    const int finished = static_cast<int>(results_.size());
    const double seconds = gameSeconds();
    // The check avoids dividing by zero before any time has passed. Ten levels in 1800 seconds
    // give 20 per hour.
    const double levelsPerHour = seconds > 0.0 ? levelsCompleted() * 3600.0 / seconds : 0.0;
    JsonObject o;
    o.number("seed", static_cast<long long>(seed)).word("mode", Trace::modeName(settings_.mode));
    if (settings_.frameStep > 0.0) {
        char step[32];
        // Nine significant digits, because three decimals would blur a small step: a sixtieth of a
        // second is written 0.0166666667, not 0.017.
        std::snprintf(step, sizeof step, "%.9g", settings_.frameStep);
        o.raw("frame_step", step);
    } else {
        o.raw("frame_step", "null");
    }
    // Here "finished" tells whether the whole run is done, while in a game's object it speaks of
    // that game alone. With no finished game the mean is written as 0.0.
    return o.number("frames", frames_)
        .number("ticks", ticks_)
        .fixed("game_s", seconds, 3)
        .fixed("wall_s", wallSeconds, 3)
        .number("games_wanted", settings_.games)
        .number("games_finished", finished)
        .flag("finished", done_)
        .flag("stalled", stalled_)
        .number("levels_completed", levelsCompleted())
        .fixed("levels_per_hour", levelsPerHour, 2)
        .number("best_score", best)
        .fixed("mean_score", finished > 0 ? scoreSum / finished : 0.0, 1)
        .number("highest_level", highest)
        .number("moves", moves())
        .number("failed_moves", failedMoves_)
        .number("reshuffles", reshuffles())
        .number("offers", offers())
        .number("videos", videosWatched())
        .number("video_timeouts", videoTimeouts_)
        .raw("specials_made", specials(made))
        .raw("specials_fired", specials(fired))
        .raw("games", list)
        .close();
}
