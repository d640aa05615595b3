// HTTP GET in the browser: the page's own fetch(), no worker thread, no
// libcurl, on the desktop client's terms (HttpClient.h): every request goes
// out at once (up to MAX_AT_ONCE; more wait their turn in order), so that a
// slow reply never holds up another; each reply has an overall deadline, a
// limit on its silences and a cap on its body, checked as it arrives; and
// completions run on the frame thread in a frame's task phase.
//
// What the browser does its own way: it keeps to the web's schemes and
// follows redirects itself (up to its own limit of 20, where the desktop
// stops at 5); it may hold requests to one server back by its own limit of
// connections (six over HTTP/1.1), inside their deadline; it sends its own
// User-Agent. And a page cannot see a connection made apart from the reply
// that comes over it: until the reply's headers arrive a request may take the
// connect time-out and the read time-out together; from then on no gap
// between two parts of the body may be longer than the read time-out.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"

namespace eng {

namespace {

// A request and the terms it is sent with.
struct Transfer {
    std::string url;
    HttpClient::Callback done;
    long headersMs = 0;  // until the reply's headers: connect and read time-outs together
    long readMs = 0;
    long totalMs = 0;
    size_t cap = 0;
};

struct Transfers {
    std::deque<Transfer> waiting;
    std::map<int, Transfer> running;  // by the id the page's script answers with
    int nextId = 0;
};
Transfers& requests() {
    static Transfers all;
    return all;
}

void deliver(HttpClient::Callback done, HttpResponse response) {
    if (!done) return;
    Engine::instance().performInMainThread(
        [done = std::move(done), response = std::move(response)]() { done(response); });
}

HttpResponse failure(const std::string& why) {
    HttpResponse r;
    r.error = why;
    return r;
}

// clang-format off
// Starts request `id`; the script answers through zafirel_http_done, once,
// whatever happens (the memory it hands over is the program's to free). A
// timer for the whole reply, one for each silence; over the cap (said ahead
// by the reply's length, or counted as it comes) the transfer is aborted.
EM_JS(void, js_http_get, (int id, const char* urlText, double headersMs, double readMs, double totalMs,
                          double cap), {
    var url = UTF8ToString(urlText);
    var calls = Module.zafirelHttp || (Module.zafirelHttp = {});
    var controller = new AbortController();
    var why = "";
    var status = 0;
    var silence = 0;
    var ended = false;
    var stop = function(reason) {
        if (!why) why = reason;
        controller.abort();
    };
    var quiet = function(ms, reason) {
        clearTimeout(silence);
        silence = setTimeout(function() { stop(reason); }, ms);
    };
    var overall = setTimeout(function() {
        stop("overall time-out: the reply took more than " + totalMs + " ms");
    }, totalMs);
    var end = function(bytes) {
        if (ended) return;
        ended = true;
        clearTimeout(silence);
        clearTimeout(overall);
        delete calls[id];
        var data = 0;
        var size = 0;
        if (bytes && !why) {
            size = bytes.length;
            data = _malloc(Math.max(size, 1));
            HEAPU8.set(bytes, data);
        }
        var n = lengthBytesUTF8(why) + 1;
        var text = _malloc(n);
        stringToUTF8(why, text, n);
        _zafirel_http_done(id, status, data, size, text);
    };
    calls[id] = stop;
    quiet(headersMs, "time-out: no reply within " + headersMs + " ms");
    fetch(url, {signal: controller.signal, credentials: "omit"}).then(function(response) {
        status = response.status;
        var said = Number(response.headers.get("Content-Length"));
        if (said > cap) {
            stop("body larger than " + cap + " bytes");
            end(null);
            return;
        }
        if (!response.body) {
            end(new Uint8Array(0));
            return;
        }
        quiet(readMs, "read time-out: no data for " + readMs + " ms");
        var reader = response.body.getReader();
        var parts = [];
        var size = 0;
        var pump = function() {
            return reader.read().then(function(part) {
                if (part.done) {
                    var all = new Uint8Array(size);
                    var at = 0;
                    parts.forEach(function(p) { all.set(p, at); at += p.length; });
                    end(all);
                    return;
                }
                size += part.value.length;
                if (size > cap) {
                    stop("body larger than " + cap + " bytes");
                    end(null);
                    return;
                }
                parts.push(part.value);
                quiet(readMs, "read time-out: no data for " + readMs + " ms");
                return pump();
            });
        };
        return pump();
    }).catch(function(e) {
        // The network, the address, a redirect off the web, or one of the
        // limits above (which said why first).
        if (!why) why = "no reply (" + (e && e.message ? e.message : e) + ")";
        end(null);
    });
});

EM_JS(void, js_http_abort, (int id, const char* whyText), {
    var calls = Module.zafirelHttp;
    if (calls && calls[id]) calls[id](UTF8ToString(whyText));
});
// clang-format on

// Sends what waits while fewer than MAX_AT_ONCE run, in order.
void sendWaiting() {
    Transfers& all = requests();
    while (!all.waiting.empty() && all.running.size() < HttpClient::MAX_AT_ONCE) {
        Transfer request = std::move(all.waiting.front());
        all.waiting.pop_front();
        const int id = ++all.nextId;
        const Transfer& sent = all.running.emplace(id, std::move(request)).first->second;
        js_http_get(id, sent.url.c_str(), static_cast<double>(sent.headersMs),
                    static_cast<double>(sent.readMs), static_cast<double>(sent.totalMs),
                    static_cast<double>(sent.cap));
    }
}

}  // namespace

}  // namespace eng

