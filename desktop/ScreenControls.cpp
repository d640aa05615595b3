/*
 * Finds the buttons a player could press under a node and pairs them with the labels drawn on
 * them. Both public functions walk the visible tree once, then match by geometry: a label belongs
 * to a button when its middle lies inside the button's world rectangle. buttonsUnder goes from
 * buttons to captions and settles overlaps by closeness in the tree, while buttonPoint goes from a
 * caption to the first button under it.
 */
#include "desktop/ScreenControls.h"

#include "engine/scene/Label.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/ImageButton.h"

namespace screencontrols {

namespace {

void collectControls(eng::Node* n, std::vector<eng::Label*>& labels,
                     std::vector<eng::ImageButton*>& buttons) {
    // A hidden node ends the walk for its whole subtree. Nodes are listed parent first, then
    // children in order, and that order settles ties later.
    if (!n || !n->isVisible()) return;
    if (auto* label = dynamic_cast<eng::Label*>(n)) labels.push_back(label);
    if (auto* button = dynamic_cast<eng::ImageButton*>(n)) buttons.push_back(button);
    for (eng::Node* child : n->getChildren()) collectControls(child, labels, buttons);
}

eng::Vec2 middleOf(const eng::Label* label) {
    const eng::Size s = label->getContentSize();
    return label->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f));
}

bool pressable(const eng::ImageButton* button) { return button->isEnabled() && eng::isShownInTree(button); }

// How many ancestors two nodes share: a caption belongs to the button it
// shares the most with (a panel's caption to the panel's button, not to the
// menu's button that the panel lies over).
int sharedAncestors(const eng::Node* a, const eng::Node* b) {
    // Lists `a` and its ancestors from the node up to the root, so a later index means nearer to
    // the root.
    std::vector<const eng::Node*> up;
    for (const eng::Node* n = a; n; n = n->getParent()) up.push_back(n);
    int depth = 0;
    for (const eng::Node* n = b; n; n = n->getParent()) {
        for (size_t i = 0; i < up.size(); ++i) {
            if (up[i] == n) {
                // Counts the nodes from the first common one up to the root. For root > panel >
                // label, a button in the same panel meets at index 1 of 3 and gives 2; a button
                // directly under the root meets at index 2 and gives 1. Nodes with nothing in
                // common give 0.
                depth = static_cast<int>(up.size() - i);
                return depth;
            }
        }
    }
    return depth;
}

}  // namespace

std::vector<Button> buttonsUnder(eng::Node* root) {
    std::vector<eng::Label*> labels;
    std::vector<eng::ImageButton*> buttons;
    collectControls(root, labels, buttons);
    std::vector<Button> out;
    for (const eng::ImageButton* button : buttons) {
        if (!pressable(button)) continue;
        const eng::Rect r = button->worldRect();
        Button b;
        b.tag = button->getTag();
        b.point = eng::Vec2(r.midX(), r.midY());
        // Starts below zero so that a label sharing no ancestor can still be taken when nothing
        // closer is found.
        int closest = -1;
        for (const eng::Label* label : labels) {
            if (label->getString().empty() || !r.containsPoint(middleOf(label))) continue;
            const int shared = sharedAncestors(label, button);
            // Strictly greater, so among equally close labels the first in tree order stays the
            // caption.
            if (shared > closest) {
                closest = shared;
                b.caption = label->getString();
            }
        }
        out.push_back(b);
    }
    return out;
}

bool buttonPoint(eng::Node* root, const std::string& caption, eng::Vec2& point) {
    std::vector<eng::Label*> labels;
    std::vector<eng::ImageButton*> buttons;
    collectControls(root, labels, buttons);
    for (const eng::Label* label : labels) {
        // The match is exact, including case. A label with the right text but no pressable button
        // beneath it is passed over, and the search goes on with the next one.
        if (label->getString() != caption) continue;
        const eng::Vec2 middle = middleOf(label);
        for (const eng::ImageButton* button : buttons) {
            if (!pressable(button)) continue;
            const eng::Rect r = button->worldRect();
            if (!r.containsPoint(middle)) continue;
            point = eng::Vec2(r.midX(), r.midY());
            return true;
        }
    }
    // `point` is left as the caller set it when nothing matched.
    return false;
}

}  // namespace screencontrols
