// Sharing on the desktop: the text goes to the clipboard, and a short notice
// says so. Without a window (headless) there is no clipboard: that is logged
// and nothing is shown.
#pragma once

#include <string>

class ClipboardShare {
public:
    static constexpr const char* NOTICE = "Copied to the clipboard";
    static bool share(const std::string& text);
};
