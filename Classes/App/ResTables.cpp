/*
 * Defines the constant path tables for sounds and pictures and two text tables that start out as
 * empty strings. An entry's position is its id, so reordering a line gives ids another file. The
 * checks at the end run at compile time and cost nothing at run time. The header's extern
 * declarations give the constexpr arrays external linkage, so other sources can link to them.
 */
#include "App/ResTables.h"

#include <cstddef>

namespace {

// Every id has its entry: a table that lists fewer paths than there are
// ids ends in null ones.
template <size_t N>
constexpr bool complete(const char* const (&table)[N]) {
    // Tests the pointer, not the text, so an entry of "" counts as present.
    for (const char* path : table)
        if (!path) return false;
    return true;
}

}  // namespace

namespace ResDefault {

// The position is the id: "sound/an4.mp3" is 0 and "sound/bgsound.mp3" is 3. Dropping a line from
// the middle shifts each later id down by one and leaves the last entry null.
constexpr const char* R_Sound[SOUND_COUNT] = {
    "sound/an4.mp3",
    "sound/anipower.mp3",
    "sound/ankimcuong.mp3",
    "sound/bgsound.mp3",
    "sound/click1.mp3",
    "sound/click2.mp3",
    "sound/doi2vienkimcuong.wav",
    "sound/excilent.mp3",
    "sound/explosionend.mp3",
    "sound/explosionll.mp3",
    "sound/fall.mp3",
    "sound/gameover.mp3",
    "sound/great.mp3",
    "sound/next_level.mp3",
    "sound/nice.mp3",
    "sound/refresh.mp3",
    "sound/tia_set.mp3",
};

// Id 24 has no picture: the game never asks for it.
constexpr const char* R_Img[IMG_COUNT] = {
    "common/abc.png",
    "common/bg_black_round.png",
    "common/bgedt_tran.png",
    "common/bggrid.png",
    "common/bt_close_advgame.png",
    "common/bt_download_advgame.png",
    "common/bt_download_select_advgame.png",
    "common/loadding.png",
    "common/per.jpg",
    "common/popup_bgnormal.png",
    "menu/bggame.jpg",
    "menu/exitbt.png",
    "menu/gamelogo.png",
    "menu/menu_btads.png",
    "menu/menu_btshare.png",
    "menu/newbt.png",
    "menu/rankingbt.png",
    "menu/resumebt.png",
    "menu/splash.jpg",
    "menu/stars.png",
    "play/an5.png",
    "play/arrow.png",
    "play/ball.png",
    "play/bg_quangcao.png",
    "",
    "play/bggame.jpg",
    "play/bggame2.jpg",
    "play/bggame3.jpg",
    "play/bggame4.jpg",
    "play/bggame5.jpg",
    "play/border.png",
    "play/diamond_pices.png",
    "play/efx_thunder.png",
    "play/excellent.png",
    "play/explosion.png",
    "play/fire.png",
    "play/gameplay_timeout.png",
    "play/good.png",
    "play/khung.png",
    "play/levelcomplete.png",
    "play/light.png",
    "play/lightcircle.png",
    "play/lightrun.png",
    "play/nice.png",
    "play/nomove.png",
    "play/select.png",
    "ranking/ranking_bg.png",
    "ranking/rankinglogo.png",
    "setting/check.png",
    "setting/pop_ubtmenu.png",
    "setting/pop_up_bgmenu.png",
    "setting/pop_up_bgpopup.png",
    "setting/pop_up_bt1.png",
    "setting/pop_up_bt2.png",
    "setting/pop_up_btprogress.png",
    "setting/pop_up_check.png",
    "setting/pop_up_line.png",
    "setting/pop_up_progress.png",
    "setting/pop_up_progressline.png",
    "setting/pop_up_resume.png",
};

// Catches a table that is too short; one that is too long already fails to compile. Two swapped
// paths pass unnoticed.
static_assert(complete(R_Sound), "a sound id without its file in R_Sound");
static_assert(complete(R_Img), "a picture id without its entry in R_Img");

std::string R_String[STRING_COUNT];

}  // namespace ResDefault

namespace Res_vn {
// Sized by the same STRING_COUNT as the default table, so one index is valid in both.
std::string R_String[ResDefault::STRING_COUNT];
}
