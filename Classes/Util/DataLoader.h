// One HTTP GET whose body is handed over as text: the promotion service's
// replies. A loader owns itself from loadData until its one completion (on
// the frame thread), and cannot be cancelled; the callbacks it was given run
// on that thread and must not outlive what they bind (our callers are
// singletons that live for the whole process).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace eng {
struct HttpResponse;
}

class DataLoader : public std::enable_shared_from_this<DataLoader> {
public:
    using Callback = std::function<void()>;
    using TextCallback = std::function<void(const char*)>;

    // A reply text longer than this is not one of the service's replies.
    static constexpr size_t MAX_TEXT_BYTES = 1024 * 1024;

    // Sends the request and returns at once. on-start runs before it is sent;
    // later, on the frame thread, exactly one of on-failure (no reply, a
    // failed transfer, a status other than 200, an empty or oversized body)
    // and on-success (the body as zero-terminated text, valid only during
    // the call) runs. Any callback may be empty.
    static void loadData(const std::string& url, Callback onStart, Callback onFailure,
                         TextCallback onSuccess);

    void startDownload(const std::string& url);
    // Null when the request never got a reply.
    void onHttpRequestCompleted(const eng::HttpResponse* response);

    ~DataLoader();
    // Loaders still waiting for their reply; tests use it to find leaks.
    static int liveCount();

private:
    DataLoader();
    Callback onStart_;
    Callback onFailure_;
    TextCallback onSuccess_;
    std::string url_;  // for log lines
};
