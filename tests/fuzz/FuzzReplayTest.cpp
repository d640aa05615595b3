// Every fuzz target over its committed corpus, in the normal build: the
// inputs that once mattered (and the seeds) keep being checked on every run
// of the suite, no clang needed. A broken promise aborts this test with the
// promise and the input named on the line before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"

namespace {

TEST(FuzzReplay, EveryTargetRunsItsWholeCorpus) {
    ASSERT_FALSE(fuzz::targets().empty());
    for (const fuzz::Target& target : fuzz::targets()) {
        SCOPED_TRACE(target.name);
        const std::filesystem::path folder = std::filesystem::path(ZAFIREL_FUZZ_CORPUS_DIR) / target.name;
        std::vector<std::filesystem::path> inputs;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
        ASSERT_FALSE(inputs.empty()) << "no corpus in " << folder;
        for (const auto& input : inputs) {
            std::ifstream in(input, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            std::fprintf(stderr, "fuzz replay: %s %s\n", target.name, input.filename().c_str());
            std::fflush(stderr);
            EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0) << input;
        }
    }
}

}  // namespace
