/*
 * Carries JavaCall's calls into the Java VM. useVM has to come first: it stores the VM, tries to
 * keep the game's class loader and installs the single instance as back end. Each call then gets
 * its thread's JNI environment, attaching the thread if needed, finds the class and the static
 * method, converts the arguments and turns a thrown exception into a logged failure. Texts cross
 * as UTF-16 in both directions.
 */
#include "Platform/JniJava.h"

#include <vector>

#include "Platform/JavaMethods.h"
#include "Platform/Utf16.h"
#include "engine/core/Log.h"

namespace {

// Detaches a thread that we attached, when the thread ends.
struct AttachedThread {
    // Stays null on a thread that was attached already, so the destructor leaves that thread
    // alone.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attached;

// Describes a throwable without letting a second exception escape.
std::string describe(JNIEnv* env, jthrowable ex) {
    std::string text = "a Java exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    if (!objectClass) {
        env->ExceptionClear();
        return text;
    }
    jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    // If toString is missing, throws or returns null, the general text above is used instead.
    if (toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(ex, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (s) {
            text = JniJava::toUtf8(env, s);
        }
        if (s) env->DeleteLocalRef(s);
    } else {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(objectClass);
    return text;
}

}  // namespace

JniJava& JniJava::instance() {
    static JniJava backend;
    return backend;
}

void JniJava::useVM(JavaVM* vm) {
    JniJava& self = instance();
    // Stored before env() is called, because env() reads it from the instance.
    self.vm_ = vm;
    // Done while the library loads, when FindClass can still see the game's classes; a thread
    // attached later may not see them.
    if (JNIEnv* e = env()) self.keepClassLoader(e);
    JavaCall::setBackend(&self);
}

JavaVM* JniJava::vm() { return instance().vm_; }

// Asks the VM for this thread's environment and attaches the thread only when the VM does not know
// it yet. The result belongs to the calling thread and must not be passed to another.
JNIEnv* JniJava::env() {
    JavaVM* vm = instance().vm_;
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) {
        eng::logError("JNI: no environment for this thread (%d)", static_cast<int>(got));
        return nullptr;
    }
#ifdef __ANDROID__
    // Android's jni.h declares the first parameter as JNIEnv**, the desktop JDK's as void**.
    const jint rc = vm->AttachCurrentThread(&env, nullptr);
#else
    const jint rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (rc != JNI_OK) {
        eng::logError("JNI: this thread could not be attached to the Java VM (%d)", static_cast<int>(rc));
        return nullptr;
    }
    // Set only after our own attach, so that the thread is detached when it ends; a thread must
    // not exit while still attached.
    attached.vm = vm;
    return env;
}

bool JniJava::clearException(JNIEnv* env, const char* where) {
    if (!env->ExceptionCheck()) return false;
    jthrowable ex = env->ExceptionOccurred();
    // Cleared before describe runs, since most JNI functions must not be called while an exception
    // is pending.
    env->ExceptionClear();
    eng::logError("JNI: %s: %s", where, describe(env, ex).c_str());
    env->DeleteLocalRef(ex);
    return true;
}

// Reads the UTF-16 units rather than JNI's own UTF-8 form, which encodes the zero character and
// characters beyond U+FFFF differently from standard UTF-8.
std::string JniJava::toUtf8(JNIEnv* env, jstring s) {
    if (!s) return std::string();
    const jsize length = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) {
        clearException(env, "reading a Java string");
        return std::string();
    }
    static_assert(sizeof(jchar) == sizeof(char16_t), "a jchar is one UTF-16 unit");
    std::string text = Utf16::toUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(s, chars);
    return text;
}

jstring JniJava::newString(JNIEnv* env, const std::string& utf8) {
    // NewStringUTF would expect JNI's modified UTF-8, so the text goes over as UTF-16 with its
    // length.
    const std::u16string units = Utf16::fromUtf8(utf8);
    jstring s =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!s) clearException(env, "making a Java string");
    return s;
}

