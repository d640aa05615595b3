// One log for the engine and the game: a line per call, to stderr.
// Debug lines show only with setVerbose(true) (the --verbose switch).
#pragma once

#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Error };

void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void setLogVerbose(bool on);
bool isLogVerbose();

// Tests capture log lines with a sink; an empty function restores stderr.
// The sink sees every level, debug lines included, whatever the verbose flag.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);

}  // namespace eng
