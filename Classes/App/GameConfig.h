// Values that belong to the platform the game is published on rather than to
// the game's rules: they change with the store listing, never with play.
// Everything that names them reads them from here.
#pragma once

namespace config {

// The platform leaderboards that the two modes' high scores are sent to (and
// that the menu's ranking opens). These are the desktop build's boards; a
// store build puts the identifiers its game services gave it here.
constexpr const char* LEADERBOARD_CLASSIC = "zafirel_classic";
constexpr const char* LEADERBOARD_TIMING = "zafirel_timing";

}  // namespace config
