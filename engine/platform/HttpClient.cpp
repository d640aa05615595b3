#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AppName.h"

namespace eng {

namespace {

// How long the worker sleeps in the socket wait before it looks at the stop
// flag and the read time-out again.
constexpr int POLL_MS = 50;
constexpr long MAX_REDIRECTS = 5;

// Set while the process tears the client down: the frame loop is gone, so
// completions are dropped instead of posted.
std::atomic<bool> g_exiting{false};
std::once_flag g_curlInit;

using SteadyClock = std::chrono::steady_clock;

// One transfer's state, shared by libcurl's callbacks and the worker loop.
struct Transfer {
    CURL* easy = nullptr;
    std::vector<uint8_t>* body = nullptr;  // not owned: the response being filled
    size_t cap = 0;
    long readMs = 0;
    std::mutex* lock = nullptr;      // not owned: the client's mutex, guarding *stopping
    const bool* stopping = nullptr;  // not owned: the client's stop flag
    SteadyClock::time_point lastData = SteadyClock::now();
    bool overCap = false;
    bool stalled = false;
    bool cancelled = false;

    void gotData() { lastData = SteadyClock::now(); }

    // True when the transfer must end now: shut down, or silent for too long.
    bool mustAbort() {
        {
            std::lock_guard<std::mutex> guard(*lock);
            if (*stopping) cancelled = true;
        }
        if (cancelled) return true;
        // Silence counts only once connected; the connect time-out covers the rest.
        curl_off_t connectedUs = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectedUs);
        const auto now = SteadyClock::now();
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
    if (t->body->size() + n > t->cap) {
        // Returning less than we were given makes libcurl fail the transfer.
        t->overCap = true;
        return 0;
    }
    t->body->insert(t->body->end(), data, data + n);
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

// Runs one GET on `multi` to the end (or until aborted) and fills the response.
HttpResponse perform(CURLM* multi, const std::string& url, long connectMs, long readMs, size_t cap,
                     std::mutex& lock, const bool& stopping) {
    HttpResponse response;
    CURL* easy = curl_easy_init();
    if (!easy) return failure("cannot create a transfer");

    Transfer t;
    t.easy = easy;
    t.body = &response.body;
    t.cap = cap;
    t.readMs = std::max(1L, readMs);
    t.lock = &lock;
    t.stopping = &stopping;

    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, connectMs));
    // libcurl's own low-speed limit counts whole seconds and samples coarsely
    // (a steady trickle can read as a silent second under load): it stays as a
    // backstop two seconds behind, the millisecond check is ours (mustAbort).
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, (readMs + 999) / 1000 + 2);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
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
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

    CURLcode result = CURLE_OK;
    bool finished = false;
    std::string multiError;
    curl_multi_add_handle(multi, easy);
    for (;;) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc != CURLM_OK) {
            multiError = curl_multi_strerror(mc);
            break;
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                result = msg->data.result;
                finished = true;
            }
        }
        if (finished || running == 0) break;
        // libcurl calls the progress callback only when it gets to run; check
        // here too, so a silent socket cannot keep us past the stop or the time-out.
        if (t.mustAbort()) break;
        curl_multi_poll(multi, nullptr, 0, POLL_MS, nullptr);
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);

    if (t.cancelled) {
        response.error = "cancelled: the client shut down";
    } else if (t.stalled) {
        response.error = "read time-out: no data for " + std::to_string(readMs) + " ms";
    } else if (t.overCap) {
        response.error = "body larger than " + std::to_string(cap) + " bytes";
    } else if (!multiError.empty()) {
        response.error = multiError;
    } else if (!finished) {
        response.error = "transfer ended without a result";
    } else if (result != CURLE_OK) {
        response.error = errorText[0] ? errorText : curl_easy_strerror(result);
    } else if (response.status != 200) {
        response.error = "status " + std::to_string(response.status);
    }
    response.succeeded = response.error.empty();
    if (t.overCap) response.body.clear();
    return response;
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
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!stopping_) {
            queue_.push_back(Request{url, std::move(done)});
            ensureWorker();
            cv_.notify_one();
            return;
        }
    }
    logInfo("HTTP GET %s refused: the client is shutting down", url.c_str());
    deliver(std::move(done), failure("the client is shutting down"));
}

void HttpClient::setTimeouts(long connectMs, long readMs) {
    std::lock_guard<std::mutex> guard(mutex_);
    connectMs_ = connectMs;
    readMs_ = readMs;
}

void HttpClient::setMaxBodyBytes(size_t n) {
    std::lock_guard<std::mutex> guard(mutex_);
    maxBody_ = n;
}

void HttpClient::shutdown() { stopWorker(true); }

// Called with mutex_ held.
void HttpClient::ensureWorker() {
    if (worker_.joinable()) return;
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::stopWorker(bool deliverFailures) {
    std::lock_guard<std::mutex> once(shutdownMutex_);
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
    for (;;) {
        Request request;
        long connectMs = 0, readMs = 0;
        size_t cap = 0;
        {
            std::unique_lock<std::mutex> guard(mutex_);
            cv_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            request = std::move(queue_.front());
            queue_.pop_front();
            connectMs = connectMs_;
            readMs = readMs_;
            cap = maxBody_;
        }
        HttpResponse response = multi ? perform(multi, request.url, connectMs, readMs, cap, mutex_, stopping_)
                                      : failure("cannot create a transfer");
        if (!response.succeeded && !g_exiting) {
            logInfo("HTTP GET %s failed: %s", request.url.c_str(), response.error.c_str());
        }
        deliver(std::move(request.done), std::move(response));
    }
    std::lock_guard<std::mutex> guard(mutex_);
    multi_ = nullptr;
    if (multi) curl_multi_cleanup(multi);
}

}  // namespace eng
