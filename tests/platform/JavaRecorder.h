// A Java side for the platform tests: every static method the game calls is
// there, and each call is written down as "name(args)" ("showAdFull(2,false)").
// String methods answer from `answers`, by method name. It is the Java side
// while it lives.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Platform/DesktopJava.h"
#include "Platform/JavaMethods.h"

namespace test {

class JavaRecorder {
public:
    JavaRecorder() {
        for (const JavaCall::Method& m : JavaMethods::ALL) {
            java.add(m, [this, m](const JavaCall::Args& args, std::string* out) {
                std::string call = std::string(m.name) + "(";
                for (size_t i = 0; i < args.size(); ++i) {
                    if (i) call += ",";
                    if (const int* v = std::get_if<int>(&args[i])) {
                        call += std::to_string(*v);
                    } else if (const bool* b = std::get_if<bool>(&args[i])) {
                        call += *b ? "true" : "false";
                    } else {
                        call += std::get<std::string>(args[i]);
                    }
                }
                calls.push_back(call + ")");
                if (out) *out = answers[m.name];
            });
        }
        JavaCall::setBackend(&java);
    }
    ~JavaRecorder() { JavaCall::setBackend(nullptr); }

    // The calls so far, joined by spaces, and forgets them.
    std::string take() {
        std::string all;
        for (const std::string& c : calls) all += (all.empty() ? "" : " ") + c;
        calls.clear();
        return all;
    }

    DesktopJava java;
    std::vector<std::string> calls;
    std::map<std::string, std::string> answers;
};

}  // namespace test
