// The stand-ins' overlays close with the game's own button face and caption.
#pragma once

#include <functional>

namespace eng {
class ButtonMenu;
class Node;
}  // namespace eng

class CloseButton {
public:
    static constexpr int TAG = 1;
    // A menu holding one "Close" button at (x, y) of `parent`, which clicks and
    // then calls `onClose`. Not owned: a child of `parent`.
    static eng::ButtonMenu* add(eng::Node* parent, float x, float y, float scale,
                                std::function<void()> onClose);
};
