#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    // Straight to stderr, not through the log: a test's log sink may be
    // swallowing lines, and this one must be seen.
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", message, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