void JniJava::keepClassLoader(JNIEnv* env) {
    if (classLoader_) return;
    // Any of the game's classes leads to the loader of them all.
    jclass known = env->FindClass(JavaMethods::ADS_CLASS);
    if (!known) {
        env->ExceptionClear();
        eng::logInfo("JNI: %s is not there; classes are looked up from each thread", JavaMethods::ADS_CLASS);
        return;
    }
    jobject loader = nullptr;
    jclass classClass = env->GetObjectClass(known);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (getLoader) loader = env->CallObjectMethod(known, getLoader);
    // clearException comes first in the test, so that an exception from either step above is
    // cleared even when there is no loader.
    if (!clearException(env, "finding the game's class loader") && loader) {
        jclass loaderClass = env->GetObjectClass(loader);
        loadClass_ = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        if (!clearException(env, "finding ClassLoader.loadClass") && loadClass_) {
            // A global reference, because the local one ends with the current native call while
            // the loader is needed later and from other threads. It is set last, so a non-null
            // classLoader_ means loadClass_ is valid too.
            classLoader_ = env->NewGlobalRef(loader);
        }
        env->DeleteLocalRef(loaderClass);
    }
    if (loader) env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(known);
}

jclass JniJava::findClass(JNIEnv* env, const char* name) {
    jclass cls = env->FindClass(name);
    if (cls) return cls;
    // Not an error yet: a thread the VM did not start sees only the system
    // classes through FindClass; the game's own loader may still know it.
    env->ExceptionClear();
    if (!classLoader_) return nullptr;
    // loadClass wants dots where FindClass wants slashes: "com/games/helper/ads/AdsHelper" becomes
    // "com.games.helper.ads.AdsHelper".
    std::string dotted(name);
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring javaName = newString(env, dotted);
    if (!javaName) return nullptr;
    auto found = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass_, javaName));
    env->DeleteLocalRef(javaName);
    if (env->ExceptionCheck()) {
        // ClassNotFoundException: the class is missing, which the caller logs.
        env->ExceptionClear();
        if (found) env->DeleteLocalRef(found);
        return nullptr;
    }
    return found;
}

// The argument types decide which jvalue member is filled; JavaCall has already compared them with
// the signature. A missing environment, class or method gives NotFound, while Failed means the
// method exists but a text could not be made or the call threw.
JavaCall::Result JniJava::call(const JavaCall::Method& m, const JavaCall::Args& args, std::string* out) {
    JNIEnv* env = JniJava::env();
    if (!env) return JavaCall::Result::NotFound;
    jclass cls = findClass(env, m.className);
    if (!cls) return JavaCall::Result::NotFound;
    jmethodID method = env->GetStaticMethodID(cls, m.name, m.signature);
    if (!method) {
        // NoSuchMethodError is pending; the caller logs the missing method.
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return JavaCall::Result::NotFound;
    }

    JavaCall::Result result = JavaCall::Result::Called;
    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    for (size_t i = 0; i < args.size(); ++i) {
        if (const int* v = std::get_if<int>(&args[i])) {
            values[i].i = static_cast<jint>(*v);
        } else if (const bool* b = std::get_if<bool>(&args[i])) {
            values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else {
            jstring s = newString(env, std::get<std::string>(args[i]));
            // The loop goes on after a failure, but the Java method is then not called; newString
            // has already cleared the exception.
            if (!s) result = JavaCall::Result::Failed;
            values[i].l = s;
            locals.push_back(s);
        }
    }

    if (result == JavaCall::Result::Called) {
        // A null out marks a void method; otherwise the result is an object, which the signature
        // check has limited to a String.
        if (!out) {
            env->CallStaticVoidMethodA(cls, method, values.data());
            if (clearException(env, m.name)) result = JavaCall::Result::Failed;
        } else {
            jobject r = env->CallStaticObjectMethodA(cls, method, values.data());
            if (clearException(env, m.name)) {
                result = JavaCall::Result::Failed;
            } else {
                *out = toUtf8(env, static_cast<jstring>(r));
            }
            if (r) env->DeleteLocalRef(r);
        }
    }
    // Released by hand, because on a thread attached from C++ local references otherwise pile up
    // until it detaches. Texts that could not be made are null here and skipped.
    for (jobject l : locals)
        if (l) env->DeleteLocalRef(l);
    env->DeleteLocalRef(cls);
    return result;
}
