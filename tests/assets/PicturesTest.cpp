// The drawn pictures: one per image id, in the sizes their users lay out,
// with clean edges where they are cut into frames, and the same bytes on
// every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "App/Res.h"
#include "App/ResIds.h"
#include "Canvas.h"
#include "DrawGems.h"
#include "Pictures.h"

namespace {

class PicturesTest : public ::testing::Test {
protected:
    // Drawing the set takes a second or two: do it once for the suite.
    static void SetUpTestSuite() {
        pictures_ = new std::vector<Picture>(drawAllPictures());
        for (const Picture& p : *pictures_) byPath_[p.path] = &p;
    }
    static void TearDownTestSuite() {
        byPath_.clear();
        delete pictures_;
        pictures_ = nullptr;
    }

    static const Picture& pic(const std::string& path) {
        auto it = byPath_.find(path);
        if (it == byPath_.end()) {
            ADD_FAILURE() << "no picture " << path;
            static const Picture empty;
            return empty;
        }
        return *it->second;
    }
    static int alpha(const Picture& p, int x, int y) {
        return p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3];
    }
    // The most opaque pixel on the border of the rectangle (x, y, w, h).
    static int borderAlpha(const Picture& p, int x, int y, int w, int h) {
        int most = 0;
        for (int i = 0; i < w; ++i) most = std::max({most, alpha(p, x + i, y), alpha(p, x + i, y + h - 1)});
        for (int j = 0; j < h; ++j) most = std::max({most, alpha(p, x, y + j), alpha(p, x + w - 1, y + j)});
        return most;
    }

    static std::vector<Picture>* pictures_;
    static std::map<std::string, const Picture*> byPath_;  // not owned: points into pictures_
};

std::vector<Picture>* PicturesTest::pictures_ = nullptr;
std::map<std::string, const Picture*> PicturesTest::byPath_;

TEST_F(PicturesTest, EveryImageIdHasExactlyOnePicture) {
    std::multiset<std::string> drawn;
    for (const Picture& p : *pictures_) drawn.insert(p.path);
    std::set<std::string> expected;
    // The game's own image table; id 24 has no picture (an empty path).
    for (const char* path : ResDefault::R_Img)
        if (path && *path) expected.insert(path);
    for (const std::string& path : expected) EXPECT_EQ(drawn.count(path), 1u) << path;
    for (const std::string& path : drawn)
        EXPECT_TRUE(expected.count(path)) << "not in the image table: " << path;
    for (const Picture& p : *pictures_) {
        ASSERT_GT(p.width, 0) << p.path;
        ASSERT_GT(p.height, 0) << p.path;
        EXPECT_EQ(p.rgba.size(), static_cast<size_t>(p.width) * p.height * 4) << p.path;
    }
}

