// A game's trace (--trace FILE) read the way another process follows it
// while the game writes it: whole lines only (a line still being written
// waits for its end), each one a JSON object; the lines not yet taken wait
// in order. Shared by the tests of the trace itself and the end-to-end test.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <deque>
#include <string>
#include <utility>

#include "tests/support/Headless.h"

namespace test {

// One line of a trace.
struct TraceLine {
    std::string text;
    rapidjson::Document doc;

    std::string kind() const { return str("kind"); }
    std::string str(const char* key) const {
        return doc.HasMember(key) && doc[key].IsString() ? doc[key].GetString() : "";
    }
    long long num(const char* key) const {
        return doc.HasMember(key) && doc[key].IsInt64() ? doc[key].GetInt64() : -1;
    }
    // A cell written [x, y]; {-1, -1} when the line has none.
    std::array<int, 2> cell(const char* key) const {
        if (!doc.HasMember(key) || !doc[key].IsArray() || doc[key].Size() != 2) return {-1, -1};
        return {doc[key][0].GetInt(), doc[key][1].GetInt()};
    }
};

class TraceFollower {
public:
    explicit TraceFollower(std::string path = "") : path_(std::move(path)) {}

    // What the file has gained since the last look joins the lines waiting.
    // A line that is no JSON object with a "kind" fails the test and is
    // passed over.
    void look() {
        const std::string text = readText(path_);
        size_t at = read_;
        for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            TraceLine l;
            l.text = text.substr(at, end - at);
            l.doc.Parse(l.text.c_str());
            const bool ok = !l.doc.HasParseError() && l.doc.IsObject() && !l.kind().empty();
            EXPECT_TRUE(ok) << "not a line of the trace: " << l.text;
            if (!ok) continue;
            readLines_.push_back(l.text.substr(0, 160));
            if (readLines_.size() > 8) readLines_.pop_front();
            waiting_.push_back(std::move(l));
        }
        read_ = at;
    }

    bool waiting() const { return !waiting_.empty(); }
    // The first line waiting, taken.
    TraceLine take() {
        TraceLine l = std::move(waiting_.front());
        waiting_.pop_front();
        return l;
    }
    // The lines waiting, in order, left where they are.
    const std::deque<TraceLine>& lines() const { return waiting_; }
    // The last lines read (cut at 160 characters), one a line, for a
    // failure's message.
    std::string lastRead() const {
        std::string out;
        for (const std::string& s : readLines_) out += "  " + s + "\n";
        return out.empty() ? "  (none)\n" : out;
    }

private:
    std::string path_;
    size_t read_ = 0;
    std::deque<TraceLine> waiting_;
    std::deque<std::string> readLines_;
};

}  // namespace test
