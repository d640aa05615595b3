// Labels: wrapping inside the box, measured sizes, alignment of the drawn
// text, and a new picture only when something that shows in it changed.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "tests/support/SoftwareCanvas.h"

using eng::Label;
using eng::Rect;
using eng::Size;
using eng::TextHAlign;
using eng::TextVAlign;
using test::SANS;

namespace {

// Checks text labels from two sides: lines, sizes and render counts read back from the label, and
// pixels read back from a software canvas. Expected widths and heights are measured from one-line
// labels in the same font at size 32 instead of being written as numbers, so the cases don't
// depend on the font's metrics. Lines and content size are read straight after creation or a
// setter, but pictures are made during a frame, so tests that count or inspect them first add the
// label to the running scene and advance it. The pixel tests use a second fixture that reports the
// bounds of what was lit.
class LabelTest : public test::HeadlessTest {
protected:
    // Width of a single line of text at the test size.
    static float widthOf(const std::string& s) { return Label::create(s, SANS, 32)->getContentSize().width; }
    // The unit for height checks: a label of n lines is expected to be n times this.
    static float lineHeight() { return Label::create("Xg", SANS, 32)->getContentSize().height; }
    static eng::Scene* scene() { return eng::Engine::instance().runningScene(); }
};

TEST_F(LabelTest, WrapsAtSpacesInsideTheBoxWidth) {
    struct Case {
        const char* text;
        float width;  // 0 = no box
        std::vector<std::string> lines;
    };
    // Most boxes are measured text plus one unit, so the named words just fit and the next word
    // does not. The second row has no spare unit: a line exactly as wide as its box must not wrap.
    // Two newlines in a row leave an empty line between, while empty text gives no lines at all.
    const Case cases[] = {
        {"one two three", 0.f, {"one two three"}},
        {"one two three", widthOf("one two three"), {"one two three"}},
        {"one two three", widthOf("one two") + 1.f, {"one two", "three"}},
        {"one two three", widthOf("three") + 1.f, {"one", "two", "three"}},
        {"one\ntwo three", 0.f, {"one", "two three"}},
        {"one\n\ntwo", 0.f, {"one", "", "two"}},
        {"one two\nthree four", widthOf("three") + 1.f, {"one", "two", "three", "four"}},
        {"", 0.f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* l = Label::create(c.text, SANS, 32, Size(c.width, 0.f));
        EXPECT_EQ(l->lines(), c.lines);
        for (const std::string& line : l->lines()) {
            // A width of 0 sets no limit, so comparing against it would fail for every line with
            // text in it.
            if (c.width > 0.f) {
                EXPECT_LE(widthOf(line), c.width) << line;
            }
        }
    }
}

// Where the cuts fall depends on glyph widths, so only the outcome is fixed: each piece fits, none
// is empty and together they give back the word. Sixteen letters in a box about five wide need at
// least three pieces, which with "go" makes four lines or more.
TEST_F(LabelTest, AWordWiderThanTheBoxIsCutBetweenCharacters) {
    const float width = widthOf("abcde") + 1.f;
    Label* l = Label::create("go abcdefghijklmnop", SANS, 32, Size(width, 0.f));
    ASSERT_GE(l->lines().size(), 4u);
    // The long word starts on a line of its own and does not fill up the space left after "go".
    EXPECT_EQ(l->lines()[0], "go");
    std::string joined;
    for (size_t i = 1; i < l->lines().size(); ++i) {
        EXPECT_LE(widthOf(l->lines()[i]), width);
        EXPECT_FALSE(l->lines()[i].empty());
        joined += l->lines()[i];
    }
    // Joining the pieces shows that no character was lost, repeated or added at a cut.
    EXPECT_EQ(joined, "abcdefghijklmnop");

    // Multi-byte characters are never split in the middle.
    Label* accents = Label::create("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", SANS, 32,
                                   Size(widthOf("\xC3\xA9\xC3\xA9") + 1.f, 0.f));
    // Each character here takes two bytes in UTF-8, so an odd line length would mean a cut inside
    // one.
    for (const std::string& line : accents->lines()) EXPECT_EQ(line.size() % 2, 0u) << line;
}

TEST_F(LabelTest, ContentSizeIsTheTextOrTheBox) {
    const float h = lineHeight();
    Label* free = Label::create("one\ntwo three", SANS, 32);
    // The widest line sets the width, here the second.
    EXPECT_FLOAT_EQ(free->getContentSize().width, widthOf("two three"));
    EXPECT_FLOAT_EQ(free->getContentSize().height, 2.f * h);

    Label* boxed = Label::create("one", SANS, 32, Size(300.f, 200.f));
    // With both sides given the box is the size, however little of it the text fills.
    EXPECT_EQ(boxed->getContentSize(), Size(300.f, 200.f));

    // Only a width: the height follows the wrapped text, at once.
    Label* widthOnly = Label::create("one two three", SANS, 32, Size(widthOf("three") + 1.f, 0.f));
    EXPECT_FLOAT_EQ(widthOnly->getContentSize().height, 3.f * h);
    widthOnly->setString("one");
    EXPECT_FLOAT_EQ(widthOnly->getContentSize().height, h);
}

TEST_F(LabelTest, APictureIsMadeOnlyWhenTheTextOrBoxChanged) {
    Label* l = Label::create("Score: 0", SANS, 32);
    scene()->addChild(l);
    struct Case {
        const char* change;
        std::function<void()> apply;
        int renders;  // total after the next frame
    };
    // One label lives through the whole table and the counts are running totals, so rows depend on
    // those above and cannot be reordered or inserted without adjusting the rest. Several changes
    // before one frame cost one picture: three setString calls take the total from 2 to 3. Text
    // set while hidden costs nothing until the label is shown, so the total stays at 5 and then
    // becomes 6.
    const Case cases[] = {
        {"first frame", [] {}, 1},
        {"nothing", [] {}, 1},
        {"same text", [&] { l->setString("Score: 0"); }, 1},
        {"new text", [&] { l->setString("Score: 10"); }, 2},
        {"three changes in one frame",
         [&] { l->setString("a"), l->setString("b"), l->setString("Score: 20"); }, 3},
        {"colour (a tint, no new picture)", [&] { l->setTextColor(eng::Color4B(255, 0, 0, 255)); }, 3},
        {"box", [&] { l->setDimensions(400.f, 100.f); }, 4},
        {"same box", [&] { l->setDimensions(400.f, 100.f); }, 4},
        {"alignment", [&] { l->setAlignment(TextHAlign::Right, TextVAlign::Bottom); }, 5},
        {"hidden: waits", [&] { l->setVisible(false), l->setString("later"); }, 5},
        {"shown again", [&] { l->setVisible(true); }, 6},
    };
    for (const Case& c : cases) {
        c.apply();
        step(1);
        EXPECT_EQ(l->renderCount(), c.renders) << c.change;
    }
}

// Text from outside, as long as a service's reply may make it: however much
// of it there is, the picture is at most the screen (720 x 1200 design
// points), and no more of it is laid out than the picture can hold.
TEST_F(LabelTest, NoTextMakesAPictureLargerThanTheScreen) {
    const eng::Size screen = eng::Engine::instance().designSize();
    const std::string million(1040000, 'W');
    std::string words;
    while (words.size() < 200000) words += "Wide words ";
    struct Case {
        const char* name;
        std::string text;
        Size box;
    };
    const Case cases[] = {
        {"a million characters on one line", million, Size()},
        {"a million characters in a cell's width", million, Size(190.f, 0.f)},
        {"words in a narrow box", words, Size(190.f, 0.f)},
        {"a million lines", std::string(1000000, '\n') + "end", Size()},  // all shown ones empty
        {"a box larger than the screen", "short", Size(5000.f, 9000.f)},
        {"a million characters in a box", million, Size(300.f, 100.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* l = Label::create(c.text, SANS, 28, c.box);
        scene()->addChild(l);
        step(1);
        const Size picture = l->pictureSize();
        EXPECT_LE(picture.width, screen.width);
        EXPECT_LE(picture.height, screen.height);
        // The limit is 60 lines, which allows for lines only 20 units high at size 28. It is loose
        // on purpose, yet far below the million lines that one case asks for.
        EXPECT_LE(l->lines().size(), 1200u / 20u) << "only what the picture holds is laid out";
        // widthOf measures at size 32 but these labels use 28, so the result is scaled: 320 would
        // become 280. The extra unit allows for widths that do not scale exactly.
        for (const std::string& line : l->lines()) EXPECT_LE(widthOf(line) * 28.f / 32.f, screen.width + 1.f);
        // Taken out so that the next case's frame has only its own label to draw.
        l->removeFromParent();
    }
    // What fits is untouched.
    Label* fits = Label::create("one two", SANS, 28, Size(190.f, 0.f));
    EXPECT_EQ(fits->lines(), (std::vector<std::string>{"one two"}));
}

TEST_F(LabelTest, AMissingFontIsLoggedAndTheLabelStaysEmpty) {
    std::vector<std::string> errors;
    eng::setLogSink([&](eng::LogLevel level, const std::string& line) {
        if (level == eng::LogLevel::Error) errors.push_back(line);
    });
    Label* l = Label::create("hello\nworld", "fonts/no-such-font.ttf", 32);
    scene()->addChild(l);
    // Two frames, so that an error logged on each attempt to draw would show up as two lines.
    step(2);
    // The sink refers to the local vector, so it must be reset before the test returns. It is done
    // ahead of the checks because a failing ASSERT_EQ leaves the function at once.
    eng::setLogSink(nullptr);
    // Splitting at newlines works without a font; only the size and the picture stay empty.
    EXPECT_EQ(l->lines(), (std::vector<std::string>{"hello", "world"}));
    EXPECT_EQ(l->getContentSize(), Size());
    EXPECT_EQ(l->renderCount(), 0);
    ASSERT_EQ(errors.size(), 1u) << "one line per font, not one per frame";
    EXPECT_NE(errors[0].find("no-such-font.ttf"), std::string::npos);
}

// Where the glyphs land, on the software renderer.
class LabelDrawTest : public test::SoftwareCanvasTest {};

TEST_F(LabelDrawTest, TextIsAlignedInsideItsBox) {
    const Rect box(100.f, 100.f, 400.f, 300.f);
    struct Case {
        TextHAlign h;
        TextVAlign v;
    };
    const Case cases[] = {{TextHAlign::Left, TextVAlign::Top},     {TextHAlign::Center, TextVAlign::Center},
                          {TextHAlign::Right, TextVAlign::Bottom}, {TextHAlign::Left, TextVAlign::Bottom},
                          {TextHAlign::Right, TextVAlign::Top},    {TextHAlign::Center, TextVAlign::Top}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << int(c.h) << " v " << int(c.v));
        // The previous case's text has to go, or the lit bounds would cover both labels.
        scene()->removeAllChildren();
        Label* l = Label::create("HIH", SANS, 48, box.size, c.h, c.v);
        l->setTextColor(eng::Color4B(255, 0, 0, 255));
        // With the anchor at the lower left corner, the position is the box's origin and the lit
        // bounds can be compared with the box directly.
        l->setAnchorPoint(eng::Vec2(0.f, 0.f));
        l->setPosition(box.origin);
        scene()->addChild(l);
        drawFrame();
        Rect lit;
        ASSERT_TRUE(litBounds(lit));
        EXPECT_GE(lit.minX(), box.minX());
        EXPECT_LE(lit.maxX(), box.maxX());
        EXPECT_GE(lit.minY(), box.minY());
        EXPECT_LE(lit.maxY(), box.maxY());
        // Glyph side bearings are a few units; the line box adds the
        // ascender gap above and the descender below capitals.
        if (c.h == TextHAlign::Left) {
            EXPECT_LT(lit.minX() - box.minX(), 10.f);
        }
        if (c.h == TextHAlign::Right) {
            EXPECT_LT(box.maxX() - lit.maxX(), 10.f);
        }
        if (c.h == TextHAlign::Center) {
            EXPECT_NEAR(lit.midX(), box.midX(), 4.f);
        }
        // y grows upward, so the top gap is measured from maxY. Text of size 48 centred in a box
        // 300 high would leave a gap of over 100, so a limit of 20 tells the alignments apart.
        if (c.v == TextVAlign::Top) {
            EXPECT_LT(box.maxY() - lit.maxY(), 20.f);
        }
        if (c.v == TextVAlign::Bottom) {
            EXPECT_LT(lit.minY() - box.minY(), 25.f);
        }
        if (c.v == TextVAlign::Center) {
            // The tolerance is wider than the horizontal one because capitals do not sit in the
            // middle of their line box.
            EXPECT_NEAR(lit.midY(), box.midY(), 10.f);
        }
    }
}

TEST_F(LabelDrawTest, WrappedTextStaysInTheBoxAndTakesTheColour) {
    const Rect box(60.f, 200.f, 300.f, 800.f);
    Label* l = Label::create("The quick brown fox jumps over the lazy dog again and again", SANS, 40,
                             box.size, TextHAlign::Left, TextVAlign::Top);
    l->setAnchorPoint(eng::Vec2(0.f, 0.f));
    l->setPosition(box.origin);
    l->setTextColor(eng::Color4B(255, 0, 0, 255));
    scene()->addChild(l);
    drawFrame();
    Rect lit;
    ASSERT_TRUE(litBounds(lit));
    EXPECT_GE(lit.minX(), box.minX());
    EXPECT_LE(lit.maxX(), box.maxX());
    // One line at size 40 cannot light 160 units of height, so the text must have wrapped.
    EXPECT_GT(lit.size.height, 4 * 40.f) << "several lines";
    // Red text: nothing green or blue was drawn.
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        // Pixels are four bytes with red first, so offsets 1 and 2 are green and blue. The
        // background is checked along with the text, so it must have neither colour. ASSERT stops
        // at the first wrong pixel instead of reporting thousands.
        ASSERT_EQ(pixels_[i + 1], 0);
        ASSERT_EQ(pixels_[i + 2], 0);
    }
}

}  // namespace
