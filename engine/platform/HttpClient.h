// HTTP GET, every request at once on a worker thread (up to MAX_AT_ONCE;
// more wait their turn in order), so that a slow reply never holds up
// another: the service's short text replies go out while a picture
// downloads. Plain http:// addresses are read over sockets of the engine's
// own (PlainHttp.h), so that libcurl and the TLS libraries it brings load
// only for the first https:// address, which libcurl reads on a worker of
// its own. Completions run on the frame thread (through
// Engine::performInMainThread). Connect time-out 15 s, read time-out 30 s
// (no byte for 30 s), and an overall deadline of 60 s for the whole reply,
// so that a reply that trickles for ever still ends; bodies over the cap fail.
// (The browser's build has a back end of its own on the page's fetch,
// HttpClientWeb.cpp, on the same terms as far as a page can keep them.)
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

struct HttpResponse {
    bool succeeded = false;  // transport worked and status was 200
    long status = 0;         // 0 when no reply
    std::vector<uint8_t> body;
    std::string error;  // for logs
};

class HttpClient {
public:
    static HttpClient& instance();
    using Callback = std::function<void(const HttpResponse&)>;
    // Any thread.
    void get(const std::string& url, Callback done);

    static constexpr long DEFAULT_CONNECT_MS = 15000;
    static constexpr long DEFAULT_READ_MS = 30000;
    static constexpr long DEFAULT_TOTAL_MS = 60000;
    // Transfers running at once; the rest queue in order.
    static constexpr size_t MAX_AT_ONCE = 8;

    // Time-outs in milliseconds (tests shorten them); they hold for the
    // requests sent from then on.
    void setTimeouts(long connectMs, long readMs, long totalMs = DEFAULT_TOTAL_MS);
    void setMaxBodyBytes(size_t n);
    // Stops the worker: queued requests complete as failures, running ones
    // are aborted within a fraction of a second.
    void shutdown();
    // Transfers running now (tests).
    size_t runningCount();

private:
    HttpClient() = default;
    ~HttpClient();
    struct Request {
        std::string url;
        Callback done;
        long redirects = -1;  // redirects still allowed; -1: all of them
        long totalMs = 0;     // of the overall deadline left; 0: the whole of it
    };
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Request> queue_;
    std::thread worker_;
    std::mutex shutdownMutex_;  // one shutdown at a time, so the worker is joined once
    void* multi_ = nullptr;     // CURLM* of the worker, woken by new requests and by shutdown
    bool stopping_ = false;
    size_t running_ = 0;
    long connectMs_ = DEFAULT_CONNECT_MS, readMs_ = DEFAULT_READ_MS, totalMs_ = DEFAULT_TOTAL_MS;
    size_t maxBody_ = 16u * 1024u * 1024u;
    void workerLoop();
    // Queues a request for libcurl's worker (or fails it while shutting down).
    void queue(Request request);
    void ensureWorker();
    void stopWorker(bool deliverFailures);
};

}  // namespace eng
