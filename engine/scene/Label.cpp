#include "engine/scene/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

// Opened fonts by (file, point size), kept for the whole run: the game uses a
// handful of faces and sizes, and opening one parses the whole file.
TTF_Font* cachedFont(const std::string& file, int pointSize) {
    // Never destroyed: labels may be freed by other singletons at exit.
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>();
    // Faces that did not open are remembered too, so a missing file is neither tried nor logged
    // again on each layout.
    static auto& failed = *new std::set<std::pair<std::string, int>>();
    auto key = std::make_pair(file, pointSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    if (failed.count(key)) return nullptr;  // logged once already
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logError("Label: SDL_ttf did not start: %s", TTF_GetError());
        failed.insert(key);
        return nullptr;
    }
    // SDL_ttf opens whatever is there: a FIFO would block it for good.
    TTF_Font* font =
        Files::isRegularFile(file) ? TTF_OpenFont(Files::fullPath(file).c_str(), pointSize) : nullptr;
    if (!font) {
        logError("Label: cannot open the font %s at size %d: %s", file.c_str(), pointSize, TTF_GetError());
        failed.insert(key);
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

// Width in pixels of one line. A string that cannot be measured counts as 0, so the wrapping code
// treats it as fitting.
int textWidth(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Length in bytes of the UTF-8 character starting at s[i].
size_t utf8Length(const std::string& s, size_t i) {
    // The high bits of the lead byte give the length: 0xE2 >> 4 is 0xE, so 3 bytes. A stray
    // continuation byte counts as 1, which keeps the caller's loop moving, and the minimum below
    // stops a truncated character at the end of the string.
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, s.size() - i);
}

// Empty parts are kept: "a\n\nb" split at '\n' gives "a", "" and "b", so blank lines survive. An
// empty string gives one empty part.
std::vector<std::string> splitOn(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// The longest start of `s` no wider than `maxWidth`, cut between characters.
std::string fitWidth(TTF_Font* font, const std::string& s, int maxWidth) {
    if (textWidth(font, s) <= maxWidth) return s;
    // The boundaries of the characters, then a binary search among them.
    std::vector<size_t> ends;
    for (size_t i = 0; i < s.size(); i += utf8Length(s, i)) ends.push_back(i + utf8Length(s, i));
    size_t lo = 0, hi = ends.size();  // the first `lo` characters fit, `hi` do not
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (textWidth(font, s.substr(0, ends[mid - 1])) <= maxWidth)
            lo = mid;
        else
            hi = mid;
    }
    return lo == 0 ? std::string() : s.substr(0, ends[lo - 1]);
}

// Greedy wrap of one paragraph at spaces; a word wider than the whole line
// is cut between characters so that nothing runs out of the box. Stops once
// `out` holds `maxLines` lines.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth, size_t maxLines,
                   std::vector<std::string>& out) {
    std::string line;
    bool started = false;
    for (const std::string& word : splitOn(paragraph, ' ')) {
        if (out.size() >= maxLines) return;
        std::string candidate = started ? line + " " + word : word;
        if (textWidth(font, candidate) <= maxWidth) {
            line = std::move(candidate);
            started = true;
            continue;
        }
        if (started) out.push_back(line);
        line.clear();
        started = false;
        if (textWidth(font, word) <= maxWidth) {
            line = word;
            started = true;
            continue;
        }
        std::string piece;
        for (size_t i = 0; i < word.size();) {
            size_t n = utf8Length(word, i);
            std::string next = piece + word.substr(i, n);
            if (!piece.empty() && textWidth(font, next) > maxWidth) {
                out.push_back(piece);
                if (out.size() >= maxLines) return;
                piece = word.substr(i, n);
            } else {
                piece = std::move(next);
            }
            i += n;
        }
        line = piece;
        started = true;
    }
    if (out.size() < maxLines) out.push_back(line);
}

// `s` cut to at most `bytes`, between characters.
std::string cutText(const std::string& s, size_t bytes) {
    if (s.size() <= bytes) return s;
    size_t end = 0;
    while (end < s.size()) {
        const size_t next = end + utf8Length(s, end);
        if (next > bytes) break;
        end = next;
    }
    return s.substr(0, end);
}

// The largest picture a label makes: the screen, in design points.
Size pictureCap() { return Engine::instance().designSize(); }

}  // namespace