TEST_F(PicturesTest, SizesFitTheirLayouts) {
    struct Exact {
        const char* path;
        int width, height;
        const char* why;
    };
    const Exact exact[] = {
        {"play/diamond_pices.png", 630, 90, "seven gem squares of 90"},
        {"play/border.png", 630, 90, "one bomb rim per gem square"},
        {"play/an5.png", 90, 90, "replaces a gem square"},
        {"play/select.png", 90, 90, "frames one gem square"},
        {"play/fire.png", 720, 90, "8 flame frames of 90"},
        {"play/explosion.png", 1200, 150, "8 blast frames of 150"},
        {"common/popup_bgnormal.png", 676, 638, "the dialog box"},
        {"setting/pop_up_progress.png", 585, 46, "caps at 0 and 560 of 25, track of 535"},
        {"setting/pop_up_progressline.png", 585, 46, "the same regions, lit"},
        {"menu/bggame.jpg", 720, 1200, "the menu fills the design space at 1:1"},
        {"menu/splash.jpg", 720, 1200, "the splash fills the design space at 1:1"},
    };
    for (const Exact& e : exact) {
        const Picture& p = pic(e.path);
        EXPECT_EQ(p.width, e.width) << e.path << ": " << e.why;
        EXPECT_EQ(p.height, e.height) << e.path << ": " << e.why;
    }

    // Shown at 1.5 times around the screen's centre, they must cover 720 x 1200.
    for (const char* bg : {"play/bggame.jpg", "play/bggame2.jpg", "play/bggame3.jpg", "play/bggame4.jpg",
                           "play/bggame5.jpg"}) {
        EXPECT_GE(pic(bg).width * 1.5, 720) << bg;
        EXPECT_GE(pic(bg).height * 1.5, 1200) << bg;
    }
    // The board frame is a nine-slice with cap insets (0, 77, 720, 720): the
    // board itself in the middle, and a footer deep enough for the experience
    // bar, which shows up to 51.6 points above the frame's lower edge.
    const Picture& frame = pic("play/khung.png");
    EXPECT_EQ(frame.width, 720);
    EXPECT_GT(frame.height, 77 + 720);
    EXPECT_GE(frame.height - (77 + 720), 52);
    // Seen from y 1050 only its lowest 150 points show; pulled down to y 260
    // it still reaches the top of the screen.
    const Picture& panel = pic("setting/pop_up_bgmenu.png");
    EXPECT_EQ(panel.width, 720);
    EXPECT_GE(panel.height, 1200 - 260);
    // The experience picture is shown 1.6 times as tall inside a clip of 40,
    // which grows to 696 wide.
    const Picture& exp = pic("play/gameplay_timeout.png");
    EXPECT_GE(exp.width, 696);
    EXPECT_GE(exp.height * 1.6, 40);
    EXPECT_EQ(pic("play/lightrun.png").width, 720) << "the bar sweeps the whole board";
    // Nine-slice of caps (21, 21, 28, 28).
    EXPECT_GE(pic("setting/pop_up_bgpopup.png").width, 49);
    EXPECT_GE(pic("setting/pop_up_bgpopup.png").height, 49);
    // The sign grows to 1.2 times and must stay on screen.
    EXPECT_LE(pic("play/nomove.png").width * 1.2, 720);
    for (const char* praise :
         {"play/good.png", "play/excellent.png", "play/nice.png", "play/levelcomplete.png"})
        EXPECT_LE(pic(praise).width, 720) << praise;
    // The lightning strip is cut into 8 equal frames, each drawn along a path
    // segment of 80 to 100 points, its height being the length it covers.
    const Picture& bolt = pic("play/efx_thunder.png");
    EXPECT_EQ(bolt.width % 8, 0);
    EXPECT_GE(bolt.height, 80);
    EXPECT_LT(bolt.width / 8, bolt.height) << "a frame is a tall strip of lightning";
}

TEST_F(PicturesTest, JpegPicturesAreOpaque) {
    for (const Picture& p : *pictures_) {
        if (p.path.size() < 4 || p.path.compare(p.path.size() - 4, 4, ".jpg") != 0) continue;
        int leastAlpha = 255;
        for (size_t i = 3; i < p.rgba.size(); i += 4) leastAlpha = std::min<int>(leastAlpha, p.rgba[i]);
        EXPECT_EQ(leastAlpha, 255) << p.path << " has no alpha channel once stored";
    }
}

TEST_F(PicturesTest, FramesAndFloatingPicturesFadeOutBeforeTheirEdges) {
    // A glow or shadow that reaches a frame's or a picture's edge shows as a
    // hard line when the frame is cut out, scaled or laid over the screen.
    struct Strip {
        const char* path;
        int frames;
    };
    const Strip strips[] = {
        {"play/fire.png", 8},
        {"play/explosion.png", 8},
        {"play/diamond_pices.png", 7},
        {"play/border.png", 7},
        {"play/an5.png", 1},
        {"play/select.png", 1},
        {"play/arrow.png", 1},
        {"play/ball.png", 1},
        {"menu/stars.png", 1},
        {"play/light.png", 1},
        {"play/lightcircle.png", 1},
        {"common/loadding.png", 1},
        {"play/good.png", 1},
        {"play/excellent.png", 1},
        {"play/nice.png", 1},
        {"play/levelcomplete.png", 1},
        {"play/nomove.png", 1},
        {"menu/gamelogo.png", 1},
        {"ranking/rankinglogo.png", 1},
        {"common/popup_bgnormal.png", 1},
        {"ranking/ranking_bg.png", 1},
        {"common/bt_close_advgame.png", 1},
        {"common/bt_download_advgame.png", 1},
        {"common/bt_download_select_advgame.png", 1},
        {"menu/exitbt.png", 1},
        {"menu/newbt.png", 1},
        {"menu/rankingbt.png", 1},
        {"menu/resumebt.png", 1},
        {"menu/menu_btads.png", 1},
        {"menu/menu_btshare.png", 1},
        {"setting/pop_ubtmenu.png", 1},
        {"setting/pop_up_resume.png", 1},
        {"setting/pop_up_bt1.png", 1},
        {"setting/pop_up_bt2.png", 1},
        {"setting/pop_up_btprogress.png", 1},
    };
    for (const Strip& s : strips) {
        const Picture& p = pic(s.path);
        const int fw = p.width / s.frames;
        for (int f = 0; f < s.frames; ++f)
            EXPECT_LE(borderAlpha(p, f * fw, 0, fw, p.height), 24) << s.path << " frame " << f;
    }
}

