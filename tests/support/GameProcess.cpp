/*
 * Spawns a program with its stdout and stderr on two pipes and gathers what it writes into out and
 * err. A successful start() leaves the read ends in outFd_ and errFd_, and pump() moves bytes from
 * them into the two strings. waitFor() and wait() are loops around pump() with a deadline, so
 * output is collected while one of them runs. wait() also reaps the child, and reaped_ then keeps
 * signal() and the destructor off its pid.
 */
#include "tests/support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>

extern char** environ;

namespace test {

namespace {

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point after(double seconds) {
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

// Later writes to the map win: this process's variables, then the dummy drivers, then the caller's
// changes. An SDL_VIDEODRIVER of nullopt thus removes even the dummy.
std::vector<std::string> childEnvironment(const GameProcess::Env& changes) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
    vars["SDL_VIDEODRIVER"] = "dummy";
    vars["SDL_AUDIODRIVER"] = "dummy";
    for (const auto& [name, value] : changes) {
        if (value)
            vars[name] = *value;
        else
            vars.erase(name);
    }
    std::vector<std::string> env;
    for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
    return env;
}

}  // namespace

GameProcess::~GameProcess() {
    if (pid > 0 && !reaped_) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    closeOutput();
}

bool GameProcess::start(const std::vector<std::string>& args, const Env& env, const std::string& cwd,
                        const std::string& program) {
    const std::string exe = program.empty() ? std::string(ZAFIREL_EXE) : program;
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers lead into argv's own strings, so argv must not change until the spawn is
    // done.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> envStrings = childEnvironment(env);
    std::vector<char*> cenv;
    for (std::string& e : envStrings) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the pipes' original descriptors out of the child; the copies that dup2
    // makes on 1 and 2 stay open.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return false;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    if (spawned != 0) {
        // A failed posix_spawn leaves pid unspecified; -1 makes signal(), wait() and the
        // destructor leave it alone.
        pid = -1;
        closeOutput();
        return false;
    }
    return true;
}

bool GameProcess::pump(int ms) {
    // poll skips a negative descriptor, so a pipe already closed can keep its place here.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) return false;
    if (::poll(fds, 2, ms) < 0) return true;
    for (int i = 0; i < 2; ++i) {
        // A hangup can come without POLLIN; the read then returns 0 and the pipe is closed below.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[8192];
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n <= 0) {
            ::close(fds[i].fd);
            (i == 0 ? outFd_ : errFd_) = -1;
            continue;
        }
        (i == 0 ? out : err).append(buf, static_cast<size_t>(n));
    }
    return outFd_ >= 0 || errFd_ >= 0;
}

bool GameProcess::waitFor(const std::string& part, double seconds) {
    const auto deadline = after(seconds);
    for (;;) {
        // Searches all the output so far, so text that came before the call, or split over two
        // reads, is found too.
        if (err.find(part) != std::string::npos || out.find(part) != std::string::npos) return true;
        if (SteadyClock::now() >= deadline || !pump(50)) break;
    }
    return err.find(part) != std::string::npos || out.find(part) != std::string::npos;
}

void GameProcess::signal(int sig) const {
    if (pid > 0 && !reaped_) ::kill(pid, sig);
}

void GameProcess::closeOutput() {
    if (outFd_ >= 0) ::close(outFd_);
    if (errFd_ >= 0) ::close(errFd_);
    outFd_ = errFd_ = -1;
}

int GameProcess::wait(double seconds) {
    if (pid <= 0) return -1;
    const auto deadline = after(seconds);
    int raw = 0;
    for (;;) {
        // Reading goes on while waiting, since a child blocked on a full pipe would not exit.
        pump(50);
        const pid_t got = ::waitpid(pid, &raw, WNOHANG);
        if (got == pid) break;
        if (SteadyClock::now() >= deadline) {
            // Hung: the test fails on the status and says so.
            killedForHanging = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            break;
        }
    }
    reaped_ = true;
    // What is left in the pipes; a child of the game may still hold them.
    for (const auto until = after(2.0); SteadyClock::now() < until && pump(10);) {
    }
    // An exit with 3 gives termSignal 0 and returns 3; death by SIGTERM gives termSignal 15 and
    // returns -1.
    termSignal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A failed start returns the defaults: status -1 and both texts empty.
GameRun runToEnd(const std::vector<std::string>& args, const GameProcess::Env& env, const std::string& cwd) {
    GameProcess game;
    GameRun run;
    if (!game.start(args, env, cwd)) return run;
    run.status = game.wait();
    run.out = game.out;
    run.err = game.err;
    return run;
}

}  // namespace test
