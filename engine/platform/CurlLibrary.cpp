// libcurl, loaded when the first transfer starts rather than with the game.
//
// libcurl brings two TLS stacks, Kerberos, LDAP, SSH and some twenty other
// libraries with it; loading them and running their start-up code delayed
// the window by several milliseconds and none of them is needed before the
// first download, which HttpClient starts on its worker thread. So the
// game is not linked with libcurl: the few functions HttpClient calls are
// defined here and forward to the library, opened with dlopen the first
// time one of them is called (curl_global_init is only noted: it comes on
// the frame thread, and the library's start with the first transfer, on
// the worker). Without the library every call fails as a transfer that
// could not be made, with one log line.
//
// Starting the library on the worker means the process can end while the
// worker is still inside that start, or inside a transfer: OpenSSL would
// then free its locks from an exit handler under the worker's feet. It is
// asked, before libcurl starts it, to register no such handler: its memory
// goes with the process, and the worker is joined by HttpClient's own end.
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <mutex>

#include "engine/core/Log.h"

namespace {

struct Api {
    CURLcode (*globalInit)(long);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    void (*easyCleanup)(CURL*);
    const char* (*easyStrerror)(CURLcode);
    CURLM* (*multiInit)();
    CURLMcode (*multiAddHandle)(CURLM*, CURL*);
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
    CURLMcode (*multiPerform)(CURLM*, int*);
    CURLMcode (*multiPoll)(CURLM*, struct curl_waitfd[], unsigned int, int, int*);
    CURLMsg* (*multiInfoRead)(CURLM*, int*);
    CURLMcode (*multiCleanup)(CURLM*);
    const char* (*multiStrerror)(CURLMcode);
    CURLMcode (*multiWakeup)(CURLM*);
};

constexpr const char* LIBRARIES[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};
constexpr const char* MISSING = "libcurl could not be loaded";
// OpenSSL's OPENSSL_INIT_NO_ATEXIT: leave the clean-up to the process's end.
constexpr uint64_t OPENSSL_NO_EXIT_HANDLER = 0x00080000L;

long g_initFlags = CURL_GLOBAL_DEFAULT;

template <typename F>
bool resolve(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

// The library, opened and started on first use; null when it cannot be.
const Api* api() {
    static Api loaded{};
    static const Api* ready = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = nullptr;
        for (const char* name : LIBRARIES)
            if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!lib) {
            eng::logError("HTTP: %s (%s); nothing can be downloaded", MISSING, dlerror());
            return;
        }
        Api a{};
        const bool all = resolve(lib, "curl_global_init", a.globalInit) &&
                         resolve(lib, "curl_easy_init", a.easyInit) &&
                         resolve(lib, "curl_easy_setopt", a.easySetopt) &&
                         resolve(lib, "curl_easy_getinfo", a.easyGetinfo) &&
                         resolve(lib, "curl_easy_cleanup", a.easyCleanup) &&
                         resolve(lib, "curl_easy_strerror", a.easyStrerror) &&
                         resolve(lib, "curl_multi_init", a.multiInit) &&
                         resolve(lib, "curl_multi_add_handle", a.multiAddHandle) &&
                         resolve(lib, "curl_multi_remove_handle", a.multiRemoveHandle) &&
                         resolve(lib, "curl_multi_perform", a.multiPerform) &&
                         resolve(lib, "curl_multi_poll", a.multiPoll) &&
                         resolve(lib, "curl_multi_info_read", a.multiInfoRead) &&
                         resolve(lib, "curl_multi_cleanup", a.multiCleanup) &&
                         resolve(lib, "curl_multi_strerror", a.multiStrerror) &&
                         resolve(lib, "curl_multi_wakeup", a.multiWakeup);
        if (!all) {
            eng::logError("HTTP: %s: it lacks %s; nothing can be downloaded", MISSING, dlerror());
            return;
        }
        // Found through libcurl's own dependencies when it is built on
        // OpenSSL; the first start of OpenSSL decides, so this one must come
        // before libcurl's.
        using OpenSslInit = int (*)(uint64_t, const void*);
        if (auto sslInit = reinterpret_cast<OpenSslInit>(dlsym(lib, "OPENSSL_init_crypto")))
            sslInit(OPENSSL_NO_EXIT_HANDLER, nullptr);
        if (a.globalInit(g_initFlags) != CURLE_OK) {
            eng::logError("HTTP: libcurl did not start; nothing can be downloaded");
            return;
        }
        loaded = a;
        ready = &loaded;
    });
    return ready;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    // Noted for the library's start, which waits for the first transfer.
    g_initFlags = flags;
    return CURLE_OK;
}

CURL* curl_easy_init() {
    const Api* a = api();
    return a ? a->easyInit() : nullptr;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    const Api* a = api();
    if (!a) return CURLE_FAILED_INIT;
    // The option's number says the type of its one argument.
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = a->easySetopt(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = a->easySetopt(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using Function = void (*)();
        result = a->easySetopt(curl, option, va_arg(args, Function));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = a->easySetopt(curl, option, va_arg(args, curl_off_t));
    } else {
        result = a->easySetopt(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    const Api* a = api();
    if (!a) return CURLE_FAILED_INIT;
    // Always a pointer to where the answer goes.
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return a->easyGetinfo(curl, info, out);
}

void curl_easy_cleanup(CURL* curl) {
    if (const Api* a = api()) a->easyCleanup(curl);
}

const char* curl_easy_strerror(CURLcode code) {
    const Api* a = api();
    return a ? a->easyStrerror(code) : MISSING;
}

CURLM* curl_multi_init() {
    const Api* a = api();
    return a ? a->multiInit() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    const Api* a = api();
    return a ? a->multiAddHandle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    const Api* a = api();
    return a ? a->multiRemoveHandle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const Api* a = api();
    return a ? a->multiPerform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ready) {
    const Api* a = api();
    return a ? a->multiPoll(multi, extra, count, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    const Api* a = api();
    return a ? a->multiInfoRead(multi, left) : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    const Api* a = api();
    return a ? a->multiCleanup(multi) : CURLM_INTERNAL_ERROR;
}

const char* curl_multi_strerror(CURLMcode code) {
    const Api* a = api();
    return a ? a->multiStrerror(code) : MISSING;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const Api* a = api();
    return a ? a->multiWakeup(multi) : CURLM_INTERNAL_ERROR;
}

}  // extern "C"