TEST_F(PicturesTest, GemsAreSolidAndEachHasItsOwnShape) {
    // Colour-blind players tell the gems apart by their outlines. Each gem's
    // outline is read as its distance from its centre in 72 directions,
    // relative to its mean; no two outlines may be close to the same.
    const Picture& strip = pic("play/diamond_pices.png");
    std::vector<std::vector<double>> profiles(7);
    for (int t = 0; t < 7; ++t) {
        EXPECT_EQ(alpha(strip, t * 90 + 45, 48), 255) << "gem " << t << " is solid in the middle";
        double cx = 0, cy = 0, n = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 90; ++x)
                if (alpha(strip, t * 90 + x, y) > 160) cx += x, cy += y, n += 1;
        ASSERT_GT(n, 0);
        cx /= n;
        cy /= n;
        double mean = 0;
        for (int k = 0; k < 72; ++k) {
            const double a = k * M_PI / 36;
            double r = 0;
            while (r < 44) {
                const int x = static_cast<int>(cx + r * std::cos(a)),
                          y = static_cast<int>(cy + r * std::sin(a));
                if (x < 0 || y < 0 || x >= 90 || y >= 90 || alpha(strip, t * 90 + x, y) <= 160) break;
                r += 0.25;
            }
            profiles[t].push_back(r);
            mean += r / 72;
        }
        for (double& r : profiles[t]) r /= mean;
    }
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b) {
            double diff = 0;
            for (int k = 0; k < 72; ++k) diff += std::fabs(profiles[a][k] - profiles[b][k]) / 72;
            EXPECT_GT(diff, 0.03) << "gems " << a << " and " << b << " have nearly the same outline";
        }
}

TEST_F(PicturesTest, EveryBombWearsABadgeThatReadsOnItsColour) {
    // Each colour's bomb over its own gem, over the board's dark blue, as
    // the board shows it: the badge's middle is dark and its ring white,
    // whatever the gem under it (the rim alone, in the gem's own colour,
    // left a bomb of the pale star hard to tell from the star).
    const Picture& gems = pic("play/diamond_pices.png");
    const Picture& bombs = pic("play/border.png");
    ASSERT_EQ(gems.width, GEM_CELL * GEM_COLOURS);
    ASSERT_EQ(bombs.width, GEM_CELL * GEM_COLOURS);
    auto over = [](const Picture& p, int x, int y, const double under[3], double out[3]) {
        const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        const double a = q[3] / 255.0;
        for (int c = 0; c < 3; ++c) out[c] = q[c] * a + under[c] * (1 - a);
    };
    for (int t = 0; t < GEM_COLOURS; ++t) {
        SCOPED_TRACE(t);
        int core = 0, darkCore = 0, ring = 0, whiteRing = 0;
        for (int y = 0; y < GEM_CELL; ++y)
            for (int x = 0; x < GEM_CELL; ++x) {
                const double d = std::hypot(x + 0.5 - BOMB_BADGE_X, y + 0.5 - BOMB_BADGE_Y);
                const bool inCore = d < BOMB_BADGE_R * 0.6;
                const bool inRing = d > BOMB_BADGE_R + 0.6 && d < BOMB_BADGE_R + BOMB_BADGE_RING - 0.6;
                if (!inCore && !inRing) continue;
                const double board[3] = {20, 30, 70};
                double gem[3], shown[3];
                over(gems, t * GEM_CELL + x, y, board, gem);
                over(bombs, t * GEM_CELL + x, y, gem, shown);
                const double lum = 0.3 * shown[0] + 0.59 * shown[1] + 0.11 * shown[2];
                if (inCore) ++core, darkCore += lum < 70 ? 1 : 0;
                if (inRing) ++ring, whiteRing += lum > 215 ? 1 : 0;
            }
        ASSERT_GT(core, 0);
        ASSERT_GT(ring, 0);
        EXPECT_GE(darkCore * 4, core * 3) << "the badge's middle is dark (but for its shine)";
        EXPECT_GE(whiteRing * 10, ring * 8) << "its ring is white";
    }
}

