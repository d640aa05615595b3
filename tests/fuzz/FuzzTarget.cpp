/*
 * Holds the list of registered targets and turns a broken promise into an abort.
 */
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

std::vector<Target>& targets() {
    // Built on first call, so static registrations may run in any order.
    static std::vector<Target> all;
    return all;
}

void broken(const char* promise, const char* file, int line) {
    std::fprintf(stderr, "fuzz: broken promise %s at %s:%d\n", promise, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
