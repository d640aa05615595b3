#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AppName.h"
#include "engine/platform/PlainHttp.h"

namespace eng {

namespace {

// How long the worker sleeps in the socket wait before it looks at the stop
// flag, the time-outs and new requests again (new requests also wake it).
constexpr int POLL_MS = 50;
constexpr long MAX_REDIRECTS = 5;

// Set while the process tears the client down: the frame loop is gone, so
// completions are dropped instead of posted.
std::atomic<bool> g_exiting{false};
std::once_flag g_curlInit;

using SteadyClock = std::chrono::steady_clock;

// One transfer's state, shared by libcurl's callbacks and the worker loop.
struct Transfer {
    std::string url;
    HttpClient::Callback done;
    CURL* easy = nullptr;
    HttpResponse response;
    size_t cap = 0;
    long readMs = 0;
    long totalMs = 0;
    char errorText[CURL_ERROR_SIZE] = {0};
    SteadyClock::time_point started = SteadyClock::now();
    SteadyClock::time_point lastData = SteadyClock::now();
    bool overCap = false;
    bool stalled = false;
    bool overDeadline = false;

    void gotData() { lastData = SteadyClock::now(); }

    // True when the transfer must end now: silent for too long, or past its
    // overall deadline.
    bool mustAbort() {
        const auto now = SteadyClock::now();
        if (now - started > std::chrono::milliseconds(totalMs)) overDeadline = true;
        if (overDeadline) return true;
        // Silence counts only once connected; the connect time-out covers the rest.
        curl_off_t connectedUs = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectedUs);
        if (connectedUs == 0) {
            lastData = now;
            return false;
        }
        if (now - lastData > std::chrono::milliseconds(readMs)) stalled = true;
        return stalled;
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->gotData();
    if (t->response.body.size() + n > t->cap) {
        // Returning less than we were given makes libcurl fail the transfer.
        t->overCap = true;
        return 0;
    }
    t->response.body.insert(t->response.body.end(), data, data + n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->gotData();
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->mustAbort() ? 1 : 0;
}

void deliver(HttpClient::Callback done, HttpResponse response) {
    if (!done || g_exiting) return;
    Engine::instance().performInMainThread(
        [done = std::move(done), response = std::move(response)]() { done(response); });
}

HttpResponse failure(const std::string& why) {
    HttpResponse r;
    r.error = why;
    return r;
}

// A new transfer for `url` on its own easy handle; null when libcurl has none.
std::unique_ptr<Transfer> prepare(std::string url, HttpClient::Callback done, long connectMs, long readMs,
                                  long totalMs, size_t cap, long redirects) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->done = std::move(done);
    t->cap = cap;
    t->readMs = std::max(1L, readMs);
    t->totalMs = std::max(1L, totalMs);
    CURL* easy = curl_easy_init();
    if (!easy) return t;
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, connectMs));
    // libcurl's own limits count whole seconds and sample coarsely (a steady
    // trickle can read as a silent second under load): they stay as
    // backstops two seconds behind; the millisecond checks are ours
    // (mustAbort).
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, (readMs + 999) / 1000 + 2);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, t->totalMs + 2000);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, redirects);
    // Addresses come from replies of remote servers: never let one reach a file
    // or any scheme but the web's, neither directly nor through a redirect.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    const std::string agent = appTitle();
    if (!agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    return t;
}

// The transfer's end: `result` is libcurl's (CURLE_OK when it finished by
// itself), `cancelled` when the client shut down under it.
void finishTransfer(Transfer& t, bool finished, CURLcode result, bool cancelled) {
    HttpResponse& response = t.response;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
    if (cancelled) {
        response.error = "cancelled: the client shut down";
    } else if (t.overDeadline) {
        response.error = "overall time-out: the reply took more than " + std::to_string(t.totalMs) + " ms";
    } else if (t.stalled) {
        response.error = "read time-out: no data for " + std::to_string(t.readMs) + " ms";
    } else if (t.overCap) {
        response.error = "body larger than " + std::to_string(t.cap) + " bytes";
    } else if (!finished) {
        response.error = "transfer ended without a result";
    } else if (result != CURLE_OK) {
        response.error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
    } else if (response.status != 200) {
        response.error = "status " + std::to_string(response.status);
    }
    response.succeeded = response.error.empty();
    if (t.overCap) response.body.clear();
}

}  // namespace

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::~HttpClient() {
    g_exiting = true;
    stopWorker(false);
}

void HttpClient::get(const std::string& url, Callback done) {
    if (!PlainHttp::takes(url)) {
        queue(Request{url, std::move(done)});
        return;
    }
    PlainHttpRequest plain;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        plain.connectMs = std::max(1L, connectMs_);
        plain.readMs = std::max(1L, readMs_);
        plain.totalMs = std::max(1L, totalMs_);
        plain.maxBody = maxBody_;
    }
    plain.url = url;
    plain.redirectsLeft = static_cast<int>(MAX_REDIRECTS);
    plain.userAgent = appTitle();
    // One of the two runs, once: the reply, or libcurl going on from a redirect.
    auto callback = std::make_shared<Callback>(std::move(done));
    plain.done = [url, callback](HttpResponse response) {
        if (!response.succeeded && !g_exiting)
            logInfo("HTTP GET %s failed: %s", url.c_str(), response.error.c_str());
        deliver(std::move(*callback), std::move(response));
    };
    plain.handOver = [this, callback](const std::string& next, int redirectsLeft, long msLeft) {
        queue(Request{next, std::move(*callback), redirectsLeft, msLeft});
    };
    PlainHttp::instance().get(std::move(plain));
}

