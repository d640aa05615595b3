#include "engine/platform/PlainHttp.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/HttpReply.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from a socket at a time.
constexpr size_t READ_CHUNK = 16u * 1024u;
// Reads of one socket per wake, so that a fast server cannot keep the
// worker from the other transfers and their time-outs.
constexpr int READS_PER_WAKE = 8;

// A name with several addresses: an address that does not answer gets its
// share of the connect time-out left (this long at the least) before the
// next is tried, so that one silent address (an IPv6 route that drops
// everything, say) does not use up the whole time-out.
constexpr long MIN_ATTEMPT_MS = 250;

std::atomic<bool> g_enabled{true};

std::string errnoText(int error) { return std::strerror(error); }

long msBetween(Clock::time_point from, Clock::time_point to) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

// Wakes the worker's poll from another thread: a new request, a name looked
// up, the client shutting down. Held by the look-up threads too, which may
// outlive the worker: the descriptor closes with the last holder.
struct Waker {
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Waker() = default;
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;
    ~Waker() {
        if (fd >= 0) close(fd);
    }
    void wake() const {
        const uint64_t one = 1;
        if (fd >= 0 && write(fd, &one, sizeof one) < 0) {
            // Full (it cannot be: the worker drains it) or gone: the poll's
            // own time-out still comes.
        }
    }
    void drain() const {
        uint64_t count = 0;
        while (fd >= 0 && read(fd, &count, sizeof count) > 0) {
        }
    }
};

// The addresses of a host, looked up on a thread of its own: getaddrinfo can
// neither be given a time-out nor stopped, so the worker waits for it only
// as long as the connect time-out allows and lets a slow one finish alone.
struct Lookup {
    std::mutex mutex;
    bool done = false;
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
    std::string error;
};

void takeAddresses(Lookup& lookup, const addrinfo* list) {
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        sockaddr_storage s{};
        std::memcpy(&s, a->ai_addr, a->ai_addrlen);
        lookup.addresses.push_back(s);
        lookup.lengths.push_back(static_cast<socklen_t>(a->ai_addrlen));
    }
    if (lookup.addresses.empty()) lookup.error = "no address";
}

