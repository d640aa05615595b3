/*
 * Formats each log call into a fixed buffer and hands it, under one lock, to the installed sink or
 * else to stderr.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
std::mutex g_mutex;
LogSink g_sink;
bool g_verbose = false;

void emit(LogLevel level, const char* fmt, va_list args) {
    char buf[2048];
    // Cuts a longer message to 2047 characters plus the terminator.
    vsnprintf(buf, sizeof buf, fmt, args);
    // Held through the sink call, so a sink must not log or call setLogSink: the mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        g_sink(level, buf);
        return;
    }
    if (level == LogLevel::Debug && !g_verbose) return;
    // Indexed by the LogLevel value, so the order must match the enum.
    static const char* const prefix[] = {"debug: ", "", "error: "};
    fprintf(stderr, "%s%s\n", prefix[static_cast<int>(level)], buf);
}
}  // namespace

void logDebug(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Debug, fmt, args);
    va_end(args);
}

void logInfo(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Info, fmt, args);
    va_end(args);
}

void logError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Error, fmt, args);
    va_end(args);
}

void setLogVerbose(bool on) { g_verbose = on; }
bool isLogVerbose() { return g_verbose; }

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace eng