void HttpClient::queue(Request request) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!stopping_) {
            queue_.push_back(std::move(request));
            ensureWorker();
            cv_.notify_one();
            // A worker waiting on its sockets takes the request at once.
            if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
            return;
        }
    }
    logInfo("HTTP GET %s refused: the client is shutting down", request.url.c_str());
    deliver(std::move(request.done), failure("the client is shutting down"));
}

void HttpClient::setTimeouts(long connectMs, long readMs, long totalMs) {
    std::lock_guard<std::mutex> guard(mutex_);
    connectMs_ = connectMs;
    readMs_ = readMs;
    totalMs_ = totalMs;
}

void HttpClient::setMaxBodyBytes(size_t n) {
    std::lock_guard<std::mutex> guard(mutex_);
    maxBody_ = n;
}

void HttpClient::shutdown() { stopWorker(true); }

size_t HttpClient::runningCount() {
    const size_t plain = PlainHttp::instance().runningCount();
    std::lock_guard<std::mutex> guard(mutex_);
    return running_ + plain;
}

// Called with mutex_ held.
void HttpClient::ensureWorker() {
    if (worker_.joinable()) return;
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::stopWorker(bool deliverFailures) {
    std::lock_guard<std::mutex> once(shutdownMutex_);
    // The plain requests first: one that a redirect hands to libcurl as they
    // stop is then in libcurl's queue, which stops next.
    PlainHttp::instance().shutdown();
    std::thread worker;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!worker_.joinable()) return;
        stopping_ = true;
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
        worker = std::move(worker_);
    }
    cv_.notify_all();
    worker.join();

    std::deque<Request> left;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        left.swap(queue_);
        stopping_ = false;
    }
    for (Request& r : left) {
        if (deliverFailures) logInfo("HTTP GET %s cancelled: the client shut down", r.url.c_str());
        if (deliverFailures) deliver(std::move(r.done), failure("cancelled: the client shut down"));
    }
}

void HttpClient::workerLoop() {
    CURLM* multi = curl_multi_init();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        multi_ = multi;
    }
    std::list<std::unique_ptr<Transfer>> active;
    // Ends a transfer and hands its response to the frame thread.
    auto complete = [&](std::list<std::unique_ptr<Transfer>>::iterator it, bool finished, CURLcode result,
                        bool cancelled) {
        Transfer& t = **it;
        finishTransfer(t, finished, result, cancelled);
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        if (!t.response.succeeded && !g_exiting)
            logInfo("HTTP GET %s failed: %s", t.url.c_str(), t.response.error.c_str());
        deliver(std::move(t.done), std::move(t.response));
        active.erase(it);
    };
    bool stopping = false;
    while (!stopping) {
        {
            std::unique_lock<std::mutex> guard(mutex_);
            if (active.empty()) cv_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
            stopping = stopping_;
            // Every waiting request goes out now, up to the bound.
            while (!stopping && !queue_.empty() && active.size() < MAX_AT_ONCE) {
                Request request = std::move(queue_.front());
                queue_.pop_front();
                const long totalMs = request.totalMs > 0 ? request.totalMs : totalMs_;
                const long redirects = request.redirects >= 0 ? request.redirects : MAX_REDIRECTS;
                std::unique_ptr<Transfer> t = prepare(std::move(request.url), std::move(request.done),
                                                      connectMs_, readMs_, totalMs, maxBody_, redirects);
                if (!multi || !t->easy) {
                    if (t->easy) curl_easy_cleanup(t->easy);
                    deliver(std::move(t->done), failure("cannot create a transfer"));
                    continue;
                }
                curl_multi_add_handle(multi, t->easy);
                active.push_back(std::move(t));
            }
            running_ = active.size();
        }
        if (stopping) break;
        int runningHandles = 0;
        const CURLMcode mc = curl_multi_perform(multi, &runningHandles);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(), [&](const std::unique_ptr<Transfer>& t) {
                return t->easy == msg->easy_handle;
            });
            if (it != active.end()) complete(it, true, msg->data.result, false);
        }
        // libcurl calls the progress callback only when it gets to run; look
        // here too, so a silent socket cannot keep a transfer past its
        // time-outs; and a multi handle that broke ends them all.
        for (auto it = active.begin(); it != active.end();) {
            auto next = std::next(it);
            if (mc != CURLM_OK || (*it)->mustAbort()) complete(it, false, CURLE_OK, false);
            it = next;
        }
        if (mc != CURLM_OK) logError("HTTP: the transfers broke: %s", curl_multi_strerror(mc));
        if (!active.empty()) curl_multi_poll(multi, nullptr, 0, POLL_MS, nullptr);
    }
    // Shutting down: what still runs ends as cancelled.
    while (!active.empty()) complete(active.begin(), false, CURLE_OK, true);
    std::lock_guard<std::mutex> guard(mutex_);
    running_ = 0;
    multi_ = nullptr;
    if (multi) curl_multi_cleanup(multi);
}

}  // namespace eng
