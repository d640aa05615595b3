// assetgen-preview DIR: writes every picture as a PNG into DIR (slashes of the
// path become underscores), and a few contact sheets that lay the pictures
// out at 1:1 the way the game does, to judge them together:
//   sheet_play.png    a board in play on the first background
//   sheet_gems.png    the gem strip over each of the five play backgrounds
//   sheet_menu.png    the main menu
//   sheet_dialog.png  the game-over dialog over the board
//   sheet_panel.png   the settings panel pulled down
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "Pictures.h"
#include "Rng.h"

namespace {

constexpr double SCREEN_H = 1200;

struct Surface {
    cairo_surface_t* s = nullptr;
    int w = 0, h = 0;
};

// Back to cairo's premultiplied form, for compositing and writing.
Surface toSurface(const Picture& p) {
    Surface out{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height), p.width, p.height};
    uint8_t* d = cairo_image_surface_get_data(out.s);
    const int stride = cairo_image_surface_get_stride(out.s);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            const uint32_t a = q[3];
            // Adding 127 before the division rounds to nearest: 201 at alpha 128 gives 25728, plus
            // 127 is 25855, and / 255 is 101, where plain truncation would give 100.
            const uint32_t r = (q[0] * a + 127) / 255, g = (q[1] * a + 127) / 255, b = (q[2] * a + 127) / 255;
            *reinterpret_cast<uint32_t*>(d + y * stride + x * 4) = (a << 24) | (r << 16) | (g << 8) | b;
        }
    // cairo must be told that the pixels were changed behind its back, or it may go on using
    // cached content.
    cairo_surface_mark_dirty(out.s);
    return out;
}

class Sheet {
public:
    Sheet(const std::map<std::string, Surface>& pics, int w, int h)
        : pics_(pics),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
          cr_(cairo_create(surface_)) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
    }
    ~Sheet() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    cairo_t* cr() { return cr_; }

    // Places a picture (or a region of it) the engine's way: a design-space
    // position (origin bottom left), an anchor, a scale and an opacity.
    void put(const std::string& path, double x, double y, double ax = 0.5, double ay = 0.5, double sx = 1,
             double sy = 1, double alpha = 1, double rx = 0, double ry = 0, double rw = -1, double rh = -1,
             double rotation = 0) {
        auto it = pics_.find(path);
        if (it == pics_.end()) {
            std::fprintf(stderr, "preview: no picture %s\n", path.c_str());
            return;
        }
        const Surface& s = it->second;
        if (rw < 0) rw = s.w;
        if (rh < 0) rh = s.h;
        cairo_save(cr_);
        // Cairo applies the last transform first: the picture is shifted so that its anchor lies
        // on the origin, then scaled and turned about it, then moved into place. The position is
        // flipped from an upward y, so y = 1050 lands on pixel row 150.
        cairo_translate(cr_, x, SCREEN_H - y);
        cairo_rotate(cr_, rotation * M_PI / 180);
        cairo_scale(cr_, sx, sy);
        // With ay = 0 the picture moves up by its full rh, which puts its bottom edge at y; ay = 1
        // leaves its top edge there.
        cairo_translate(cr_, -ax * rw, -(1 - ay) * rh);
        cairo_rectangle(cr_, 0, 0, rw, rh);
        cairo_clip(cr_);
        // rx and ry count from the picture's top left. The shift brings that corner of the region
        // to the origin, and the clip hides the rest of the strip.
        cairo_set_source_surface(cr_, s.s, -rx, -ry);
        cairo_paint_with_alpha(cr_, alpha);
        cairo_restore(cr_);
    }
    // A caption as the game would draw it with its label font.
    void label(const char* text, double x, double y, double size, double r = 1, double g = 1, double b = 1) {
        cairo_save(cr_);
        cairo_select_font_face(cr_, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr_, text, &e);
        // Centres the text on x by its advance; the baseline goes half the ink height below y, so
        // 24-pixel capitals at y = 955 have their baseline on row 257.
        cairo_move_to(cr_, x - e.x_advance / 2, SCREEN_H - y + e.height / 2);
        cairo_set_source_rgb(cr_, r, g, b);
        cairo_show_text(cr_, text);
        cairo_restore(cr_);
    }
    // One lightning segment from a to b (design space), the way the bolt
    // effect draws it: a strip frame stretched along the segment.
    void segment(double ax, double ay, double bx, double by, int frame) {
        const Surface& s = pics_.at("play/efx_thunder.png");
        const double fw = s.w / 8.0, fh = s.h;
        const double dx = bx - ax, dy = -(by - ay);  // to cairo's downward y
        const double len = std::hypot(dx, dy);
        cairo_save(cr_);
        cairo_translate(cr_, (ax + bx) / 2, SCREEN_H - (ay + by) / 2);
        // Turns the frame's downward axis onto the direction from a to b: for b straight to the
        // right, dx = 90 and dy = 0 give -90 degrees, which swings the frame's bottom end to the
        // right.
        cairo_rotate(cr_, std::atan2(-dx, dy));
        // One factor for both axes, so a longer segment is also thicker.
        cairo_scale(cr_, len / fh, len / fh);
        cairo_translate(cr_, -fw / 2, -fh / 2);
        cairo_rectangle(cr_, 0, 0, fw, fh);
        cairo_clip(cr_);
        cairo_set_source_surface(cr_, s.s, -frame * fw, 0);
        cairo_paint(cr_);
        cairo_restore(cr_);
    }
    // Darkens only what is already on the sheet, so call it before drawing what should stay
    // bright.
    void dim(double alpha) {
        cairo_set_source_rgba(cr_, 0, 0, 0, alpha);
        cairo_paint(cr_);
    }
    void write(const std::string& file) { cairo_surface_write_to_png(surface_, file.c_str()); }

