#pragma once

// The game's version, as --version prints it.
const char* zafirelVersion();

// The game's name as the engine shows it (window title, HTTP user agent) and
// the name of its writable folder under the user's data home.
constexpr const char* APP_TITLE = "Zafirel";
constexpr const char* APP_FOLDER = "zafirel";
