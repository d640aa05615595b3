// Plain http:// GETs over sockets of our own, on a worker thread of their
// own, so that a game whose downloads are all plain HTTP (the promotion
// service, its pictures) never loads libcurl and the TLS libraries it
// brings. HttpClient sends every address this client reads itself here and
// the rest (https://) to libcurl; the contract is HttpClient's: a connect
// time-out (the name's look-up included), a read time-out once connected,
// an overall deadline, a cap on the body, redirects followed as libcurl
// follows them (any 3xx with a Location, up to five). A redirect to an
// https:// address is handed back to HttpClient for libcurl to go on with.
// The replies are read by HttpReplyParser (HttpReply.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/platform/HttpClient.h"

namespace eng {

struct PlainHttpRequest {
    std::string url;  // an address PlainHttp::takes
    long connectMs = HttpClient::DEFAULT_CONNECT_MS;
    long readMs = HttpClient::DEFAULT_READ_MS;
    long totalMs = HttpClient::DEFAULT_TOTAL_MS;
    size_t maxBody = 0;
    int redirectsLeft = 0;
    std::string userAgent;  // none when empty
    // On the worker thread, exactly once: the reply or why there is none...
    std::function<void(HttpResponse)> done;
    // ...or, instead, where a redirect leads when this client does not read
    // the address itself, with the redirects still allowed and the
    // milliseconds left of the overall deadline.
    std::function<void(const std::string& url, int redirectsLeft, long msLeft)> handOver;
};

class PlainHttp {
public:
    static PlainHttp& instance();
    // True when `url` is a plain http:// address this client reads itself,
    // and no proxy is named in the environment (http_proxy, all_proxy):
    // libcurl goes through the proxy as it always has.
    static bool takes(const std::string& url);
    // Tests: every address left to libcurl (false), or as usual (true).
    static void setEnabled(bool enabled);

    // Any thread. Up to HttpClient::MAX_AT_ONCE run at once; more wait in order.
    void get(PlainHttpRequest request);
    // Ends every request, running or waiting, as "cancelled", and stops the
    // worker; the next get starts it again.
    void shutdown();
    size_t runningCount();

private:
    PlainHttp();
    ~PlainHttp() = delete;  // never destroyed: HttpClient stops it at exit
    struct Worker;
    Worker* const worker_;  // owned, for good like the client
};

}  // namespace eng