extern "C" {

// The page's script: request `id` has ended with `status` (0: no reply), the
// body (`size` bytes at `data`, or none) and, when it failed, why.
EMSCRIPTEN_KEEPALIVE void zafirel_http_done(int id, int status, uint8_t* data, int size, char* error) {
    using namespace eng;
    const std::string why = error ? error : "";
    HttpResponse response;
    response.status = status;
    if (data && size > 0) response.body.assign(data, data + size);
    std::free(data);
    std::free(error);
    Transfers& all = requests();
    auto it = all.running.find(id);
    // Cancelled by shutdown, which has answered it already.
    if (it == all.running.end()) return;
    Transfer request = std::move(it->second);
    all.running.erase(it);
    if (!why.empty())
        response.error = why;
    else if (status != 200)
        response.error = "status " + std::to_string(status);
    response.succeeded = response.error.empty();
    if (!response.succeeded) logInfo("HTTP GET %s failed: %s", request.url.c_str(), response.error.c_str());
    deliver(std::move(request.done), std::move(response));
    sendWaiting();
}

}  // extern "C"

namespace eng {

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::~HttpClient() = default;

void HttpClient::get(const std::string& url, Callback done) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        logInfo("HTTP GET %s refused: not a web address", url.c_str());
        deliver(std::move(done), failure("not a web address"));
        return;
    }
    Transfer request;
    request.url = url;
    request.done = std::move(done);
    request.headersMs = std::max(1L, connectMs_) + std::max(1L, readMs_);
    request.readMs = std::max(1L, readMs_);
    request.totalMs = std::max(1L, totalMs_);
    request.cap = maxBody_;
    requests().waiting.push_back(std::move(request));
    sendWaiting();
}

void HttpClient::setTimeouts(long connectMs, long readMs, long totalMs) {
    connectMs_ = connectMs;
    readMs_ = readMs;
    totalMs_ = totalMs;
}

void HttpClient::setMaxBodyBytes(size_t n) { maxBody_ = n; }

void HttpClient::shutdown() {
    // Every one hears back now, as a failure: those waiting their turn and
    // those under way, whose transfers the page aborts.
    Transfers& all = requests();
    std::deque<Transfer> waiting;
    waiting.swap(all.waiting);
    std::map<int, Transfer> running;
    running.swap(all.running);
    const char* why = "cancelled: the client shut down";
    for (auto& entry : running) {
        js_http_abort(entry.first, why);
        logInfo("HTTP GET %s cancelled: the client shut down", entry.second.url.c_str());
        deliver(std::move(entry.second.done), failure(why));
    }
    for (Transfer& r : waiting) {
        logInfo("HTTP GET %s cancelled: the client shut down", r.url.c_str());
        deliver(std::move(r.done), failure(why));
    }
}

size_t HttpClient::runningCount() { return requests().running.size(); }

}  // namespace eng
