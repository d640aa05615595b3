// Where the maker's web service lives: the promotion service (the
// cross-promotion and the free-coin app list) and the host of the list's
// switch. Each base address is, in order, what the command line set, the
// environment (ZAFIREL_PROMO_URL, ZAFIREL_SWITCH_URL), or the local stand-in
// http://127.0.0.1:7982 (tools/promo-server).
//
//   std::string url = PromoUrls::promoBase() + "/MiniGame/service/getadfull?platform=" +
//                     PromoUrls::encode("ANDROID") + ...;
//
// A base is "http://" or "https://", a host, maybe a port and a path, and
// nothing else: no query, no fragment, no space or control character. A base
// that is not is refused (the command line) or logged and replaced by the
// default (the environment). Query values from anywhere go through encode().
#pragma once

#include <string>

class PromoUrls {
public:
    static constexpr const char* DEFAULT_BASE = "http://127.0.0.1:7982";
    static constexpr const char* ENV_PROMO = "ZAFIREL_PROMO_URL";
    static constexpr const char* ENV_SWITCH = "ZAFIREL_SWITCH_URL";

    // The command line's choice; false (and nothing changes) when `url` is no
    // usable base. An empty text gives the choice back to the environment.
    static bool setPromoBase(const std::string& url);
    static bool setSwitchBase(const std::string& url);

    // Without a trailing '/': paths are appended as they are.
    static std::string promoBase();
    static std::string switchBase();

    // `url` with its trailing '/' characters cut, or "" when it is not a base.
    static std::string normalisedBase(const std::string& url);
    // Percent-encoding of everything but letters, digits and "-._~".
    static std::string encode(const std::string& value);

    // Forgets the command line's choices (tests).
    static void reset();
};
