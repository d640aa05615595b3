// The plain http:// path against a server that says whatever it likes: a
// raw socket on the loopback interface answering each path with bytes of
// its choosing, as fast or as slowly as it likes. Through HttpClient, as
// the game asks.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AppName.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PlainHttp.h"
#include "tests/support/Headless.h"

namespace {

using eng::HttpClient;
using eng::HttpResponse;
using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// What the server sends for a path.
struct Answer {
    // Sent exactly as written, with no header added or corrected. If empty, the connection closes
    // without a reply unless keepOpen is set.
    std::string bytes;
    bool bytewise = false;  // one byte at a time, each in a packet of its own
    bool keepOpen = false;  // the connection stays open after the bytes
};

// One thread accepts connections and gives each its own thread, which reads a request head,
// records it and plays the answer stored for its path. The mutex guards the answers and the
// recorded heads, shared between these threads and the test.
class RawServer {
public:
    RawServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        // The port stays 0 here, so the system picks a free one, and getsockname reads it back
        // below.
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(listener_, 16);
        // Started last, once the socket is listening and the port is known. A client may connect
        // as soon as the constructor returns, since the system queues it until serve() accepts.
        thread_ = std::thread([this] { serve(); });
    }
    ~RawServer() {
        // The order matters: the flag lets the loops end, the join waits for serve() and through
        // it for each connection, and only then is the listener closed, when no thread polls it.
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    // May be called while the server runs. A second answer for the same path replaces the first.
    void answer(const std::string& path, Answer a) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = std::move(a);
    }
    // The path is appended as it is, so it needs its leading slash. The proxy test passes an empty
    // one to get the bare address.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    // The first bytes of every connection so far (a request's head).
    std::vector<std::string> heads() {
        // The caller gets a copy made under the lock, as a connection thread may be adding a head
        // at this moment.
        std::lock_guard<std::mutex> lock(mutex_);
        return heads_;
    }

private:
    void serve() {
        std::vector<std::thread> connections;
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // A bare accept could block for ever, so the wait is cut into 20 ms turns to notice
            // stop_.
            if (poll(&p, 1, 20) <= 0) continue;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            connections.emplace_back([this, fd] { talk(fd); });
        }
        // The connection threads use this object's members, so they must all finish before serve()
        // returns and the destructor goes on.
        for (std::thread& t : connections) t.join();
    }
    void talk(int fd) {
        const int yes = 1;
        // Without this the system could gather the single bytes of a bytewise answer into larger
        // packets.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        std::string head;
        char buf[4096];
        // A client that connects but never finishes its head holds the thread for three seconds at
        // most.
        const auto until = SteadyClock::now() + milliseconds(3000);
        while (head.find("\r\n\r\n") == std::string::npos && SteadyClock::now() < until && !stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
            if (!head.empty() && head[0] == 0x16) break;  // a TLS hello: nothing to answer
        }
        Answer a;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before any answer is sent, so a test that has received its reply will find
            // the request in heads().
            heads_.push_back(head);
            // The path lies between the first two spaces: in "GET /cut HTTP/1.1" start is 4 and
            // end is 8, giving "/cut". With no space at all, find returns npos and adding 1 wraps
            // to 0, which the test for start > 0 catches.
            const size_t start = head.find(' ') + 1, end = head.find(' ', start);
            const std::string path =
                start > 0 && end != std::string::npos ? head.substr(start, end - start) : "";
            auto it = answers_.find(path);
            // Copied, so the lock is not held during a slow answer. An unknown path leaves the
            // default answer: no bytes, then the close.
            if (it != answers_.end()) a = it->second;
        }
        if (a.bytewise) {
            for (char c : a.bytes) {
                // MSG_NOSIGNAL turns writing to a client that has hung up into an error. Otherwise
                // SIGPIPE could end the whole test program.
                if (send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        } else if (!a.bytes.empty()) {
            send(fd, a.bytes.data(), a.bytes.size(), MSG_NOSIGNAL);
        }
        while (a.keepOpen && !stop_) std::this_thread::sleep_for(milliseconds(5));
        // For a reply without a length this close is what marks the end of the body.
        close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while the server's threads read it without the mutex.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> heads_;
};

class PlainHttpTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // A proxy of the machine's would take the requests to libcurl.
        for (const char* name : PROXIES) {
            const char* value = std::getenv(name);
            // An unset variable is stored as an empty string, and TearDown puts back only those
            // that are not empty.
            proxies_.emplace_back(value ? value : "");
            unsetenv(name);
        }
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        // Connect, read and total limits in milliseconds. The total of 5000 is below the 8000 that
        // fetch() waits, so a stuck request is reported by the client itself.
        HttpClient::instance().setTimeouts(2000, 2000, 5000);
    }
    void TearDown() override {
        // The client stops while the server is still alive, since server_ is a member and is
        // destroyed only after TearDown.
        HttpClient::instance().shutdown();
        HttpClient::instance().setTimeouts(HttpClient::DEFAULT_CONNECT_MS, HttpClient::DEFAULT_READ_MS,
                                           HttpClient::DEFAULT_TOTAL_MS);
        HttpClient::instance().setMaxBodyBytes(16u * 1024u * 1024u);
        eng::setLogSink({});
        for (size_t i = 0; i < proxies_.size(); ++i)
            if (!proxies_[i].empty()) setenv(PROXIES[i], proxies_[i].c_str(), 1);
        HeadlessTest::TearDown();
    }
    // Makes a request look synchronous by running frames until the callback has come. The callback
    // writes to plain locals by reference, so it has to run on this thread and before fetch()
    // returns.
    HttpResponse fetch(const std::string& url) {
        bool called = false;
        HttpResponse got;
        HttpClient::instance().get(url, [&](const HttpResponse& r) {
            called = true;
            got = r;
        });
        const auto end = SteadyClock::now() + milliseconds(8000);
        while (!called && SteadyClock::now() < end) {
            step();
            std::this_thread::sleep_for(milliseconds(1));
        }
        EXPECT_TRUE(called) << url;
        return got;
    }
    // TearDown pairs these names with proxies_ by index, so both keep the same order.
    static constexpr const char* PROXIES[] = {"http_proxy", "all_proxy", "ALL_PROXY"};
    std::vector<std::string> proxies_;
    RawServer server_;
};

