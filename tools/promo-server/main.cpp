// promo-server: the maker's promotion service on the loopback interface, for
// tests and local demos.
//
//   promo-server [--root DIR] [--page DIR] [--port N] [--bind 127.0.0.1]
//
// The root defaults to promo/ beside the executable, where the build puts the
// pictures assetgen-promo draws. The port defaults to 7982, the game's
// default service port; --port 0 takes a free one. The first line on stdout
// is "listening on http://127.0.0.1:PORT"; then one line per request. SIGINT
// or SIGTERM stops it cleanly. --page serves a web page's folder at "/"
// beside the service (the game's web build: ./run.sh --web).
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/promo-server/PromoService.h"

namespace {

constexpr long DEFAULT_PORT = 7982;

int usage(const char* why) {
    if (why) fprintf(stderr, "promo-server: %s\n", why);
    fprintf(why ? stderr : stdout,
            "usage: promo-server [--root DIR] [--page DIR] [--port N] [--bind 127.0.0.1]\n"
            "Serves the promotion service's replies and the pictures under DIR\n"
            "(default: promo/ beside this program) on port N (default %ld; 0 takes a free one),\n"
            "and with --page the web page in that folder at / (index.html).\n",
            DEFAULT_PORT);
    return why ? 2 : 0;
}

// promo/ in the folder of this program, or "" when it cannot be found.
std::string rootBesideExecutable() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    buf[n] = '\0';
    const std::string exe(buf);
    return exe.substr(0, exe.rfind('/') + 1) + "promo/";
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    std::string page;
    std::string bind = "127.0.0.1";
    long port = DEFAULT_PORT;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            return usage(nullptr);
        } else if (arg == "--root" && hasValue) {
            root = argv[++i];
        } else if (arg == "--page" && hasValue) {
            page = argv[++i];
        } else if (arg == "--port" && hasValue) {
            char* end = nullptr;
            port = strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || port < 0 || port > 65535) return usage("bad --port");
        } else if (arg == "--bind" && hasValue) {
            bind = argv[++i];
        } else {
            return usage(("unknown or incomplete option " + arg).c_str());
        }
    }
    if (root.empty()) root = rootBesideExecutable();
    if (root.empty()) return usage("no --root given and this program's folder cannot be found");
    // A stand-in service has no business on a real network.
    if (bind != "127.0.0.1") return usage("--bind accepts only 127.0.0.1");

    // Stop signals are taken by a thread of their own, where stopping the
    // server is safe (a signal handler could not do it).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    promo::PromoService service(root, page);
    if (!service.install(server)) {
        fprintf(stderr, "promo-server: cannot serve %s%s%s\n", root.c_str(), page.empty() ? "" : " and ",
                page.c_str());
        return 1;
    }
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        printf("%s %s -> %d\n", req.method.c_str(), req.target.c_str(), res.status);
        fflush(stdout);
    });

    const int bound = port == 0
                          ? server.bind_to_any_port(bind)
                          : (server.bind_to_port(bind, static_cast<int>(port)) ? static_cast<int>(port) : -1);
    if (bound <= 0) {
        fprintf(stderr, "promo-server: cannot listen on %s:%ld\n", bind.c_str(), port);
        return 1;
    }
    service.setBaseUrl("http://" + bind + ":" + std::to_string(bound));
    printf("listening on %s\n", service.baseUrl().c_str());
    fflush(stdout);

    std::thread stopper([&server, stopSignals] {
        int got = 0;
        sigwait(&stopSignals, &got);
        server.stop();
    });
    const bool ok = server.listen_after_bind();
    // Wake the stopper if the server ended by itself.
    if (!ok) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ok ? 0 : 1;
}
