// Answers from the platform reach the game here: on the main (frame) thread,
// and never inside the call that asked for them, so a screen that asks for
// an advertisement is never re-entered by its answer.
#pragma once

#include <functional>

class MainThread {
public:
    // Runs `fn` on the main thread on a frame after the current one. Safe to
    // call from any thread; tasks run in the order they were posted.
    static void onLaterFrame(std::function<void()> fn);
};
