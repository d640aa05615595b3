// An X server of a test's own (Xvfb on the first free display), so that a
// test can look at what the game shows on it and can kill it under the game.
//
//   test::XServer x;
//   ASSERT_TRUE(x.start()) << "Xvfb does not start";
//   game.start(args, {{"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"}});
#pragma once

#include <sys/types.h>

#include <string>

namespace test {

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb and waits until it takes connections; false when it cannot.
    bool start();
    // ":<n>"; empty before start.
    const std::string& display() const { return display_; }
    // Kills the server at once (the game's connection breaks) and reaps it.
    void kill();
    // The top-level window whose title is `title` ("" when none is mapped),
    // and a key press and release of Return sent to it.
    std::string windowTitled(const std::string& title) const;
    bool pressReturn(const std::string& window) const;

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace test
