// The JNI back end of JavaCall: the app's Java side on a real Java VM (the
// Android app, or the JDK in the JNI tests). The VM comes from JNI_OnLoad
// (JniCallbacks.cpp) or from whoever created it; any thread may call, and a
// thread that is not yet known to the VM is attached (and detached again
// when it ends).
//
// Every lookup and every call is followed by a check for a pending Java
// exception, which is logged and cleared: one left pending would abort the
// next JNI call. Texts cross as UTF-16 (see Utf16.h).
#pragma once

#include <jni.h>

#include <string>

#include "Platform/JavaCall.h"

class JniJava : public JavaCall::Backend {
public:
    static JniJava& instance();

    // Takes the VM and makes this the back end of JavaCall. The class loader
    // of the thread that hands it over (the one that loaded the library) is
    // kept, so that threads the VM did not start still find the game's classes.
    static void useVM(JavaVM* vm);
    static JavaVM* vm();
    // This thread's environment, attaching the thread if needed; null without a VM.
    static JNIEnv* env();

    // Logs and clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env, const char* where);
    // A Java string as UTF-8; a null string is the empty text.
    static std::string toUtf8(JNIEnv* env, jstring s);
    // A new local Java string; null (and the exception cleared) when the VM
    // could not make it.
    static jstring newString(JNIEnv* env, const std::string& utf8);

    JavaCall::Result call(const JavaCall::Method& m, const JavaCall::Args& args, std::string* out) override;

private:
    JniJava() = default;
    // A local reference to the class, or null (nothing left pending).
    jclass findClass(JNIEnv* env, const char* name);
    void keepClassLoader(JNIEnv* env);

    JavaVM* vm_ = nullptr;
    jobject classLoader_ = nullptr;  // a global reference
    jmethodID loadClass_ = nullptr;
};
