// Text from a TTF file at a size. Without a box the label is one line (or
// several, split at '\n') as wide as its text; with a box width the text wraps
// inside it and lines are aligned horizontally; with a box height the block is
// aligned vertically inside it. The picture is rendered again only when the
// text, colour, font or box changes. Anchor (0.5, 0.5).
//
// Text can come from outside (a service's reply): a label's picture is never
// larger than the screen it is drawn on (the design size), and only what fits
// in it is laid out; a line too wide is cut, lines past the bottom are left
// out, and a text longer than MAX_TEXT_BYTES is cut before anything is
// measured, so no text can cost more than one screen of pixels.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
public:
    // More than any screen of text holds, at any size.
    static constexpr size_t MAX_TEXT_BYTES = 64 * 1024;

    static Label* create(const std::string& text, const std::string& fontFile, float size);
    static Label* create(const std::string& text, const std::string& fontFile, float size, const Size& box,
                         TextHAlign h = TextHAlign::Center, TextVAlign v = TextVAlign::Center);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return textColor_; }
    void setDimensions(float width, float height);  // 0 = unbounded
    void setMaxLineWidth(float width) { setDimensions(width, boxHeight_); }
    void setAlignment(TextHAlign h, TextVAlign v);

    // The lines after wrapping (for tests) and how often the picture was made.
    const std::vector<std::string>& lines() const;
    int renderCount() const { return renderCount_; }
    // The picture's size in pixels (0 x 0 before it is made or when empty).
    Size pictureSize() const;

    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) const override;
    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const override;

protected:
    Label() = default;
    ~Label() override;
    void relayout();  // wraps the text and renders the picture when needed
    // Wraps and measures at once (content size is true right after a change);
    // the picture waits for the next visit.
    void layoutLines();
    int fontPointSize() const;
    std::string text_, font_;
    float fontSize_ = 12.f;
    float boxWidth_ = 0.f, boxHeight_ = 0.f;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color4B textColor_{255, 255, 255, 255};
    std::vector<std::string> lines_;
    RefPtr<Texture> texture_;
    Size textSize_;
    int renderCount_ = 0;
    bool dirty_ = true;
};

}  // namespace eng
