// Misuse checks: a broken contract of our own code (a wrong index, a call in
// the wrong state) is a bug, not an input to recover from. ENG_ASSERT logs the
// message with the condition and where it failed, then aborts. It is on in
// every build, the player's included: the checks are cheap and a clear stop
// beats a game that goes on with a corrupt board. Input from outside (files,
// the network, the platform) is never checked with it: that is a value and a
// log line.
#pragma once

namespace eng {
[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace eng

#define ENG_ASSERT(condition, message)                                                \
    do {                                                                              \
        if (!(condition)) eng::assertFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)
