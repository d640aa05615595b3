// The application's name, handed over by the program's entry before anything
// else runs: the engine keeps none of its own. The title names the window
// and the HTTP user agent; the folder names the writable folder under the
// user's data home.
#pragma once

#include <string>

namespace eng {

void setAppName(const std::string& title, const std::string& folder);
std::string appTitle();   // empty until named
std::string appFolder();  // empty until named

}  // namespace eng
