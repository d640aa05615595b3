// A short line of text near the bottom of the screen, over everything, that
// fades away by itself ("Copied to the clipboard"). One at a time: a new
// notice replaces the one still showing.
#pragma once

#include <string>

namespace eng {
class Node;
}

class Notice {
public:
    static constexpr int TAG = 7301;
    // Above the screens, the dim layer and the dialogs.
    static constexpr int Z = 100000;
    static constexpr float SECONDS = 2.f;

    // Shown on the running scene for `seconds`; null when there is none. Not
    // owned: the scene holds it until it has faded.
    static eng::Node* show(const std::string& text, float seconds = SECONDS);
};