Label* Label::create(const std::string& text, const std::string& fontFile, float size) {
    return create(text, fontFile, size, Size(), TextHAlign::Left, TextVAlign::Top);
}

Label* Label::create(const std::string& text, const std::string& fontFile, float size, const Size& box,
                     TextHAlign h, TextVAlign v) {
    auto* l = new Label();
    l->init();
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->text_ = text;
    l->font_ = fontFile;
    l->fontSize_ = size;
    l->boxWidth_ = std::max(box.width, 0.f);
    l->boxHeight_ = std::max(box.height, 0.f);
    l->hAlign_ = h;
    l->vAlign_ = v;
    // Must come last: it reads the text, font and box fields set above.
    l->layoutLines();
    return autoreleased(l);
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layoutLines();
}

void Label::setTextColor(const Color4B& c) {
    if (c == textColor_) return;
    // The glyphs are rendered white and tinted when drawn, so a new colour
    // costs no new picture.
    textColor_ = c;
    Engine::markDirty();
}

void Label::setDimensions(float width, float height) {
    width = std::max(width, 0.f);
    height = std::max(height, 0.f);
    if (width == boxWidth_ && height == boxHeight_) return;
    boxWidth_ = width;
    boxHeight_ = height;
    layoutLines();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    // Alignment moves the lines inside the box but changes neither the wrapping nor the size, so a
    // new picture is enough.
    dirty_ = true;
    Engine::markDirty();
}

const std::vector<std::string>& Label::lines() const { return lines_; }

