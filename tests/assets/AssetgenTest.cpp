// The asset tool itself: two runs write the same bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/support/Headless.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool into `dir` without a shell in between; its exit status.
int runAssetgen(const std::string& dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Flag 1 is O_WRONLY, and only descriptor 1 is redirected, so the tool's error output
        // still reaches the test log.
        const int devnull = ::open("/dev/null", 1);
        if (devnull >= 0) dup2(devnull, 1);
        execl(ASSETGEN_PATH, ASSETGEN_PATH, "--out", dir.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child without running the exit handlers it
        // inherited from the test process.
        _exit(127);
    }
    int status = 0;
    // A failed fork, a failed wait and a tool killed by a signal all become -1, which no exit
    // status equals, so the caller's check for 0 fails.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Keys are paths relative to `dir`, so the trees of two differently named folders can be compared
// entry by entry.
std::map<std::string, std::string> readTree(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), dir).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST(AssetgenTest, TwoRunsWriteTheSameBytes) {
    const std::string a = test::makeTempDir(), b = test::makeTempDir();
    ASSERT_EQ(runAssetgen(a), 0);
    ASSERT_EQ(runAssetgen(b), 0);
    const auto first = readTree(a), second = readTree(b);
    test::removeTree(a);
    test::removeTree(b);
    EXPECT_GE(first.size(), 30u);
    ASSERT_EQ(first.size(), second.size());
    // With equal sizes established, finding each path of the first tree in the second proves that
    // both hold the same set of files.
    for (const auto& [path, bytes] : first) {
        auto other = second.find(path);
        ASSERT_NE(other, second.end()) << path;
        EXPECT_TRUE(bytes == other->second) << path << " differs between runs";
        EXPECT_EQ(path.find(".part"), std::string::npos) << "a temporary file was left: " << path;
    }
}

TEST(AssetgenTest, RefusesToRunWithoutAnOutputFolder) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", 1);
        if (devnull >= 0) dup2(devnull, 2);
        execl(ASSETGEN_PATH, ASSETGEN_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // The tool's own refusal must be told from a failed exec, which would give 127.
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
