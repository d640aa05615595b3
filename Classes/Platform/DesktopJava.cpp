/*
 * Keeps the handlers in a map under one text key per Java method, so registering, looking up and
 * calling agree on what counts as the same method.
 */
#include "Platform/DesktopJava.h"

void DesktopJava::add(const JavaCall::Method& m, Handler handler) {
    handlers_[keyOf(m)] = std::move(handler);
}

void DesktopJava::remove(const JavaCall::Method& m) { handlers_.erase(keyOf(m)); }

bool DesktopJava::has(const JavaCall::Method& m) const { return handlers_.count(keyOf(m)) > 0; }

JavaCall::Result DesktopJava::call(const JavaCall::Method& m, const JavaCall::Args& args, std::string* out) {
    auto it = handlers_.find(keyOf(m));
    // An empty handler counts as missing, since calling an empty std::function would throw.
    if (it == handlers_.end() || !it->second) return JavaCall::Result::NotFound;
    // A copy: the handler may replace itself while it runs.
    Handler handler = it->second;
    handler(args, out);
    return JavaCall::Result::Called;
}

// The signature keeps overloads apart: showGift becomes
// "com/games/helper/ads/AdsHelper.showGift(I)V".
std::string DesktopJava::keyOf(const JavaCall::Method& m) {
    return std::string(m.className) + '.' + m.name + m.signature;
}
