// promo-server: the maker's promotion service on the loopback interface, for
// tests and local demos.
//
//   promo-server --root DIR [--port N] [--bind 127.0.0.1]
//
// --port 0 (the default) takes a free port. The first line on stdout is
// "listening on http://127.0.0.1:PORT"; then one line per request. SIGINT or
// SIGTERM stops it cleanly.
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/promo-server/PromoService.h"

namespace {

int usage(const char* why) {
    if (why) fprintf(stderr, "promo-server: %s\n", why);
    fprintf(why ? stderr : stdout, "usage: promo-server --root DIR [--port N] [--bind 127.0.0.1]\n");
    return why ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    std::string bind = "127.0.0.1";
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            return usage(nullptr);
        } else if (arg == "--root" && hasValue) {
            root = argv[++i];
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
    if (root.empty()) return usage("--root is required");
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
    promo::PromoService service(root);
    if (!service.install(server)) {
        fprintf(stderr, "promo-server: cannot serve %s\n", root.c_str());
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
