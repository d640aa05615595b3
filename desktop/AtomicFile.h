// Whole small files of the desktop stand-ins (the device id, the local
// leaderboard), read and written through the engine's one reader and writer
// (eng::Files): only regular files are read, and a crash leaves the old file
// or the new one, never half of one.
#pragma once

#include <string>

namespace AtomicFile {

// The whole file; false when it is missing, not a regular file, over 1 MB or
// unreadable.
bool read(const std::string& path, std::string& out);
// Writes a temporary file beside `path`, syncs it and renames it over `path`.
// False (and a log line) on failure; the old file is left as it was.
bool write(const std::string& path, const std::string& data);
// Moves a damaged file out of the way to "<path>.bad", so that it can be
// looked at and is not read again.
void keepAside(const std::string& path);

}  // namespace AtomicFile