Size Label::pictureSize() const {
    if (!texture_) return Size();
    return Size(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
}

// Rounds to whole points and never goes below 1: 12.5 gives 13, and 0.2 gives 1.
int Label::fontPointSize() const { return std::max(1, static_cast<int>(std::lround(fontSize_))); }

void Label::layoutLines() {
    lines_.clear();
    textSize_ = Size();
    TTF_Font* font = text_.empty() ? nullptr : cachedFont(font_, fontPointSize());
    const Size cap = pictureCap();
    if (!text_.empty()) {
        const std::string text = cutText(text_, MAX_TEXT_BYTES);
        if (text.size() < text_.size())
            logInfo("Label: a text of %zu bytes is cut to %zu before it is laid out", text_.size(),
                    text.size());
        if (!font) {
            lines_ = splitOn(text, '\n');
        } else {
            // Only the lines the picture can hold, each no wider than it.
            const int skip = std::max(1, TTF_FontLineSkip(font));
            const float shownHeight = boxHeight_ > 0.f ? std::min(boxHeight_, cap.height) : cap.height;
            const size_t maxLines =
                static_cast<size_t>(std::ceil(shownHeight / static_cast<float>(skip))) + 1;
            const int widthCap = static_cast<int>(std::floor(cap.width));
            const int limit =
                boxWidth_ > 0.f ? std::min(static_cast<int>(std::floor(boxWidth_)), widthCap) : 0;
            for (const std::string& paragraph : splitOn(text, '\n')) {
                if (lines_.size() >= maxLines) break;
                if (limit > 0)
                    wrapParagraph(font, paragraph, limit, maxLines, lines_);
                else
                    lines_.push_back(fitWidth(font, paragraph, widthCap));
            }
            int widest = 0;
            for (const std::string& l : lines_) widest = std::max(widest, textWidth(font, l));
            textSize_ =
                Size(static_cast<float>(widest), static_cast<float>(skip * static_cast<int>(lines_.size())));
        }
    }
    setContentSize(Size(boxWidth_ > 0.f ? boxWidth_ : std::min(textSize_.width, cap.width),
                        boxHeight_ > 0.f ? boxHeight_ : std::min(textSize_.height, cap.height)));
    dirty_ = true;
    Engine::markDirty();
}

void Label::relayout() {
    if (!dirty_) return;
    dirty_ = false;
    texture_ = nullptr;
    // Never more pixels than the screen shows, whatever the box says.
    const Size& content = getContentSize();
    const Size cap = pictureCap();
    const int w = static_cast<int>(std::ceil(std::min(content.width, cap.width)));
    const int h = static_cast<int>(std::ceil(std::min(content.height, cap.height)));
    TTF_Font* font = text_.empty() ? nullptr : cachedFont(font_, fontPointSize());
    if (!font || w <= 0 || h <= 0) return;

    Renderer& renderer = Engine::instance().renderer();
    if (renderer.isHeadless()) {
        // Sizes are all a headless run needs; no glyphs are drawn.
        texture_ = renderer.createTexture(w, h, nullptr);
        ++renderCount_;
        return;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    {
        // White glyphs on transparent; colour comes from the vertex tint.
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
        const int skip = TTF_FontLineSkip(font);
        const int blockH = skip * static_cast<int>(lines_.size());
        int top = vAlign_ == TextVAlign::Top      ? 0
                  : vAlign_ == TextVAlign::Bottom ? h - blockH
                                                  : (h - blockH) / 2;
        for (size_t n = 0; n < lines_.size(); ++n) {
            const std::string& line = lines_[n];
            const int y0 = top + skip * static_cast<int>(n);
            if (line.empty() || y0 >= h) continue;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
            if (!glyphs) {
                logError("Label: cannot render \"%s\": %s", line.c_str(), TTF_GetError());
                continue;
            }
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            if (!argb) continue;
            const int lw = argb->w;
            const int x0 = hAlign_ == TextHAlign::Left    ? 0
                           : hAlign_ == TextHAlign::Right ? w - lw
                                                          : (w - lw) / 2;
            SDL_LockSurface(argb);
            for (int y = std::max(0, -y0); y < argb->h && y0 + y < h; ++y) {
                const auto* src = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
                uint8_t* dst = rgba.data() + (static_cast<size_t>(y0 + y) * w) * 4;
                for (int x = std::max(0, -x0); x < lw && x0 + x < w; ++x) {
                    const uint32_t a = src[x] >> 24;
                    uint8_t& out = dst[(x0 + x) * 4 + 3];
                    // Lines may overlap by a pixel or two: compose, do not overwrite.
                    out = static_cast<uint8_t>(a + out * (255 - a) / 255);
                }
            }
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
    }
    texture_ = renderer.createTexture(w, h, rgba.data());
    if (texture_) texture_->setKey("label:" + text_.substr(0, 32));
    ++renderCount_;
}

void Label::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const {
    // The picture is a cache of the text: made on the first visit after a
    // change, so several changes in one frame cost one picture.
    if (dirty_ && isVisible()) const_cast<Label*>(this)->relayout();
    Node::visit(r, parentToWorld, parentOpacity);
}

void Label::draw(Renderer& r, const Affine& nodeToWorld, float opacity) const {
    if (!texture_) return;
    const Size& s = getContentSize();
    const Color3B& tint = getColor();
    const float a = std::fmin(std::fmax(opacity, 0.f), 1.f) * static_cast<float>(textColor_.a);
    const Color4B color(
        static_cast<uint8_t>(textColor_.r * tint.r / 255), static_cast<uint8_t>(textColor_.g * tint.g / 255),
        static_cast<uint8_t>(textColor_.b * tint.b / 255), static_cast<uint8_t>(std::lround(a)));
    // A box larger than the screen has a picture only as large as the screen.
    const float w = std::min(s.width, static_cast<float>(texture_->width()));
    const float h = std::min(s.height, static_cast<float>(texture_->height()));
    drawQuad(r, texture_.get(), BlendMode::Normal, nodeToWorld, Rect(0.f, 0.f, w, h), 0.f, 0.f, 1.f, 1.f,
             color);
}

}  // namespace eng
