// Plays the maker's promotion service on a local server: the cross-promotion
// request, the free-coin app list and the list switch. Replies come from files
// of a root folder when they are there, else from plausible built-in ones; any
// other path serves the root's files (the pictures the replies point at).
//
// Root folder layout (every file optional):
//   getadfull.json           reply of /MiniGame/service/getadfull
//   getfreecoin.json         reply of /MiniGame/service/getfreecoin
//   checkenablepayment.json  reply of /paymentgame/naptien/checkenablepayment
//   anything else            served as is, e.g. adfull.png, icons/gem-rush.png
// A page folder, when given, is served at "/" ahead of the root (index.html
// for "/").
// "${BASE}" in a reply stands for the server's own address
// ("http://127.0.0.1:PORT"), so replies can point at pictures served here.
#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace promo {

class PromoService {
public:
    // `page`, when given, is a folder of a web page served at "/" ahead of
    // the root's files (the game's web build: the page and the service on
    // one origin, as a browser wants them).
    explicit PromoService(std::string root, std::string page = std::string());

    // The address that replaces "${BASE}"; known once the server is bound.
    void setBaseUrl(std::string base) { base_ = std::move(base); }
    const std::string& baseUrl() const { return base_; }

    // Registers the three service paths and the root's files on `server`.
    // false when the root is not a readable folder.
    bool install(httplib::Server& server);

    // The reply text for one service path: the root's file, or the built-in one.
    std::string reply(const std::string& fileName, const char* builtIn) const;

private:
    std::string root_;  // ends in '/'
    std::string page_;  // empty, or ends in '/'
    std::string base_;
};

}  // namespace promo
