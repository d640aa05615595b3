// One fuzz target is one function over bytes, declared with
// ZAFIREL_FUZZ_TARGET(name, function) in a file of its own, with its seed
// corpus in tests/fuzz/corpus/<name>/. It is built two ways:
// - with libFuzzer (the ZAFIREL_FUZZ build tree, clang, see run-fuzzers.sh),
//   where the file becomes the fuzzer fuzz_<name> and the macro its
//   LLVMFuzzerTestOneInput;
// - in the normal build, where the macro registers the function and the
//   replay test runs every registered target over its committed corpus.
// A target checks its promises with FUZZ_REQUIRE, which aborts with the
// promise and where it is, so that libFuzzer keeps the input that broke it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

using TargetFunction = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // also the corpus folder's name
    TargetFunction run;
};

// Every target linked into the replay test.
std::vector<Target>& targets();

struct Registration {
    Registration(const char* name, TargetFunction run) { targets().push_back(Target{name, run}); }
};

[[noreturn]] void broken(const char* promise, const char* file, int line);

}  // namespace fuzz

#define FUZZ_REQUIRE(promise)                                       \
    do {                                                            \
        if (!(promise)) fuzz::broken(#promise, __FILE__, __LINE__); \
    } while (false)

#ifdef ZAFIREL_LIBFUZZER
#define ZAFIREL_FUZZ_TARGET(name, function) \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return function(data, size); }
#else
#define ZAFIREL_FUZZ_TARGET(name, function) \
    static const fuzz::Registration function##Registration(name, function);
#endif
