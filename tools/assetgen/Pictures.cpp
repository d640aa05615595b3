#include "Pictures.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "Canvas.h"
#include "DrawBackgrounds.h"
#include "DrawBoard.h"
#include "DrawEffects.h"
#include "DrawExtras.h"
#include "DrawGems.h"
#include "DrawSigns.h"
#include "DrawUi.h"
#include "FontBook.h"

namespace {

struct Job {
    const char* path;
    int width;
    int height;
    void (*draw)(Canvas&);
};

template <int V>
void playBackground(Canvas& c) {
    drawPlayBackground(c, V);
}

// Every picture of the image table in id order (id 24 has no picture). The
// sizes are the ones their users lay out: gem squares of 90, effect frames of
// 90 and 150, the 676 x 638 dialog box, the 720-wide board frame and panel.
// The play backgrounds are shown at 1.5 times, so 512 x 840 covers the 720 x
// 1200 screen with a margin for the level-complete ripple.
const Job JOBS[] = {
    {"common/abc.png", 32, 32, drawBlank},
    {"common/bg_black_round.png", 400, 100, drawToastBox},
    {"common/bgedt_tran.png", 110, 110, drawIconPlaceholder},
    {"common/bggrid.png", 90, 90, drawCellTile},
    {"common/bt_close_advgame.png", 80, 80, drawPromoClose},
    {"common/bt_download_advgame.png", 400, 120, drawPromoDownload},
    {"common/bt_download_select_advgame.png", 400, 120, drawPromoDownloadPressed},
    {"common/loadding.png", 96, 96, drawLoading},
    {"common/per.jpg", 160, 160, drawPortrait},
    {"common/popup_bgnormal.png", 676, 638, drawDialogBox},
    {"menu/bggame.jpg", 720, 1200, drawMenuBackground},
    {"menu/exitbt.png", 480, 124, drawExitButton},
    {"menu/gamelogo.png", 620, 320, drawLogo},
    {"menu/menu_btads.png", 100, 100, drawAdsButton},
    {"menu/menu_btshare.png", 100, 100, drawShareButton},
    {"menu/newbt.png", 480, 124, drawTimingButton},
    {"menu/rankingbt.png", 480, 124, drawRankButton},
    {"menu/resumebt.png", 480, 124, drawClassicButton},
    {"menu/splash.jpg", 720, 1200, drawSplash},
    {"menu/stars.png", 64, 64, drawStarParticle},
    {"play/an5.png", 90, 90, drawColourGem},
    {"play/arrow.png", 44, 40, drawArrow},
    {"play/ball.png", 32, 32, drawBall},
    {"play/bg_quangcao.png", 720, 112, drawAdStrip},
    {"play/bggame.jpg", 512, 840, playBackground<0>},
    {"play/bggame2.jpg", 512, 840, playBackground<1>},
    {"play/bggame3.jpg", 512, 840, playBackground<2>},
    {"play/bggame4.jpg", 512, 840, playBackground<3>},
    {"play/bggame5.jpg", 512, 840, playBackground<4>},
    {"play/border.png", 630, 90, drawBorderStrip},
    {"play/diamond_pices.png", 630, 90, drawGemStrip},
    {"play/efx_thunder.png", 256, 100, drawThunderStrip},
    {"play/excellent.png", 520, 150, drawExcellent},
    {"play/explosion.png", 1200, 150, drawExplosionStrip},
    {"play/fire.png", 720, 90, drawFireStrip},
    {"play/gameplay_timeout.png", 700, 25, drawExpFill},
    {"play/good.png", 360, 140, drawGood},
    {"play/khung.png", 720, 856, drawBoardFrame},
    {"play/levelcomplete.png", 680, 180, drawLevelComplete},
    {"play/light.png", 128, 128, drawLight},
    {"play/lightcircle.png", 128, 128, drawLightCircle},
    {"play/lightrun.png", 720, 64, drawLightRun},
    {"play/nice.png", 320, 140, drawNice},
    {"play/nomove.png", 560, 170, drawNoMove},
    {"play/select.png", 90, 90, drawSelect},
    {"ranking/ranking_bg.png", 660, 940, drawRankingBoard},
    {"ranking/rankinglogo.png", 320, 220, drawRankingLogo},
    {"setting/check.png", 48, 48, drawCheckMark},
    {"setting/pop_ubtmenu.png", 295, 100, drawMenuButton},
    {"setting/pop_up_bgmenu.png", 720, 1018, drawPanel},
    {"setting/pop_up_bgpopup.png", 70, 70, drawInsetBox},
    {"setting/pop_up_bt1.png", 96, 96, drawHandleUp},
    {"setting/pop_up_bt2.png", 96, 96, drawHandleDown},
    {"setting/pop_up_btprogress.png", 56, 56, drawSliderThumb},
    {"setting/pop_up_check.png", 48, 48, drawCheckBox},
    {"setting/pop_up_line.png", 640, 12, drawDivider},
    {"setting/pop_up_progress.png", 585, 46, drawSliderTrack},
    {"setting/pop_up_progressline.png", 585, 46, drawSliderFill},
    {"setting/pop_up_resume.png", 295, 100, drawResumeButton},
};

}  // namespace

std::vector<Picture> drawAllPictures() {
    // Load the faces before the threads start, so no thread races to do it.
    FontBook::get();
    const size_t count = sizeof(JOBS) / sizeof(JOBS[0]);
    std::vector<Picture> out(count);
    // Each picture is independent and seeded by itself, so drawing them on
    // several threads gives the same bytes as drawing them one by one.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            Canvas canvas(JOBS[i].width, JOBS[i].height);
            JOBS[i].draw(canvas);
            out[i] = canvas.toPicture(JOBS[i].path);
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    return out;
}