std::string text(const HttpResponse& r) { return std::string(r.body.begin(), r.body.end()); }

TEST_F(PlainHttpTest, HostileRepliesFailAndGoodOnesReadWhateverTheServerDoes) {
    struct Case {
        const char* path;
        Answer answer;
        // Depends on the status as well as on the reading: the 404 reply is read in full and keeps
        // its body "nope", yet does not succeed.
        bool succeeded;
        long status;
        const char* body;
        const char* error;
    };
    const std::string chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1;x=y\r\n!\r\n0\r\n\r\n";
    // Answers list the bytes, then bytewise, then keepOpen. Where the connection stays open the
    // client must finish by itself, from the length, the last chunk, a redirect or an error,
    // because no close will come to help.
    const Case cases[] = {
        {"/chunked", {chunked}, true, 200, "hello!", ""},
        {"/chunked-bytewise", {chunked, true}, true, 200, "hello!", ""},
        {"/length-then-open",
         {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloJUNK", false, true},
         true,
         200,
         "hello",
         ""},
        {"/to-close", {"HTTP/1.0 200 OK\r\n\r\nuntil close"}, true, 200, "until close", ""},
        {"/missing",
         {"HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nnope\r\n0\r\n\r\n"},
         false,
         404,
         "nope",
         "status 404"},
        {"/cut", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort"}, false, 200, "", "ended before"},
        {"/two-lengths",
         {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!"},
         false,
         200,
         "",
         "two different"},
        {"/bad-chunk",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, true},
         false,
         200,
         "",
         "without a size"},
        {"/over-cap",
         {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", false, true},
         false,
         200,
         "",
         "larger than"},
        {"/not-http", {"SSH-2.0-OpenSSH_9.2\r\n"}, false, 0, "", "not an HTTP"},
        {"/silent-close", {""}, false, 0, "", "without a reply"},
        {"/no-location", {"HTTP/1.1 301 Moved\r\nContent-Length: 0\r\n\r\n"}, false, 301, "", "status 301"},
        {"/to-file",
         {"HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n", false, true},
         false,
         302,
         "",
         "off the web"},
        {"/relative",
         {"HTTP/1.1 301 Moved\r\nLocation: ./x/../chunked\r\n\r\n", false, true},
         true,
         200,
         "hello!",
         ""},
        {"/loop", {"HTTP/1.1 302 Found\r\nLocation: /loop\r\n\r\n", false, true}, false, 302, "", "too many"},
    };
    // Far below the 100000 that /over-cap announces. That row sends no body byte and stays open,
    // so the refusal has to come from the header alone.
    HttpClient::instance().setMaxBodyBytes(1000);
    // All answers are in place before the first request, because /relative leads to another row:
    // "./x/../chunked" folds to "/chunked".
    for (const Case& c : cases) server_.answer(c.path, c.answer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = fetch(server_.url(c.path));
        EXPECT_EQ(r.succeeded, c.succeeded) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(text(r), c.body);
        EXPECT_THAT(r.error, ::testing::HasSubstr(c.error));
    }
    // The loop asked five times after the first, as libcurl does.
    int loops = 0;
    // rfind with position 0 matches only at the start of the head, and each match adds 1.
    for (const std::string& head : server_.heads()) loops += head.rfind("GET /loop ", 0) == 0;
    EXPECT_EQ(loops, 6);
}

TEST_F(PlainHttpTest, TheRequestSaysOnlyWhatItMeans) {
    // A title that would end the header line early stays on its line.
    const std::string title = eng::appTitle(), folder = eng::appFolder();
    // The line break inside the title must vanish, leaving "ProbeX-Injected: 1" in the User-Agent
    // line instead of a header of its own.
    eng::setAppName("Probe\r\nX-Injected: 1", "probe");
    server_.answer("/page?q=1", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    // The answer is stored without the fragment, so this succeeds only if the fragment is not
    // sent.
    EXPECT_TRUE(fetch(server_.url("/page?q=1#fragment")).succeeded);
    // Put back before the ASSERT below, which could leave the test early.
    eng::setAppName(title, folder);
    ASSERT_EQ(server_.heads().size(), 1u);
    const std::string head = server_.heads().front();
    const std::string host = "127.0.0.1:" + std::to_string(server_.port());
    // Compares the whole head, so an added, missing or reordered header fails here too.
    EXPECT_EQ(head, "GET /page?q=1 HTTP/1.1\r\nHost: " + host +
                        "\r\nUser-Agent: ProbeX-Injected: 1\r\nAccept: */*\r\nConnection: close\r\n\r\n");
}

TEST_F(PlainHttpTest, ANameIsLookedUpAndEachOfItsAddressesTried) {
    // localhost may give ::1 first, where nothing listens: the next address is tried.
    server_.answer("/named", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    // The server is bound to the IPv4 loopback address alone, so a first attempt at ::1 cannot
    // reach it.
    const HttpResponse r = fetch("http://localhost:" + std::to_string(server_.port()) + "/named");
    EXPECT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(text(r), "ok");
}

TEST_F(PlainHttpTest, ARedirectToHttpsIsHandedToLibcurlWithTheRedirectsLeft) {
    // libcurl speaks TLS to the raw server, which does not answer it: the
    // first bytes it sees are a TLS hello.
    server_.answer("/secure", {"HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:" +
                                   std::to_string(server_.port()) + "/ok\r\n\r\n",
                               false, true});
    // The TLS handshake can never complete, so shorter limits bound the wait.
    HttpClient::instance().setTimeouts(2000, 500, 3000);
    const HttpResponse r = fetch(server_.url("/secure"));
    EXPECT_FALSE(r.succeeded);
    bool hello = false;
    // The plain request for /secure is recorded too, so all heads are searched for one starting
    // with the TLS handshake byte.
    for (const std::string& head : server_.heads()) hello = hello || (!head.empty() && head[0] == 0x16);
    EXPECT_TRUE(hello) << "libcurl went on to the https address";
}

TEST_F(PlainHttpTest, AProxyNamedInTheEnvironmentIsStillUsed) {
    // The raw server as the proxy: libcurl asks it for the whole address.
    server_.answer("http://example.invalid/via-proxy", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    // Set after SetUp has cleared the proxy variables, so the client has to look at the
    // environment for the request and not just once at start.
    setenv("http_proxy", server_.url("").c_str(), 1);
    // Names under .invalid never resolve in public DNS, so a reply can only have come through the
    // proxy.
    const HttpResponse r = fetch("http://example.invalid/via-proxy");
    // Removed before the checks, as the ASSERT below may return early.
    unsetenv("http_proxy");
    EXPECT_TRUE(r.succeeded) << r.error;
    ASSERT_EQ(server_.heads().size(), 1u);
    EXPECT_EQ(server_.heads().front().rfind("GET http://example.invalid/via-proxy HTTP/1.1\r\n", 0), 0u)
        << server_.heads().front();
}

TEST_F(PlainHttpTest, AServerThatStopsMidReplyMeetsTheReadTimeOut) {
    // Promises ten bytes, sends three and stays open, so neither the length nor a close can end
    // the reply.
    server_.answer("/half", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhal", false, true});
    HttpClient::instance().setTimeouts(2000, 300, 5000);
    const auto start = SteadyClock::now();
    const HttpResponse r = fetch(server_.url("/half"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_THAT(r.error, ::testing::HasSubstr("read time-out"));
    // The three bytes that did arrive are not passed on as a body.
    EXPECT_TRUE(r.body.empty());
    // Well above the read limit of 300 ms and well below the total of 5000, so passing shows that
    // the read limit ended the request.
    EXPECT_LT(SteadyClock::now() - start, milliseconds(2000));
}

}  // namespace
