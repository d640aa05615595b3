// The engine's HTTP client in a page, for the web suite: a program of its
// own, served by the suite's server (web/tests/http_server.py) beside that
// server's replies (quick, missing, silent, trickling, endless, large, held
// until released). It runs its cases one after another on the page's frames,
// the completions coming as the game's do (in a frame's task phase), and
// writes each case's outcome as one JSON line on the console:
//   {"probe":"<case>", ...}   and at the end   {"probe":"done"}
// The suite holds what each must be (web/tests/page_suite.py).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/HttpClient.h"

namespace {

using eng::HttpClient;
using eng::HttpResponse;

// clang-format off
// The server's gate for held replies opens; not through the client, whose
// turns may all be taken by the held ones.
EM_JS(void, js_open_gate, (const char* gateText), {
    fetch("/release?gate=" + UTF8ToString(gateText));
});

EM_JS(char*, js_origin, (), {
    var n = lengthBytesUTF8(location.origin) + 1;
    var out = _malloc(n);
    stringToUTF8(location.origin, out, n);
    return out;
});
// clang-format on

struct Outcome {
    std::string url;
    int calls = 0;
    HttpResponse response;
    double ms = 0.0;  // from the request to its completion
};

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + '"';
}

std::string describe(const Outcome& o) {
    const std::string body(o.response.body.begin(), o.response.body.end());
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.0f", o.ms);
    return "{\"url\":" + quoted(o.url) + ",\"calls\":" + std::to_string(o.calls) +
           ",\"succeeded\":" + (o.response.succeeded ? "true" : "false") +
           ",\"status\":" + std::to_string(o.response.status) + ",\"error\":" + quoted(o.response.error) +
           ",\"size\":" + std::to_string(body.size()) + ",\"body\":" + quoted(body.substr(0, 40)) +
           ",\"ms\":" + ms + "}";
}

// A case: what it sends, when it is over, and what it writes down.
struct Case {
    std::string name;
    std::function<void()> start;
    std::function<bool()> over;
    std::string extra;  // more fields for its line, set while it runs
    std::vector<std::shared_ptr<Outcome>> outcomes;
};

std::vector<Case> g_cases;
size_t g_current = 0;
bool g_started = false;

// The server's own address: the page's origin.
const std::string& origin() {
    static const std::string text = [] {
        char* o = js_origin();
        std::string s = o;
        std::free(o);
        return s;
    }();
    return text;
}

// Sends `path` on the page's origin (or an address as it is).
std::shared_ptr<Outcome> send(Case& c, const std::string& path) {
    auto out = std::make_shared<Outcome>();
    out->url = path;
    const double began = emscripten_get_now();
    c.outcomes.push_back(out);
    HttpClient::instance().get(path[0] == '/' ? origin() + path : path, [out, began](const HttpResponse& r) {
        ++out->calls;
        out->response = r;
        out->ms = emscripten_get_now() - began;
    });
    return out;
}

bool allCalled(const Case& c) {
    for (const auto& o : c.outcomes)
        if (o->calls == 0) return false;
    return true;
}

void addCase(const std::string& name, std::function<void(Case&)> start,
             std::function<bool(Case&)> over = allCalled) {
    Case c;
    c.name = name;
    const size_t index = g_cases.size();
    c.start = [index, start] { start(g_cases[index]); };
    c.over = [index, over] { return over(g_cases[index]); };
    g_cases.push_back(std::move(c));
}

void report(const Case& c) {
    std::string line = "{\"probe\":" + quoted(c.name) + c.extra + ",\"outcomes\":[";
    for (size_t i = 0; i < c.outcomes.size(); ++i) line += (i ? "," : "") + describe(*c.outcomes[i]);
    line += "]}";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void defaults() {
    HttpClient::instance().setTimeouts(HttpClient::DEFAULT_CONNECT_MS, HttpClient::DEFAULT_READ_MS,
                                       HttpClient::DEFAULT_TOTAL_MS);
    HttpClient::instance().setMaxBodyBytes(16u * 1024u * 1024u);
}

void cases() {
    addCase("replies", [](Case& c) {
        defaults();
        for (const char* path : {"/ok", "/empty", "/missing", "/broken", "/redirect", "/hops/25", "/to-file",
                                 "file:///etc/passwd"})
            send(c, path);
    });
    addCase("silence before the reply", [](Case& c) {
        HttpClient::instance().setTimeouts(500, 300);
        send(c, "/stall-headers");
    });
    addCase("silence in the body", [](Case& c) {
        HttpClient::instance().setTimeouts(5000, 300);
        send(c, "/stall-body");
    });
    addCase("slow but steady", [](Case& c) {
        HttpClient::instance().setTimeouts(2000, 400);
        send(c, "/trickle");
    });
    addCase("a reply that never ends", [](Case& c) {
        HttpClient::instance().setTimeouts(2000, 400, 1000);
        send(c, "/endless");
    });
    addCase("the body's cap", [](Case& c) {
        defaults();
        HttpClient::instance().setMaxBodyBytes(1000);
        for (const char* path : {"/bytes?n=1000", "/bytes?n=1001", "/bytes?n=5000&chunked=1"}) send(c, path);
    });
    // A held reply holds up no other request: the quick one comes back while
    // the held one waits; then its gate opens.
    addCase(
        "a slow reply holds up none",
        [](Case& c) {
            defaults();
            send(c, "/held?gate=one");
            send(c, "/ok");
        },
        [](Case& c) {
            const Outcome& held = *c.outcomes[0];
            const Outcome& quick = *c.outcomes[1];
            if (quick.calls > 0 && c.extra.empty()) {
                c.extra = std::string(",\"held_called_first\":") + (held.calls > 0 ? "true" : "false");
                js_open_gate("one");
            }
            return allCalled(c);
        });
    // More than run at once: the rest wait their turn and go when one ends.
    addCase("more than run at once", [](Case& c) {
        defaults();
        for (size_t i = 0; i <= HttpClient::MAX_AT_ONCE; ++i) send(c, "/held?gate=turns");
        c.extra = ",\"running\":" + std::to_string(HttpClient::instance().runningCount()) +
                  ",\"at_once\":" + std::to_string(HttpClient::MAX_AT_ONCE);
        js_open_gate("turns");
    });
    // Shut down while every turn is taken: each hears back at once, as
    // cancelled, and the client works again afterwards.
    addCase(
        "shutdown while held",
        [](Case& c) {
            defaults();
            for (size_t i = 0; i <= HttpClient::MAX_AT_ONCE; ++i) send(c, "/held?gate=shutdown");
            HttpClient::instance().shutdown();
            c.extra = ",\"running_after\":" + std::to_string(HttpClient::instance().runningCount());
        },
        [](Case& c) {
            if (!allCalled(c)) return false;
            if (c.outcomes.size() == HttpClient::MAX_AT_ONCE + 1) {
                js_open_gate("shutdown");
                send(c, "/ok");
            }
            return allCalled(c);
        });
}

void frame() {
    eng::Engine::instance().stepFrame(1.f / 60.f);
    if (g_current >= g_cases.size()) return;
    Case& c = g_cases[g_current];
    if (!g_started) {
        g_started = true;
        c.start();
        return;
    }
    if (!c.over()) return;
    report(c);
    ++g_current;
    g_started = false;
    if (g_current == g_cases.size()) {
        std::printf("{\"probe\":\"done\"}\n");
        std::fflush(stdout);
    }
}

}  // namespace

int main() {
    cases();
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
