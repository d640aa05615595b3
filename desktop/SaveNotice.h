// The player hears when progress stops reaching the disk (a read-only or
// full data folder): a notice, "Progress cannot be saved: <folder>", once
// when the first of the player's files fails to save, not again while that
// lasts; once every file saves again, the next failure shows it again. The
// log says each file's failure once (eng::Files).
#pragma once

#include <string>

namespace SaveNotice {

constexpr float SECONDS = 6.f;

// The notice's text for a folder.
std::string text(const std::string& folder);
// Listens to the writes' failures from now on (until uninstall).
void install();
void uninstall();

}  // namespace SaveNotice
