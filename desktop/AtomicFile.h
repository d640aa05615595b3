// Whole small files of the desktop stand-ins (the device id, the local
// leaderboard), read and written through the engine's one reader and writer
// (eng::Files): only regular files are read, a crash leaves the old file or
// the new one, never half of one, and a file that could not be read is never
// written over.
#pragma once

#include <string>

#include "engine/platform/Files.h"

namespace AtomicFile {

// The whole file when the result is Ok; Missing and NotAFile read as no file,
// Failed as a file out of reach (not to be saved over), TooLarge (over 1 MB)
// as a damaged one.
eng::ReadResult read(const std::string& path, std::string& out);
// Writes a temporary file beside `path`, syncs it and renames it over `path`.
// False (and a log line) on failure; the old file is left as it was.
bool write(const std::string& path, const std::string& data);
// Moves a damaged file out of the way to "<path>.bad" (older copies moving
// on to ".bad.2" ...), so that it can be looked at and is not read again.
// When it cannot be moved it is never written over this run.
void keepAside(const std::string& path);

}  // namespace AtomicFile
