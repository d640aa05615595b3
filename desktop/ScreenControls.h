// What a player sees to press, read from the scene: the buttons shown under a
// node with the captions that lie on them (the cross-promotion in front is
// AdvGameLayer::shownIn's). The bot presses by it; the web page's trace
// reports it, so that a test outside the page knows where to touch.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {
class Node;
}

namespace screencontrols {

struct Button {
    std::string caption;  // the text on it, or empty
    int tag = 0;
    eng::Vec2 point;  // its middle, in design space
};

// Every enabled button shown under `root`, in the tree's order.
std::vector<Button> buttonsUnder(eng::Node* root);

// Where a player presses the button that reads `caption`: the middle of the
// enabled button under that text. False when no such button shows.
bool buttonPoint(eng::Node* root, const std::string& caption, eng::Vec2& point);

}  // namespace screencontrols
