#include "Pictures.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "App/ResIds.h"
#include "App/ResTables.h"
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
    int id;  // the picture's image id; its path comes from the game's table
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
    {ResId::IMG_ABC, 32, 32, drawBlank},
    {ResId::IMG_BLACK_ROUND, 400, 100, drawToastBox},
    {ResId::IMG_EDIT_BOX, 110, 110, drawIconPlaceholder},
    {ResId::IMG_GRID_BG, 90, 90, drawCellTile},
    {ResId::IMG_ADV_CLOSE, 80, 80, drawPromoClose},
    {ResId::IMG_ADV_DOWNLOAD, 400, 120, drawPromoDownload},
    {ResId::IMG_ADV_DOWNLOAD_PRESSED, 400, 120, drawPromoDownloadPressed},
    {ResId::IMG_LOADING, 96, 96, drawLoading},
    {ResId::IMG_PER, 160, 160, drawPortrait},
    {ResId::IMG_POPUP_BG, 676, 638, drawDialogBox},
    {ResId::IMG_MENU_BG, 720, 1200, drawMenuBackground},
    {ResId::IMG_BUTTON_EXIT, 480, 124, drawExitButton},
    {ResId::IMG_LOGO, 620, 320, drawLogo},
    {ResId::IMG_BUTTON_ADS, 100, 100, drawAdsButton},
    {ResId::IMG_BUTTON_SHARE, 100, 100, drawShareButton},
    {ResId::IMG_BUTTON_NEW, 480, 124, drawTimingButton},
    {ResId::IMG_BUTTON_RANKING, 480, 124, drawRankButton},
    {ResId::IMG_BUTTON_RESUME, 480, 124, drawClassicButton},
    {ResId::IMG_SPLASH, 720, 1200, drawSplash},
    {ResId::IMG_STARS, 64, 64, drawStarParticle},
    {ResId::IMG_SAME_COLOR, 90, 90, drawColourGem},
    {ResId::IMG_ARROW, 44, 40, drawArrow},
    {ResId::IMG_BALL, 32, 32, drawBall},
    {ResId::IMG_AD_BG, 720, 112, drawAdStrip},
    {ResId::IMG_PLAY_BG_FIRST, 512, 840, playBackground<0>},
    {ResId::IMG_PLAY_BG_FIRST + 1, 512, 840, playBackground<1>},
    {ResId::IMG_PLAY_BG_FIRST + 2, 512, 840, playBackground<2>},
    {ResId::IMG_PLAY_BG_FIRST + 3, 512, 840, playBackground<3>},
    {ResId::IMG_PLAY_BG_FIRST + 4, 512, 840, playBackground<4>},
    {ResId::IMG_BORDER, 630, 90, drawBorderStrip},
    {ResId::IMG_GEM_STRIP, 630, 90, drawGemStrip},
    {ResId::IMG_THUNDER, 256, 100, drawThunderStrip},
    {ResId::IMG_EXCELLENT, 520, 150, drawExcellent},
    {ResId::IMG_EXPLOSION, 1200, 150, drawExplosionStrip},
    {ResId::IMG_FIRE, 720, 90, drawFireStrip},
    {ResId::IMG_TIMEOUT, 700, 25, drawExpFill},
    {ResId::IMG_GOOD, 360, 140, drawGood},
    {ResId::IMG_FRAME, 720, 856, drawBoardFrame},
    {ResId::IMG_LEVEL_COMPLETE, 680, 180, drawLevelComplete},
    {ResId::IMG_LIGHT, 128, 128, drawLight},
    {ResId::IMG_LIGHT_CIRCLE, 128, 128, drawLightCircle},
    {ResId::IMG_LIGHT_RUN, 720, 64, drawLightRun},
    {ResId::IMG_NICE, 320, 140, drawNice},
    {ResId::IMG_NO_MOVE, 560, 170, drawNoMove},
    {ResId::IMG_SELECT, 90, 90, drawSelect},
    {ResId::IMG_RANKING_BG, 660, 940, drawRankingBoard},
    {ResId::IMG_RANKING_LOGO, 320, 220, drawRankingLogo},
    {ResId::IMG_CHECK, 48, 48, drawCheckMark},
    {ResId::IMG_BUTTON_MENU, 295, 100, drawMenuButton},
    {ResId::IMG_SETTING_BG, 720, 1018, drawPanel},
    {ResId::IMG_SETTING_POPUP_BG, 70, 70, drawInsetBox},
    {ResId::IMG_SETTING_BUTTON_1, 96, 96, drawHandleUp},
    {ResId::IMG_SETTING_BUTTON_2, 96, 96, drawHandleDown},
    {ResId::IMG_SLIDER_THUMB, 56, 56, drawSliderThumb},
    {ResId::IMG_SETTING_CHECK, 48, 48, drawCheckBox},
    {ResId::IMG_SETTING_LINE, 640, 12, drawDivider},
    {ResId::IMG_SLIDER_TRACK, 585, 46, drawSliderTrack},
    {ResId::IMG_SLIDER_PROGRESS, 585, 46, drawSliderFill},
    {ResId::IMG_BUTTON_RESUME_POPUP, 295, 100, drawResumeButton},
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
            out[i] = canvas.toPicture(ResDefault::R_Img[JOBS[i].id]);
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    return out;
}
