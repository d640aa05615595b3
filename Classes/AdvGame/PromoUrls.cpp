/*
 * Settles which base address a request starts with and escapes the values put into it.
 * Command-line choices are checked when set, the environment's text each time it is read, both by
 * normalisedBase(). The two services keep separate choices but share the same lookup.
 */
#include "AdvGame/PromoUrls.h"

#include <cstdlib>

#include "Util/StringUtil.h"
#include "engine/core/Log.h"

namespace {

std::string promoChoice;
std::string switchChoice;

// The choice, else the environment's value, else the default.
std::string resolve(const std::string& choice, const char* envName) {
    // Already normalised by choose(), so it is returned unchecked.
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

bool choose(std::string& choice, const std::string& url) {
    if (url.empty()) {
        choice.clear();
        return true;
    }
    const std::string base = PromoUrls::normalisedBase(url);
    // An earlier valid choice stays in force.
    if (base.empty()) return false;
    choice = base;
    return true;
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
        // Unsigned, or bytes from 0x80 up could count as negative and be refused as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        // A query or fragment would swallow the paths appended to the base.
        if (u <= ' ' || u == 0x7f || c == '?' || c == '#') return std::string();
    }
    std::string base = url;
    while (base.size() > hostAt && base.back() == '/') base.pop_back();
    if (base.size() == hostAt || base[hostAt] == '/') return std::string();  // no host
    return base;
}

std::string PromoUrls::encode(const std::string& value) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            // One escape per byte, high half first: a space (0x20) gives "%20", and a two-byte
            // UTF-8 letter gives two escapes.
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
