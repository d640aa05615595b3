// A web server on 127.0.0.1 for the content loaders' tests: bodies set per
// path while it runs, paths that hold their reply until released, and a
// record of what was asked, in order, with the most requests seen at once.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace test {

class ContentServer {
public:
    ContentServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ContentServer() {
        releaseAll();
        server_.stop();
        thread_.join();
    }
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // What `path` answers from now on (any other path: 404, "no such page").
    void serve(const std::string& path, const std::string& body, int status = 200,
               const std::string& type = "application/octet-stream") {
        std::lock_guard<std::mutex> lock(mutex_);
        pages_[path] = Page{body, status, type};
    }
    // Requests for `path` wait until release(path), or ten seconds.
    void hold(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.insert(path);
    }
    void release(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase(path);
        changed_.notify_all();
    }
    void releaseAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.clear();
        changed_.notify_all();
    }

    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(std::count(asked_.begin(), asked_.end(), path));
    }
    // Paths in the order their requests arrived.
    std::vector<std::string> asked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }
    int mostAtOnce() {
        std::lock_guard<std::mutex> lock(mutex_);
        return mostAtOnce_;
    }
    // Waits (in real time) until `path` has been asked for `n` times.
    bool waitForHits(const std::string& path, int n = 1) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5),
                                 [&] { return std::count(asked_.begin(), asked_.end(), path) >= n; });
    }

private:
    struct Page {
        std::string body;
        int status = 200;
        std::string type;
    };

    void answer(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(mutex_);
        asked_.push_back(req.path);
        mostAtOnce_ = std::max(mostAtOnce_, ++atOnce_);
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_.count(req.path) == 0; });
        auto it = pages_.find(req.path);
        if (it == pages_.end()) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        } else {
            res.status = it->second.status;
            res.set_content(it->second.body, it->second.type);
        }
        --atOnce_;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Page> pages_;
    std::set<std::string> held_;
    std::vector<std::string> asked_;
    int atOnce_ = 0;
    int mostAtOnce_ = 0;
};

// An address where nothing listens: a socket bound to a loopback port that
// never listens, kept open so that no other program takes the port.
class RefusingPort {
public:
    RefusingPort() {
        sock_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (sock_ >= 0 && bind(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            socklen_t len = sizeof addr;
            if (getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
                port_ = ntohs(addr.sin_port);
        }
    }
    ~RefusingPort() {
        if (sock_ >= 0) close(sock_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int sock_ = -1;
    int port_ = 0;
};

}  // namespace test
