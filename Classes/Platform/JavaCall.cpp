/*
 * Checks a call against its Java signature, then passes it to the installed back end. callVoid and
 * callString both go through run, which turns the signature into kind letters, compares them with
 * the arguments and the wanted result, and logs a method that is not found. The back end is one
 * shared pointer, so it has to be set before a call can reach anything.
 */
#include "Platform/JavaCall.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace {
JavaCall::Backend* current = nullptr;  // not owned

const char STRING_TYPE[] = "Ljava/lang/String;";

char kindOf(const JavaCall::Arg& a) {
    if (std::holds_alternative<int>(a)) return 'I';
    if (std::holds_alternative<bool>(a)) return 'Z';
    return 'S';
}

JavaCall::Result run(const JavaCall::Method& m, const JavaCall::Args& args, char wantReturn,
                     std::string* out) {
    std::string kinds;
    char returnKind = 0;
    ENG_ASSERT(JavaCall::parseSignature(m.signature, kinds, returnKind), "a Java signature we cannot call");
    ENG_ASSERT(returnKind == wantReturn, "a Java method called for the wrong kind of result");
    ENG_ASSERT(kinds.size() == args.size(), "a Java method called with the wrong number of arguments");
    for (size_t i = 0; i < args.size(); ++i)
        ENG_ASSERT(kindOf(args[i]) == kinds[i], "a Java method called with an argument of the wrong kind");

    JavaCall::Result r = current ? current->call(m, args, out) : JavaCall::Result::NotFound;
    if (r == JavaCall::Result::NotFound) eng::logInfo("Can't not find static method %s", m.logName);
    return r;
}
}  // namespace

void JavaCall::setBackend(Backend* backend) { current = backend; }

JavaCall::Backend* JavaCall::backend() { return current; }

JavaCall::Result JavaCall::callVoid(const Method& m, const Args& args) { return run(m, args, 'V', nullptr); }

JavaCall::Result JavaCall::callString(const Method& m, const Args& args, std::string& out) {
    out.clear();
    // The answer lands in a local text first, so whatever a failed call left there does not reach
    // the caller.
    std::string text;
    const Result r = run(m, args, 'S', &text);
    if (r == Result::Called) out = std::move(text);
    return r;
}

// For "(ILjava/lang/String;)V" argKinds becomes "IS" and returnKind 'V'. On false argKinds may be
// partly filled: "(I)J" leaves "I" behind.
bool JavaCall::parseSignature(const char* signature, std::string& argKinds, char& returnKind) {
    argKinds.clear();
    returnKind = 0;
    if (!signature || *signature != '(') return false;
    const char* p = signature + 1;
    const size_t stringLen = sizeof STRING_TYPE - 1;
    while (*p && *p != ')') {
        if (*p == 'I' || *p == 'Z') {
            argKinds += *p++;
        } else if (std::strncmp(p, STRING_TYPE, stringLen) == 0) {
            argKinds += 'S';
            p += stringLen;
        } else {
            return false;
        }
    }
    if (*p != ')') return false;
    ++p;
    // The whole rest must match, so text after the return type makes the signature invalid.
    if (std::strcmp(p, "V") == 0) {
        returnKind = 'V';
    } else if (std::strcmp(p, STRING_TYPE) == 0) {
        returnKind = 'S';
    } else {
        return false;
    }
    return true;
}
