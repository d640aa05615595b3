// The built game as a child process, as a player's shell or a script starts
// it: its own arguments, environment and working folder, its output read as
// it comes, so that a test waits on the game's own word (a line of its log)
// before it acts, and then on its exit.
//
//   test::GameProcess game;
//   ASSERT_TRUE(game.start({"--headless", "--data-dir", dir}));
//   ASSERT_TRUE(game.waitFor("-> MenuScreen")) << game.err;
//   game.signal(SIGTERM);
//   EXPECT_EQ(game.wait(), 0);
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test {

class GameProcess {
public:
    // Variables set (a value) or removed (nullopt) for the child; the rest
    // of this process's environment goes with it.
    using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

    GameProcess() = default;
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Starts `program` (the built game unless given) with `args`, in `cwd`
    // when given. SDL's drivers are dummy unless `env` says otherwise.
    bool start(const std::vector<std::string>& args, const Env& env = {}, const std::string& cwd = "",
               const std::string& program = "");
    // Reads the output until `part` shows in stderr (or stdout), the child
    // ends, or `seconds` pass; whether it showed.
    bool waitFor(const std::string& part, double seconds = 60.0);
    void signal(int sig) const;
    // Stops reading: the read ends of both pipes close, as when the reader
    // of a piped log goes away.
    void closeOutput();
    // Reads the rest and waits for the exit (killing the child after
    // `seconds`); the exit status, or -1 when a signal ended it.
    int wait(double seconds = 60.0);

    pid_t pid = -1;
    std::string out, err;
    int termSignal = 0;  // the signal that ended it, or 0
    bool killedForHanging = false;

private:
    // One look at the pipes, for up to `ms`; false once both are closed.
    bool pump(int ms);
    int outFd_ = -1, errFd_ = -1;
    bool reaped_ = false;
};

// Runs the game to its end; shorthand for start + wait.
struct GameRun {
    int status = -1;
    std::string out, err;
};
GameRun runToEnd(const std::vector<std::string>& args, const GameProcess::Env& env = {},
                 const std::string& cwd = "");

}  // namespace test