TEST_F(PicturesTest, LightningFramesJoinAtTheirEnds) {
    // Each frame is stretched between two points of a bolt's path: it must
    // leave its top and bottom at the centre, or the bolt breaks at every joint.
    const Picture& bolt = pic("play/efx_thunder.png");
    const int fw = bolt.width / 8;
    for (int f = 0; f < 8; ++f) {
        EXPECT_GE(alpha(bolt, f * fw + fw / 2, 0), 200) << "frame " << f << " top";
        EXPECT_GE(alpha(bolt, f * fw + fw / 2, bolt.height - 1), 200) << "frame " << f << " bottom";
    }
}

TEST_F(PicturesTest, BoardFrameShowsTheExperienceBarThroughItsFooter) {
    // The bar lies under the frame, 11.6 to 51.6 points above its lower edge
    // and from 10 to 706 across: the frame is see-through there, solid around.
    const Picture& frame = pic("play/khung.png");
    const int barMiddleRow = frame.height - 32;
    for (int x : {40, 360, 680}) EXPECT_LT(alpha(frame, x, barMiddleRow), 128) << "x " << x;
    EXPECT_GT(alpha(frame, 360, frame.height - 2), 200) << "the footer's lower trim";
    EXPECT_GT(alpha(frame, 360, 60), 200) << "the header";
}

TEST_F(PicturesTest, TheSliderFillIsItsGrooveLit) {
    // The slider lays its progress over its track: the progress picture must be
    // the bright one, the track the dark groove, in the same outline.
    const Picture& track = pic(ResDefault::R_Img[ResId::IMG_SLIDER_TRACK]);
    const Picture& progress = pic(ResDefault::R_Img[ResId::IMG_SLIDER_PROGRESS]);
    ASSERT_EQ(track.width, progress.width);
    ASSERT_EQ(track.height, progress.height);
    // Mean brightness of what shows, each pixel weighted by its cover.
    auto brightness = [](const Picture& p) {
        double lit = 0, cover = 0;
        for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
            const double a = p.rgba[i + 3] / 255.0;
            lit += a * (0.299 * p.rgba[i] + 0.587 * p.rgba[i + 1] + 0.114 * p.rgba[i + 2]);
            cover += a;
        }
        return cover > 0 ? lit / cover : 0.0;
    };
    EXPECT_GT(brightness(progress), brightness(track) + 30.0);
}

TEST(CanvasTest, HandsOverStraightAlpha) {
    // cairo keeps colour premultiplied; the encoder wants it straight, or
    // every soft edge turns dark.
    Canvas c(4, 4);
    cairo_set_source_rgba(c.cr(), 1, 0.5, 0, 0.5);
    cairo_paint(c.cr());
    const Picture p = c.toPicture("x.png");
    EXPECT_EQ(p.path, "x.png");
    ASSERT_EQ(p.rgba.size(), 4u * 4 * 4);
    EXPECT_NEAR(p.rgba[0], 255, 1);
    EXPECT_NEAR(p.rgba[1], 128, 2);
    EXPECT_EQ(p.rgba[2], 0);
    EXPECT_NEAR(p.rgba[3], 128, 1);
}

TEST_F(PicturesTest, TwoRunsDrawTheSameBytes) {
    const std::vector<Picture> again = drawAllPictures();
    ASSERT_EQ(again.size(), pictures_->size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].path, (*pictures_)[i].path);
        EXPECT_TRUE(again[i].rgba == (*pictures_)[i].rgba) << again[i].path;
    }
}

}  // namespace
