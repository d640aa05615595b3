// The desktop back end of JavaCall: C++ handlers registered under the Java
// class, method and signature they stand in for. A method with no handler
// counts as missing, as on a Java side that lacks it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "Platform/JavaCall.h"

class DesktopJava : public JavaCall::Backend {
public:
    // `out` is null for a void method; a string method writes its answer there.
    using Handler = std::function<void(const JavaCall::Args& args, std::string* out)>;

    // Replaces any handler of the same class, name and signature.
    void add(const JavaCall::Method& m, Handler handler);
    void remove(const JavaCall::Method& m);
    bool has(const JavaCall::Method& m) const;

    JavaCall::Result call(const JavaCall::Method& m, const JavaCall::Args& args, std::string* out) override;

private:
    static std::string keyOf(const JavaCall::Method& m);
    std::map<std::string, Handler> handlers_;
};
