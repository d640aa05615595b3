// The headless harness: every test of game logic runs in a clean engine with
// the NullRenderer, a driven clock, a seeded random generator and the
// generated resources, a fresh ad scheduler with no Java side behind it, and
// steps frames of a fixed 0.02 s.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

constexpr float STEP = 0.02f;

// Resets the engine and installs a running empty scene; points the resource
// root at the build's Resources/ and the writable folder at a fresh temporary
// directory (removed afterwards).
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps n frames of `dt`.
    void step(int n = 1, float dt = STEP);
    // Steps until pred() is true or maxFrames have run; returns pred().
    template <class Pred>
    bool stepUntil(Pred pred, int maxFrames = 100000, float dt = STEP) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            step(1, dt);
        }
        return pred();
    }
    // The temporary writable folder, ending in '/'.
    const std::string& dataDir() const { return dataDir_; }

    std::string dataDir_;
};

// Removes a directory tree (tests' temporary folders).
void removeTree(const std::string& dir);
// A fresh temporary directory ending in '/'.
std::string makeTempDir();
// A whole file as text ("" when it cannot be read), and a file made of `text`.
std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
// The names in `dir` that are temporary files of a save (none is left once
// a save has ended, whether it worked or not).
std::vector<std::string> temporaryFilesIn(const std::string& dir);

}  // namespace test