private:
    const std::map<std::string, Surface>& pics_;
    // Declared before cr_, because the constructor's initializers run in declaration order and
    // cairo_create needs the surface.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void playScreen(Sheet& s, const char* background, uint64_t seed) {
    s.put(background, 360, 600, 0.5, 0.5, 1.5, 1.5);
    s.put("play/gameplay_timeout.png", 10, 146, 0, 0, 1, 1.6, 180.0 / 255, 0, 0, 430, 25);
    s.put("play/khung.png", 0, 555, 0, 0.4913);
    Rng rng(seed);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // Drawn for every cell, even the one that shows no gem, so changing the special cells
            // leaves the other gems as they were for a given seed.
            const int type = rng.below(7);
            // A cell is 90 pixels wide. x is its centre but y its bottom edge, hence the bottom
            // anchor for gems and y + 45 for effects: row 3, column 5 gives x = 495 and y = 465.
            const double x = col * 90 + 45, y = row * 90 + 195;
            if (row == 3 && col == 5) {
                s.put("play/an5.png", x, y, 0.5, 0);
                s.put("play/fire.png", x, y + 45, 0.5, 0.5, 1.2, 1.2, 1, 90 * 2, 0, 90, 90);
                continue;
            }
            s.put("play/diamond_pices.png", x, y, 0.5, 0, 1, 1, 1, type * 90, 0, 90, 90);
            if (row == 5 && col == 2)
                s.put("play/border.png", x, y + 45, 0.5, 0.5, 1, 1, 1, type * 90, 0, 90, 90);
            if (row == 1 && col == 6) s.put("play/fire.png", x, y + 45, 0.5, 0.5, 1, 1, 1, 90 * 5, 0, 90, 90);
            if (row == 6 && col == 6) s.put("play/select.png", x, y, 0.5, 0);
        }
    // The hint arrows round one gem.
    const double hx = 1 * 90 + 45, hy = 2 * 90 + 195 + 45;
    s.put("play/arrow.png", hx, hy + 58, 0.5, 0.5, 1, 1, 1, 0, 0, -1, -1, 0);
    s.put("play/arrow.png", hx + 58, hy, 0.5, 0.5, 1, 1, 1, 0, 0, -1, -1, 90);
    s.put("play/arrow.png", hx, hy - 58, 0.5, 0.5, 1, 1, 1, 0, 0, -1, -1, 180);
    s.put("play/arrow.png", hx - 58, hy, 0.5, 0.5, 1, 1, 1, 0, 0, -1, -1, 270);
    s.label("Lv.3", 360, 955, 32);
    s.label("Score: 12480", 360, 1035, 32);
    // The closed panel: with its bottom edge at 1050, at most 150 pixels of it show at the top of
    // the sheet.
    s.put("setting/pop_up_bgmenu.png", 0, 1050, 0, 0);
    s.put("setting/pop_up_bt2.png", 360, 1050 + 70);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: assetgen-preview DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // Makes one level only, so the parent must exist; a folder that is already there makes the
    // call fail, which does no harm.
    mkdir(argv[1], 0755);
    std::map<std::string, Surface> pics;
    for (const Picture& p : drawAllPictures()) {
        pics[p.path] = toSurface(p);
        std::string name = p.path;
        for (char& ch : name)
            if (ch == '/') ch = '_';
        const size_t dot = name.rfind('.');
        cairo_surface_write_to_png(pics[p.path].s, (dir + name.substr(0, dot) + ".png").c_str());
    }

    {
        Sheet s(pics, 720, 1200);
        playScreen(s, "play/bggame.jpg", 5);
        s.put("play/lightrun.png", 0, 640, 0, 0);
        // A horizontal band of three bolts through row 4, and one bolt
        // between two gems, walked at random like the game's paths.
        Rng walk(31);
        for (int line = 0; line < 3; ++line) {
            // 600 is the centre of row 4, so the three bolts run at 579, 600 and 621.
            const double y = 4 * 90 + 195 + 45 - 21 + line * 21;
            double px = 0, py = y;
            while (px < 720) {
                // The last step is cut off at 720 and comes back to y, so each bolt ends level
                // with where it began.
                const double nx = std::min(720.0, px + walk.range(80, 100));
                const double ny = nx >= 720 ? y : y + walk.range(-14, 14);
                s.segment(px, py, nx, ny, walk.below(7));
                px = nx;
                py = ny;
            }
        }
        s.segment(45, 240, 120, 300, 2);
        s.segment(120, 300, 215, 330, 5);
        s.put("play/good.png", 250, 500);
        s.put("play/explosion.png", 560, 780, 0.5, 0.5, 2.3, 2.3, 1, 150 * 2, 0, 150, 150);
        s.write(dir + "sheet_play.png");
    }
    {
        Sheet s(pics, 720, 5 * 150);
        for (int v = 0; v < 5; ++v) {
            const char* bgs[] = {"play/bggame.jpg", "play/bggame2.jpg", "play/bggame3.jpg",
                                 "play/bggame4.jpg", "play/bggame5.jpg"};
            // put() saves and restores around its own clip, so this outer clip holds for all three
            // pictures and keeps the enlarged background inside its 150-pixel row.
            cairo_save(s.cr());
            cairo_rectangle(s.cr(), 0, v * 150, 720, 150);
            cairo_clip(s.cr());
            // put() flips y against SCREEN_H even though this sheet is only 750 high, so
            // subtracting from SCREEN_H gives pixel rows from the top: v = 2 centres on row 375.
            s.put(bgs[v], 360, SCREEN_H - v * 150 - 75, 0.5, 0.5, 1.5, 1.5);
            s.put("play/diamond_pices.png", 0, SCREEN_H - v * 150 - 120, 0, 0);
            s.put("play/an5.png", 630, SCREEN_H - v * 150 - 120, 0, 0);
            cairo_restore(s.cr());
        }
        s.write(dir + "sheet_gems.png");
    }
    {
        Sheet s(pics, 720, 1200);
        s.put("menu/bggame.jpg", 360, 600);
        s.put("menu/gamelogo.png", 360, 1000);
        const char* buttons[] = {"menu/resumebt.png", "menu/newbt.png", "menu/rankingbt.png",
                                 "menu/exitbt.png"};
        const char* labels[] = {"CLASSIC", "TIMING", "Rank", "Exit game"};
        for (int i = 0; i < 4; ++i) {
            s.put(buttons[i], 360, 740 - 160 * i);
            s.label(labels[i], 360, 732 - 160 * i, 36);
        }
        s.put("menu/menu_btshare.png", 630, 1140);
        // Upside down, with its centre 359 pixels below the sheet's bottom edge, so only the end
        // of the panel peeps in.
        s.put("setting/pop_up_bgmenu.png", 360, -867 + 508, 0.5, 0.5, 1, 1, 1, 0, 0, -1, -1, 180);
        s.put("setting/pop_up_bt1.png", 360, -867 + 947);
        s.write(dir + "sheet_menu.png");
    }
    {
        Sheet s(pics, 720, 1200);
        playScreen(s, "play/bggame4.jpg", 9);
        s.dim(0.6);
        s.put("common/popup_bgnormal.png", 360, 600);
        s.label("GAME OVER", 360, 680, 44);
        s.label("Your score: 12480", 350, 590, 44, 254 / 255.0, 253 / 255.0, 163 / 255.0);
        s.put("setting/pop_ubtmenu.png", 217, 450, 0.5, 0.5, 0.8, 0.8);
        s.label("Menu", 217, 453, 36);
        s.put("setting/pop_up_resume.png", 503, 450, 0.5, 0.5, 0.8, 0.8);
        s.label("Restart", 503, 453, 36);
        s.put("play/nomove.png", 360, 880, 0.5, 0.5, 1.0, 1.0);
        s.write(dir + "sheet_dialog.png");
    }
    {
        Sheet s(pics, 720, 1200);
        playScreen(s, "play/bggame3.jpg", 3);
        const double py = 260;  // the panel pulled down
        s.put("setting/pop_up_bgmenu.png", 0, py, 0, 0);
        s.put("setting/pop_up_bt1.png", 360, py + 70);
        s.put("setting/pop_ubtmenu.png", 185, py + 280);
        s.label("Menu", 185, py + 285, 36);
        s.put("setting/pop_up_resume.png", 535, py + 280);
        s.label("Resume", 535, py + 285, 36);
        s.put("setting/pop_up_line.png", 360, py + 400);
        // The nine-slice inset, stretched to 670 x 444 by its 21-point caps.
        const double bx = 360 - 335, by = py + 450;
        const double cw = 670, ch = 444, cap = 21, mid = 28;
        // Corners keep their size while the middle is stretched from 28 to 628 pixels across and
        // to 402 down.
        const double xs[3] = {0, cap, cw - cap}, ws[3] = {cap, cw - 2 * cap, cap};
        const double ys[3] = {0, cap, ch - cap}, hs[3] = {cap, ch - 2 * cap, cap};
        const double srcX[3] = {0, cap, cap + mid}, srcY[3] = {0, cap, cap + mid};
        const double srcW[3] = {cap, mid, cap};
        // ys runs from the top but put() wants the bottom edge: with by = 710, the rows j = 0, 1,
        // 2 start at 1133, 731 and 710.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                s.put("setting/pop_up_bgpopup.png", bx + xs[i], by + ch - ys[j] - hs[j], 0, 0,
                      ws[i] / srcW[i], hs[j] / srcW[j], 1, srcX[i], srcY[j], srcW[i], srcW[j]);
        s.put("setting/pop_up_check.png", 105, py + 840);
        s.put("setting/check.png", 105, py + 840);
        s.label("Mute all sound", 135 + 120, py + 840, 36);
        for (double sy : {700.0, 560.0}) {
            s.label(sy > 600 ? "Background music:" : "Sound effect:", 70 + 150, py + sy + 50, 36);
            // Two caps and a 535-pixel middle are cut from one picture. The left cap is anchored
            // at its right edge and ends at 90, the middle fills 90 to 625 and the right cap
            // begins there.
            s.put("setting/pop_up_progress.png", 90, py + sy, 1, 0.5, 1, 1, 1, 0, 0, 25, 46);
            s.put("setting/pop_up_progress.png", 625, py + sy, 0, 0.5, 1, 1, 1, 560, 0, 25, 46);
            s.put("setting/pop_up_progress.png", 90, py + sy, 0, 0.5, 1, 1, 1, 25, 0, 535, 46);
            s.put("setting/pop_up_progressline.png", 90, py + sy, 1, 0.5, 1, 1, 1, 0, 0, 25, 46);
            // The filled part must end where the knob goes: 90 + 380 = 470 for music and 90 + 200
            // = 290 for effects.
            s.put("setting/pop_up_progressline.png", 90, py + sy, 0, 0.5, 1, 1, 1, 25, 0,
                  sy > 600 ? 380 : 200, 46);
            s.put("setting/pop_up_btprogress.png", 90 + (sy > 600 ? 380 : 200), py + sy);
        }
        s.write(dir + "sheet_panel.png");
    }
    return 0;
}
