// The one way the game reaches the app's Java side: a static method looked up
// by class, name and signature, called with ints, bools and UTF-8 texts, maybe
// returning a text. Two back ends answer it: JNI on a real Java VM (JniJava)
// and, on the desktop, C++ handlers registered under the same names
// (DesktopJava). With no back end every method counts as missing.
//
//   JavaCall::callVoid(JavaMethods::SHOW_GIFT, {network});
//
// A method that cannot be found is logged as "Can't not find static method "
// with its log name, and the call is skipped; the caller decides what a
// missing service means for the game (see the helpers in this folder).
#pragma once

#include <string>
#include <variant>
#include <vector>

class JavaCall {
public:
    using Arg = std::variant<int, bool, std::string>;
    using Args = std::vector<Arg>;

    struct Method {
        const char* className;  // "com/games/helper/ads/AdsHelper"
        const char* name;       // "showGift"
        const char* signature;  // "(I)V"
        const char* logName;    // the name the log line gives for a missing method
    };

    enum class Result {
        Called,    // the method ran
        NotFound,  // no such class or method; nothing ran
        Failed,    // the method was found but the call failed (it threw, or a text could not be made)
    };

    class Backend {
    public:
        virtual ~Backend() = default;
        // Looks `m` up and calls it. `out` is null for void methods, else it
        // receives the returned text (empty for a null string).
        virtual Result call(const Method& m, const Args& args, std::string* out) = 0;
    };

    // Not owned; the back end must outlive its use. Null: no Java side.
    static void setBackend(Backend* backend);
    static Backend* backend();

    // The arguments must match the method's signature (checked: a mismatch is
    // a bug in the caller). callString needs a method that returns a
    // java.lang.String; `out` is left empty unless the call ran.
    static Result callVoid(const Method& m, const Args& args = {});
    static Result callString(const Method& m, const Args& args, std::string& out);

    // The argument kinds of a signature, in order: 'I', 'Z' or 'S' (a
    // java.lang.String) per argument, and its return kind ('V' or 'S'), or
    // false for a signature this interface cannot call.
    static bool parseSignature(const char* signature, std::string& argKinds, char& returnKind);
};
