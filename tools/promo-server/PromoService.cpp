#include "tools/promo-server/PromoService.h"

#include <httplib.h>

#include <fstream>
#include <initializer_list>
#include <sstream>

namespace promo {

namespace {

const char* const ADFULL_PATH = "/MiniGame/service/getadfull";
const char* const FREECOIN_PATH = "/MiniGame/service/getfreecoin";
const char* const SWITCH_PATH = "/paymentgame/naptien/checkenablepayment";

// The promoted game and the five apps of the free-coin list; their pictures
// are drawn by assetgen-promo under the same names.
const char* const ADFULL_REPLY =
    R"({"linkmarket":"https://play.google.com/store/apps/details?id=com.games.gemrush",)"
    R"("linkimage":"${BASE}/adfull.png","isforce":0})";
const char* const FREECOIN_REPLY =
    R"({"list":[)"
    R"({"name":"Gem Rush","linkdown":"https://play.google.com/store/apps/details?id=com.games.gemrush",)"
    R"("linkpic":"${BASE}/icons/gem-rush.png"},)"
    R"({"name":"Star Link","linkdown":"https://play.google.com/store/apps/details?id=com.games.starlink",)"
    R"("linkpic":"${BASE}/icons/star-link.png"},)"
    R"({"name":"Block Drop","linkdown":"https://play.google.com/store/apps/details?id=com.games.blockdrop",)"
    R"("linkpic":"${BASE}/icons/block-drop.png"},)"
    R"({"name":"Bubble Pop","linkdown":"https://play.google.com/store/apps/details?id=com.games.bubblepop",)"
    R"("linkpic":"${BASE}/icons/bubble-pop.png"},)"
    R"({"name":"Solitaire Sun",)"
    R"("linkdown":"https://play.google.com/store/apps/details?id=com.games.solitairesun",)"
    R"("linkpic":"${BASE}/icons/solitaire-sun.png"}]})";
const char* const SWITCH_REPLY = R"({"status":1})";

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: a to aa turns a-a into aa-aa. what must not be empty, as an empty text is
// found at every position.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// The real service answers a request without its parameters with an error;
// the game never sends one, so a test that does has found a fault.
bool hasParams(const httplib::Request& req, httplib::Response& res,
               std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (!req.has_param(name)) {
            res.status = 400;
            res.set_content(std::string(R"({"error":"missing parameter )") + name + "\"}",
                            "application/json");
            return false;
        }
    }
    return true;
}

}  // namespace

PromoService::PromoService(std::string root, std::string page)
    : root_(std::move(root)), page_(std::move(page)) {
    if (root_.empty()) root_ = ".";
    if (root_.back() != '/') root_ += '/';
    if (!page_.empty() && page_.back() != '/') page_ += '/';
}

std::string PromoService::reply(const std::string& fileName, const char* builtIn) const {
    std::string text = builtIn;
    std::ifstream in(root_ + fileName, std::ios::binary);
    // Opened on every call, so an edited file takes effect with the next request; an empty one
    // gives an empty reply, not the built-in text.
    if (in) {
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    replaceAll(text, "${BASE}", base_);
    return text;
}

bool PromoService::install(httplib::Server& server) {
    server.Get(ADFULL_PATH, [this](const httplib::Request& req, httplib::Response& res) {
        if (!hasParams(req, res, {"platform", "gameId", "lang", "orient"})) return;
        res.set_content(reply("getadfull.json", ADFULL_REPLY), "application/json");
    });
    server.Get(FREECOIN_PATH, [this](const httplib::Request& req, httplib::Response& res) {
        if (!hasParams(req, res, {"platform", "gameId", "lang"})) return;
        res.set_content(reply("getfreecoin.json", FREECOIN_REPLY), "application/json");
    });
    server.Get(SWITCH_PATH, [this](const httplib::Request& req, httplib::Response& res) {
        if (!hasParams(req, res, {"platform", "lang", "gameid", "version"})) return;
        res.set_content(reply("checkenablepayment.json", SWITCH_REPLY), "application/json");
    });
    // Files the browser must not keep from an earlier build or visit.
    server.set_file_request_handler(
        [](const httplib::Request&, httplib::Response& res) { res.set_header("Cache-Control", "no-cache"); });
    // httplib refuses paths that climb out of the mount point; the first
    // mount point that has the file serves it.
    if (!page_.empty() && !server.set_mount_point("/", page_)) return false;
    return server.set_mount_point("/", root_);
}

}  // namespace promo
