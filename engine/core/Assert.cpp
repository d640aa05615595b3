#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace eng {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    logError("assertion failed: %s (%s) at %s:%d", message, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
