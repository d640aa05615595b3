// HTTP GET on libcurl, on one worker thread. Completions run on the frame
// thread (through Engine::performInMainThread). Connect time-out 15 s, read
// time-out 30 s (no byte for 30 s); bodies over the cap fail.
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

    // Time-outs in milliseconds (tests shorten them).
    void setTimeouts(long connectMs, long readMs);
    void setMaxBodyBytes(size_t n);
    // Stops the worker: queued requests complete as failures, a running one is
    // aborted within a fraction of a second.
    void shutdown();

private:
    HttpClient() = default;
    ~HttpClient();
    struct Request {
        std::string url;
        Callback done;
    };
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Request> queue_;
    std::thread worker_;
    std::mutex shutdownMutex_;  // one shutdown at a time, so the worker is joined once
    void* multi_ = nullptr;     // CURLM* of the running transfer, woken by shutdown
    bool stopping_ = false;
    long connectMs_ = 15000, readMs_ = 30000;
    size_t maxBody_ = 16u * 1024u * 1024u;
    void workerLoop();
    void ensureWorker();
    void stopWorker(bool deliverFailures);
};

}  // namespace eng
