// HTTP GET in the browser: the page's own fetch (emscripten's Fetch API), no
// worker thread, no libcurl. The browser keeps to the web's schemes and
// follows redirects itself; what it cannot give is a connect time-out apart
// from the read one, so a request gets both together as its whole time.
// Completions run on the frame thread in a frame's task phase, as on the
// desktop.
#include <emscripten/fetch.h>

#include <cstring>
#include <map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"

namespace eng {

namespace {

// The requests under way, by their fetch: the callback waiting for each.
struct Pending {
    std::string url;
    HttpClient::Callback done;
    size_t cap = 0;
};
std::map<emscripten_fetch_t*, Pending>& pending() {
    static std::map<emscripten_fetch_t*, Pending> requests;
    return requests;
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

void finished(emscripten_fetch_t* fetch) {
    auto it = pending().find(fetch);
    if (it == pending().end()) {
        // Cancelled by shutdown, which has answered it already.
        emscripten_fetch_close(fetch);
        return;
    }
    Pending request = std::move(it->second);
    pending().erase(it);
    HttpResponse response;
    response.status = fetch->status;
    if (fetch->status == 0) {
        response.error = "no reply (the network, the address or a time-out)";
    } else if (fetch->status != 200) {
        response.error = "status " + std::to_string(fetch->status);
    } else if (static_cast<size_t>(fetch->numBytes) > request.cap) {
        response.error = "body larger than " + std::to_string(request.cap) + " bytes";
    } else {
        const auto* bytes = reinterpret_cast<const uint8_t*>(fetch->data);
        response.body.assign(bytes, bytes + fetch->numBytes);
    }
    response.succeeded = response.error.empty();
    emscripten_fetch_close(fetch);
    if (!response.succeeded) logInfo("HTTP GET %s failed: %s", request.url.c_str(), response.error.c_str());
    deliver(std::move(request.done), std::move(response));
}

}  // namespace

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
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(connectMs_ + readMs_);
    attr.onsuccess = finished;
    attr.onerror = finished;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch) {
        deliver(std::move(done), failure("the browser would not start the request"));
        return;
    }
    pending()[fetch] = Pending{url, std::move(done), maxBody_};
}

void HttpClient::setTimeouts(long connectMs, long readMs) {
    connectMs_ = connectMs;
    readMs_ = readMs;
}

void HttpClient::setMaxBodyBytes(size_t n) { maxBody_ = n; }

void HttpClient::shutdown() {
    std::map<emscripten_fetch_t*, Pending> left;
    left.swap(pending());
    for (auto& entry : left) {
        logInfo("HTTP GET %s cancelled: the client shut down", entry.second.url.c_str());
        deliver(std::move(entry.second.done), failure("cancelled: the client shut down"));
        // Its own callback finds it gone and only closes it.
        pending().erase(entry.first);
    }
}

}  // namespace eng