// Looks the host up: at once for an address written as numbers, else on a
// thread of its own. False when no look-up could be started.
bool startLookup(const std::shared_ptr<Lookup>& lookup, const std::string& host, int port,
                 const std::shared_ptr<Waker>& waker) {
    const std::string service = std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) == 0) {
        takeAddresses(*lookup, list);
        freeaddrinfo(list);
        lookup->done = true;
        return true;
    }
    try {
        std::thread([lookup, host, service, waker] {
            addrinfo named{};
            named.ai_family = AF_UNSPEC;
            named.ai_socktype = SOCK_STREAM;
            named.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
            addrinfo* found = nullptr;
            const int rc = getaddrinfo(host.c_str(), service.c_str(), &named, &found);
            {
                std::lock_guard<std::mutex> guard(lookup->mutex);
                if (rc == 0) {
                    takeAddresses(*lookup, found);
                } else {
                    lookup->error = gai_strerror(rc);
                }
                lookup->done = true;
            }
            if (found) freeaddrinfo(found);
            waker->wake();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// One request, from its first hop to its reply.
struct Transfer {
    PlainHttpRequest request;
    std::string url;  // of this hop
    HttpUrl where;
    Clock::time_point started = Clock::now();
    Clock::time_point hopStarted = started;  // the connect time-out counts from here
    Clock::time_point lastData = started;
    enum class Step { LookingUp, Connecting, Sending, Receiving } step = Step::LookingUp;
    std::shared_ptr<Lookup> lookup;
    size_t nextAddress = 0;
    Clock::time_point attemptEnds;  // when a connect that has not answered moves to the next address
    std::string connectError;
    int fd = -1;
    std::string out;
    size_t sent = 0;
    std::unique_ptr<HttpReplyParser> reply;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { closeSocket(); }
    void closeSocket() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

HttpResponse failure(const std::string& why, long status = 0) {
    HttpResponse r;
    r.error = why;
    r.status = status;
    return r;
}

// What the request line and headers of a hop say; the agent loses any byte
// that could end a header line early.
std::string requestText(const Transfer& t) {
    std::string agent;
    for (char c : t.request.userAgent)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) agent += c;
    std::string text = "GET " + t.where.target + " HTTP/1.1\r\nHost: " + t.where.hostHeader + "\r\n";
    if (!agent.empty()) text += "User-Agent: " + agent + "\r\n";
    text += "Accept: */*\r\nConnection: close\r\n\r\n";
    return text;
}

}  // namespace

struct PlainHttp::Worker {
    std::mutex mutex;
    std::deque<PlainHttpRequest> queue;  // under mutex
    size_t running = 0;                  // under mutex
    bool stopping = false;               // under mutex
    std::thread thread;
    std::mutex joinMutex;  // one shutdown at a time
    std::shared_ptr<Waker> waker = std::make_shared<Waker>();

    void loop();
    // Starts a hop of `t` at its `where`; false when it ended at once.
    bool beginHop(Transfer& t);
    // Connects to the next address of the look-up; false when none is left.
    bool connectNext(Transfer& t);
    void connected(Transfer& t);
    // Moves `t` on after its socket's events (or a look-up's end); true when
    // it has ended (its callback has run).
    bool advance(Transfer& t, short events);
    bool sendSome(Transfer& t);
    bool receiveSome(Transfer& t);
    // A reply read: the caller hears of it, or its redirect is followed.
    bool replyRead(Transfer& t);
    bool follow(Transfer& t);
    bool fail(Transfer& t, const std::string& why);
    // The time-outs of `t` at `now`; true when one has ended it.
    bool timedOut(Transfer& t, Clock::time_point now);
    // Milliseconds to the soonest time-out of `t`.
    long msToNextDeadline(const Transfer& t, Clock::time_point now) const;
};

PlainHttp::PlainHttp() : worker_(new Worker()) {}

PlainHttp& PlainHttp::instance() {
    static PlainHttp* client = new PlainHttp();
    return *client;
}

// A proxy named in the environment for plain http, which libcurl honours
// (and its no_proxy list with it): such requests stay with libcurl.
bool proxyNamed() {
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

bool PlainHttp::takes(const std::string& url) {
    HttpUrl where;
    return g_enabled && !proxyNamed() && parseHttpUrl(url, where);
}

void PlainHttp::setEnabled(bool enabled) { g_enabled = enabled; }

void PlainHttp::get(PlainHttpRequest request) {
    Worker& w = *worker_;
    std::string refused = "the client is shutting down";
    {
        std::lock_guard<std::mutex> guard(w.mutex);
        if (!w.stopping) {
            try {
                if (!w.thread.joinable()) w.thread = std::thread([&w] { w.loop(); });
                w.queue.push_back(std::move(request));
                w.waker->wake();
                return;
            } catch (const std::system_error& e) {
                logError("HTTP: no worker thread for plain requests (%s)", e.what());
                refused = "cannot start the worker";
            }
        }
    }
    if (request.done) request.done(failure(refused));
}

void PlainHttp::shutdown() {
    Worker& w = *worker_;
    std::lock_guard<std::mutex> once(w.joinMutex);
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(w.mutex);
        if (!w.thread.joinable()) return;
        w.stopping = true;
        thread = std::move(w.thread);
    }
    w.waker->wake();
    thread.join();
    std::deque<PlainHttpRequest> left;
    {
        std::lock_guard<std::mutex> guard(w.mutex);
        left.swap(w.queue);
        w.stopping = false;
    }
    for (PlainHttpRequest& r : left)
        if (r.done) r.done(failure("cancelled: the client shut down"));
}

size_t PlainHttp::runningCount() {
    std::lock_guard<std::mutex> guard(worker_->mutex);
    return worker_->running;
}

void PlainHttp::Worker::loop() {
    std::list<std::unique_ptr<Transfer>> active;
    std::vector<pollfd> fds;
    std::vector<Transfer*> polled;
    std::vector<PlainHttpRequest> starting;
    for (;;) {
        starting.clear();
        {
            std::lock_guard<std::mutex> guard(mutex);
            if (stopping) break;
            while (!queue.empty() && active.size() + starting.size() < HttpClient::MAX_AT_ONCE) {
                starting.push_back(std::move(queue.front()));
                queue.pop_front();
            }
            running = active.size() + starting.size();
        }
        // Started outside the lock: a request that ends at once calls back.
        for (PlainHttpRequest& request : starting) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(request);
            t->url = t->request.url;
            if (!parseHttpUrl(t->url, t->where)) {
                fail(*t, "not a plain http address: " + t->url.substr(0, 80));
                continue;
            }
            if (beginHop(*t)) active.push_back(std::move(t));
        }
        fds.assign(1, pollfd{waker->fd, POLLIN, 0});
        polled.clear();
        const Clock::time_point now = Clock::now();
        long waitMs = active.empty() ? -1 : 1000;
        for (const auto& t : active) {
            waitMs = std::min(waitMs, std::max(0L, msToNextDeadline(*t, now)) + 1);
            if (t->fd < 0) continue;
            const short events = t->step == Transfer::Step::Receiving ? POLLIN : POLLOUT;
            fds.push_back(pollfd{t->fd, events, 0});
            polled.push_back(t.get());
        }
        if (poll(fds.data(), static_cast<nfds_t>(fds.size()), static_cast<int>(waitMs)) < 0 &&
            errno != EINTR) {
            logError("HTTP: waiting on the plain requests' sockets failed: %s", errnoText(errno).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fds[0].revents) waker->drain();
        const Clock::time_point after = Clock::now();
        for (auto it = active.begin(); it != active.end();) {
            Transfer& t = **it;
            short events = 0;
            for (size_t i = 0; i < polled.size(); ++i)
                if (polled[i] == &t) events = fds[i + 1].revents;
            const bool ended = advance(t, events) || timedOut(t, after);
            it = ended ? active.erase(it) : std::next(it);
        }
        std::lock_guard<std::mutex> guard(mutex);
        running = active.size();
    }
    // Shutting down: what still runs ends as cancelled.
    for (auto& t : active)
        if (t->request.done) t->request.done(failure("cancelled: the client shut down"));
    std::lock_guard<std::mutex> guard(mutex);
    running = 0;
}

bool PlainHttp::Worker::beginHop(Transfer& t) {
    t.closeSocket();
    t.reply = std::make_unique<HttpReplyParser>(t.request.maxBody);
    t.hopStarted = Clock::now();
    t.step = Transfer::Step::LookingUp;
    t.nextAddress = 0;
    t.connectError.clear();
    t.lookup = std::make_shared<Lookup>();
    if (!startLookup(t.lookup, t.where.host, t.where.port, waker))
        return !fail(t, "cannot start looking up " + t.where.host);
    return !advance(t, 0);
}

bool PlainHttp::Worker::connectNext(Transfer& t) {
    const Lookup& found = *t.lookup;
    while (t.nextAddress < found.addresses.size()) {
        const size_t i = t.nextAddress++;
        const auto* address = reinterpret_cast<const sockaddr*>(&found.addresses[i]);
        t.closeSocket();
        t.fd = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (t.fd < 0) {
            t.connectError = errnoText(errno);
            continue;
        }
        if (connect(t.fd, address, found.lengths[i]) == 0) {
            connected(t);
            return true;
        }
        if (errno == EINPROGRESS) {
            t.step = Transfer::Step::Connecting;
            const Clock::time_point now = Clock::now();
            const long left = t.request.connectMs - msBetween(t.hopStarted, now);
            const long share = left / static_cast<long>(found.addresses.size() - i);
            t.attemptEnds = now + std::chrono::milliseconds(std::max(MIN_ATTEMPT_MS, share));
            return true;
        }
        t.connectError = errnoText(errno);
    }
    t.closeSocket();
    return false;
}

void PlainHttp::Worker::connected(Transfer& t) {
    t.step = Transfer::Step::Sending;
    t.out = requestText(t);
    t.sent = 0;
    t.lastData = Clock::now();
}

bool PlainHttp::Worker::advance(Transfer& t, short events) {
    switch (t.step) {
        case Transfer::Step::LookingUp: {
            {
                std::lock_guard<std::mutex> guard(t.lookup->mutex);
                if (!t.lookup->done) return false;
            }
            if (!t.lookup->error.empty())
                return fail(t, "cannot look up " + t.where.host + ": " + t.lookup->error);
            if (!connectNext(t))
                return fail(t, "Failed to connect to " + t.where.host + " port " +
                                   std::to_string(t.where.port) + ": " + t.connectError);
            return t.step == Transfer::Step::Sending ? sendSome(t) : false;
        }
        case Transfer::Step::Connecting: {
            if (!events) return false;
            int error = 0;
            socklen_t length = sizeof error;
            if (getsockopt(t.fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) error = errno;
            if (error == 0) {
                connected(t);
                return sendSome(t);
            }
            t.connectError = errnoText(error);
            if (!connectNext(t))
                return fail(t, "Failed to connect to " + t.where.host + " port " +
                                   std::to_string(t.where.port) + ": " + t.connectError);
            return t.step == Transfer::Step::Sending ? sendSome(t) : false;
        }
        case Transfer::Step::Sending:
            return events ? sendSome(t) : false;
        case Transfer::Step::Receiving:
            return events ? receiveSome(t) : false;
    }
    return false;
}

bool PlainHttp::Worker::sendSome(Transfer& t) {
    while (t.sent < t.out.size()) {
        const ssize_t n = send(t.fd, t.out.data() + t.sent, t.out.size() - t.sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return false;
            return fail(t, "cannot send the request: " + errnoText(errno));
        }
        t.sent += static_cast<size_t>(n);
        t.lastData = Clock::now();
    }
    t.step = Transfer::Step::Receiving;
    return false;
}

bool PlainHttp::Worker::receiveSome(Transfer& t) {
    char buffer[READ_CHUNK];
    for (int reads = 0; reads < READS_PER_WAKE; ++reads) {
        const ssize_t n = recv(t.fd, buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return false;
            return fail(t, "the connection broke: " + errnoText(errno));
        }
        if (n == 0) {
            t.reply->end();
        } else {
            t.lastData = Clock::now();
            t.reply->feed(buffer, static_cast<size_t>(n));
        }
        const HttpReplyParser& reply = *t.reply;
        const bool redirect = reply.headersDone() && reply.status() >= 300 && reply.status() < 400 &&
                              !reply.location().empty() && reply.state() != HttpReplyParser::State::Failed;
        if (redirect) return follow(t);
        if (reply.state() == HttpReplyParser::State::Done) return replyRead(t);
        if (reply.state() == HttpReplyParser::State::Failed) return fail(t, reply.error());
        if (n == 0) return fail(t, "the reply ended early");  // end() always settles the reply
    }
    return false;
}

bool PlainHttp::Worker::replyRead(Transfer& t) {
    HttpResponse r;
    r.status = t.reply->status();
    r.body = std::move(t.reply->body());
    if (r.status != 200) r.error = "status " + std::to_string(r.status);
    r.succeeded = r.error.empty();
    t.closeSocket();
    if (t.request.done) t.request.done(std::move(r));
    return true;
}

bool PlainHttp::Worker::follow(Transfer& t) {
    const std::string next = resolveLocation(t.url, t.reply->location());
    if (next.empty()) return fail(t, "a redirect to nowhere: " + t.reply->location().substr(0, 80));
    if (t.request.redirectsLeft <= 0) return fail(t, "too many redirects");
    const std::string scheme = next.substr(0, next.find(':'));
    std::string lowered = scheme;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered != "http" && lowered != "https")
        return fail(t, "a redirect off the web (" + scheme.substr(0, 20) + ") is not followed");
    --t.request.redirectsLeft;
    HttpUrl where;
    if (!takes(next) || !parseHttpUrl(next, where)) {
        // https, or an address libcurl reads better than we do.
        const long msLeft = t.request.totalMs - msBetween(t.started, Clock::now());
        if (msLeft <= 0)
            return fail(
                t, "overall time-out: the reply took more than " + std::to_string(t.request.totalMs) + " ms");
        t.closeSocket();
        if (t.request.handOver) t.request.handOver(next, t.request.redirectsLeft, msLeft);
        return true;
    }
    t.url = next;
    t.where = where;
    return !beginHop(t);
}

bool PlainHttp::Worker::fail(Transfer& t, const std::string& why) {
    const long status = t.reply ? t.reply->status() : 0;
    t.closeSocket();
    if (t.request.done) t.request.done(failure(why, status));
    return true;
}

bool PlainHttp::Worker::timedOut(Transfer& t, Clock::time_point now) {
    if (msBetween(t.started, now) >= t.request.totalMs)
        return fail(
            t, "overall time-out: the reply took more than " + std::to_string(t.request.totalMs) + " ms");
    const bool connecting = t.step == Transfer::Step::LookingUp || t.step == Transfer::Step::Connecting;
    if (t.step == Transfer::Step::Connecting && now >= t.attemptEnds &&
        t.nextAddress < t.lookup->addresses.size()) {
        t.connectError = "no answer in " + std::to_string(msBetween(t.hopStarted, now)) + " ms";
        if (!connectNext(t))
            return fail(t, "Failed to connect to " + t.where.host + " port " + std::to_string(t.where.port) +
                               ": " + t.connectError);
        return t.step == Transfer::Step::Sending && sendSome(t);
    }
    if (connecting && msBetween(t.hopStarted, now) >= t.request.connectMs)
        return fail(t, "connect time-out: no connection to " + t.where.host + " in " +
                           std::to_string(t.request.connectMs) + " ms");
    if (!connecting && msBetween(t.lastData, now) >= t.request.readMs)
        return fail(t, "read time-out: no data for " + std::to_string(t.request.readMs) + " ms");
    return false;
}

long PlainHttp::Worker::msToNextDeadline(const Transfer& t, Clock::time_point now) const {
    long left = t.request.totalMs - msBetween(t.started, now);
    const bool connecting = t.step == Transfer::Step::LookingUp || t.step == Transfer::Step::Connecting;
    if (t.step == Transfer::Step::Connecting && t.nextAddress < t.lookup->addresses.size())
        left = std::min(left, msBetween(now, t.attemptEnds));
    if (connecting)
        left = std::min(left, t.request.connectMs - msBetween(t.hopStarted, now));
    else
        left = std::min(left, t.request.readMs - msBetween(t.lastData, now));
    return left;
}

}  // namespace eng
