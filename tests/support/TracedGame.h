// The built game as a process of its own, followed through its trace
// (--trace) the way an outside tool follows it: the test sleeps until the
// trace's folder changes or the game ends, and takes the lines as they come.
// It never guesses how long anything takes: a wait ends on the line it waits
// for, on the game's end, or after a patience that only bounds a failure,
// which then says what was awaited and what the trace said last.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TraceFollower.h"

extern char** environ;

namespace test {

// This process's whole environment, with `set` put in (NAME=value, replacing
// a value the name had) and `fallback` added where the name has none.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& set,
                                                const std::vector<std::string>& fallback = {}) {
    const auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
    std::set<std::string> named;
    for (const std::string& e : set) named.insert(nameOf(e));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!named.count(nameOf(*e))) env.emplace_back(*e);
    env.insert(env.end(), set.begin(), set.end());
    for (const std::string& e : fallback)
        if (!std::getenv(nameOf(e).c_str())) env.push_back(e);
    return env;
}

// Starts `args[0]` (found on the PATH) with `args` and `files`; the
// environment is this process's, or `env` when given. 0, or an errno.
inline int spawnProcess(pid_t& pid, std::vector<std::string> args, const posix_spawn_file_actions_t* files,
                        std::vector<std::string> env = {}) {
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    return posix_spawnp(&pid, argv[0], files, nullptr, argv.data(), env.empty() ? environ : envp.data());
}

// Ends a child: asks with `signal` first, then insists. Its exit status, or
// -1 when it did not exit by itself.
inline int endProcess(pid_t pid, int signal) {
    if (pid <= 0) return -1;
    kill(pid, signal);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TracedGame {
public:
    TracedGame() = default;
    TracedGame(const TracedGame&) = delete;
    TracedGame& operator=(const TracedGame&) = delete;
    ~TracedGame() { end(SIGTERM); }

    // Starts the game at `program` with `args` and `--trace DIR/trace.jsonl`
    // in the environment `env`, its stdout in DIR/game.out and its log in
    // DIR/game.log. False (and a failure) when it does not start.
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, const std::string& dir) {
        dir_ = dir;
        trace_ = TraceFollower(dir + "trace.jsonl");
        // The folder's changes wake the test: the trace is made in it and grows.
        watch_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        EXPECT_GE(watch_, 0) << std::strerror(errno);
        if (watch_ < 0 ||
            inotify_add_watch(watch_, dir.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE) < 0) {
            ADD_FAILURE() << "cannot watch " << dir << ": " << std::strerror(errno);
            return false;
        }
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--trace", dir + "trace.jsonl"});
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, (dir + "game.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, (dir + "game.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const int rc = spawnProcess(pid_, argv, &files, env);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) {
            ADD_FAILURE() << program << " does not start: " << std::strerror(rc);
            pid_ = -1;
            return false;
        }
        // Its end wakes the test too.
        gameEnd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        return true;
    }

    // Takes lines of the trace, waiting for the game to write more, until
    // one passes `match` (the lines before it are passed over). Fails, saying
    // what it waited for and what the trace said last, when the game ends or
    // stays silent on it for `patience` seconds.
    bool await(const std::string& what, const std::function<bool(const TraceLine&)>& match, TraceLine& found,
               double patience) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience);
        for (;;) {
            trace_.look();
            while (trace_.waiting()) {
                TraceLine l = trace_.take();
                if (match(l)) {
                    found = std::move(l);
                    return true;
                }
            }
            const bool running = runs();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (!running || left.count() <= 0) {
                ADD_FAILURE() << "waited for " << what << " in the game's trace, but "
                              << (running ? "it said nothing of it in " +
                                                std::to_string(static_cast<int>(patience)) + " s"
                                          : "the game ended (" + exitStatus_ + ")")
                              << "; its last lines:\n"
                              << trace_.lastRead();
                return false;
            }
            // Asleep until the trace's folder changes or the game ends; a
            // quarter of a second at most where the game's end cannot be
            // watched.
            pollfd fds[2] = {{watch_, POLLIN, 0}, {gameEnd_, POLLIN, 0}};
            const int wait =
                static_cast<int>(gameEnd_ >= 0 ? left.count() : std::min<long long>(left.count(), 250));
            poll(fds, gameEnd_ >= 0 ? 2 : 1, wait);
            char drain[4096];
            while (read(watch_, drain, sizeof drain) > 0) {
            }
        }
    }
    bool awaitKind(const std::string& kind, TraceLine& found, double patience,
                   const std::function<bool(const TraceLine&)>& match = nullptr) {
        return await(
            "a \"" + kind + "\" line",
            [&](const TraceLine& l) { return l.kind() == kind && (!match || match(l)); }, found, patience);
    }
    // The trace says `front` is in front and ready for a touch.
    bool awaitFront(const std::string& front, double patience) {
        TraceLine l;
        return await(
            "\"" + front + "\" in front",
            [&](const TraceLine& s) { return s.kind() == "screen" && s.str("front") == front; }, l, patience);
    }

    // The game is still running; once it has ended, exitStatus() says how.
    bool runs() {
        if (pid_ <= 0) return false;
        if (!exitStatus_.empty()) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        exitStatus_ = WIFEXITED(status)     ? "exit status " + std::to_string(WEXITSTATUS(status))
                      : WIFSIGNALED(status) ? std::string("signal ") + strsignal(WTERMSIG(status))
                                            : "an unknown end";
        return false;
    }
    const std::string& exitStatus() const { return exitStatus_; }

    // Asks the game to end with `signal` (SIGTERM: as a closed window does,
    // the game saves and ends), then insists; the watches close.
    void end(int signal) {
        if (runs()) {
            const int status = endProcess(pid_, signal);
            exitStatus_ = status >= 0 ? "exit status " + std::to_string(status) : "killed";
        }
        if (gameEnd_ >= 0) close(gameEnd_);
        if (watch_ >= 0) close(watch_);
        gameEnd_ = watch_ = -1;
    }

    pid_t pid() const { return pid_; }
    TraceFollower& trace() { return trace_; }
    std::string log() const { return readText(dir_ + "game.log"); }
    std::string out() const { return readText(dir_ + "game.out"); }

private:
    std::string dir_;
    pid_t pid_ = -1;
    int watch_ = -1, gameEnd_ = -1;
    std::string exitStatus_;
    TraceFollower trace_;
};

}  // namespace test
