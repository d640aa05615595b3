/*
 * Settles the base address that requests to the promotion service and to the switch host start
 * with, and encodes the values put into their queries. Each service has its own stored choice,
 * which goes before its environment variable and the default. Choices are normalised when they are
 * set, so they are returned as they stand; the environment is read and checked again at each call.
 * Both sources pass through the same check of scheme, characters, host and port.
 */
#include "AdvGame/PromoUrls.h"

#include <cctype>
#include <cstdlib>

#include "Util/StringUtil.h"
#include "engine/core/Log.h"

namespace {

std::string promoChoice;
std::string switchChoice;

// The choice, else the environment's value, else the default.
std::string resolve(const std::string& choice, const char* envName) {
    if (!choice.empty()) return choice;
    const char* env = std::getenv(envName);
    if (!env || !*env) return PromoUrls::DEFAULT_BASE;
    const std::string base = PromoUrls::normalisedBase(env);
    if (base.empty()) {
        eng::logError("%s is not an http or https address ('%s'); %s is asked instead", envName, env,
                      PromoUrls::DEFAULT_BASE);
        return PromoUrls::DEFAULT_BASE;
    }
    return base;
}

// A refused address leaves the earlier choice in place; only an empty text clears it.
bool choose(std::string& choice, const std::string& url) {
    if (url.empty()) {
        choice.clear();
        return true;
    }
    const std::string base = PromoUrls::normalisedBase(url);
    if (base.empty()) return false;
    choice = base;
    return true;
}

// The authority of an address, "[user@]host[:port]": a host (a name, an
// address, or an IPv6 address in brackets) and, when a ':' follows it, a
// port from 1 to 65535 in digits.
bool validAuthority(const std::string& authority) {
    const size_t at = authority.rfind('@');
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    std::string rest;
    if (!hostPort.empty() && hostPort[0] == '[') {
        // For "[::1]:8080" the bracket closes at index 4 and the rest is ":8080". A close at index
        // 1 means "[]", which holds no address.
        const size_t close = hostPort.find(']');
        if (close == std::string::npos || close == 1) return false;
        for (size_t i = 1; i < close; ++i) {
            const char c = hostPort[i];
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        }
        rest = hostPort.substr(close + 1);
    } else {
        // Cut at the first colon, so an IPv6 address without brackets is refused: "::1" leaves an
        // empty host.
        const size_t colon = hostPort.find(':');
        const std::string host = hostPort.substr(0, colon);
        if (host.empty() || host.find_first_of("[]@") != std::string::npos) return false;
        rest = colon == std::string::npos ? std::string() : hostPort.substr(colon);
    }
    if (rest.empty()) return true;
    // Six characters are the colon and five digits, which keeps the sum below at 99999 or less. A
    // lone ":" is refused.
    if (rest[0] != ':' || rest.size() < 2 || rest.size() > 6) return false;
    long port = 0;
    for (size_t i = 1; i < rest.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
        port = port * 10 + (rest[i] - '0');
    }
    return port >= 1 && port <= 65535;
}

}  // namespace

std::string PromoUrls::normalisedBase(const std::string& url) {
    size_t hostAt = 0;
    if (StringUtil::startsWithNoCase(url, "http://")) {
        hostAt = 7;
    } else if (StringUtil::startsWithNoCase(url, "https://")) {
        hostAt = 8;
    } else {
        return std::string();
    }
    for (char c : url) {
        // Unsigned, or bytes from 0x80 up would count as below the space where char is signed.
        const auto u = static_cast<unsigned char>(c);
        // A query or fragment would swallow the paths appended to the base.
        if (u <= ' ' || u == 0x7f || c == '?' || c == '#') return std::string();
    }
    std::string base = url;
    while (base.size() > hostAt && base.back() == '/') base.pop_back();
    if (base.size() == hostAt || base[hostAt] == '/') return std::string();  // no host
    const size_t pathAt = base.find('/', hostAt);
    if (!validAuthority(
            base.substr(hostAt, pathAt == std::string::npos ? std::string::npos : pathAt - hostAt)))
        return std::string();
    return base;
}

std::string PromoUrls::encode(const std::string& value) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // Works on bytes, so a UTF-8 letter gives one escape per byte: C3 A9 becomes "%C3%A9". The
        // unsigned value also keeps the index into HEX within 0 to 15.
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += HEX[u >> 4];
            out += HEX[u & 0xf];
        }
    }
    return out;
}

bool PromoUrls::setPromoBase(const std::string& url) { return choose(promoChoice, url); }

bool PromoUrls::setSwitchBase(const std::string& url) { return choose(switchChoice, url); }

std::string PromoUrls::promoBase() { return resolve(promoChoice, ENV_PROMO); }

std::string PromoUrls::switchBase() { return resolve(switchChoice, ENV_SWITCH); }

void PromoUrls::reset() {
    promoChoice.clear();
    switchChoice.clear();
}
