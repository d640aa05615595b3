// Buttons, dialogs, the settings panel and its controls. Buttons carry no
// words: the game draws their captions with its own labels.
#pragma once

#include "Canvas.h"
#include "Colour.h"

// The house style of a glossy button body filling (x, y, w, h) with corner
// radius r: soft shadow, gold rim, gradient face, gloss and lower rim light.
// `pressed` draws it sunk and a little darker.
void glossyBody(Canvas& c, double x, double y, double w, double h, double r, const Colour& base,
                bool pressed = false);
// A gold gradient as the source, running from y0 (light) to y1 (dark).
void goldSource(cairo_t* cr, double y0, double y1);

void drawDialogBox(Canvas& c);             // common/popup_bgnormal.png
void drawClassicButton(Canvas& c);         // menu/resumebt.png
void drawTimingButton(Canvas& c);          // menu/newbt.png
void drawRankButton(Canvas& c);            // menu/rankingbt.png
void drawExitButton(Canvas& c);            // menu/exitbt.png
void drawShareButton(Canvas& c);           // menu/menu_btshare.png
void drawAdsButton(Canvas& c);             // menu/menu_btads.png
void drawPromoClose(Canvas& c);            // common/bt_close_advgame.png
void drawPromoDownload(Canvas& c);         // common/bt_download_advgame.png
void drawPromoDownloadPressed(Canvas& c);  // common/bt_download_select_advgame.png
void drawMenuButton(Canvas& c);            // setting/pop_ubtmenu.png: the warm button ("Menu")
void drawResumeButton(Canvas& c);  // setting/pop_up_resume.png: the green button ("Resume", "Restart")
void drawPanel(Canvas& c);         // setting/pop_up_bgmenu.png: the sliding panel with its handle tab
void drawInsetBox(Canvas& c);      // setting/pop_up_bgpopup.png: nine-slice inset
void drawHandleUp(Canvas& c);      // setting/pop_up_bt1.png
void drawHandleDown(Canvas& c);    // setting/pop_up_bt2.png
void drawSliderThumb(Canvas& c);   // setting/pop_up_btprogress.png
void drawCheckBox(Canvas& c);      // setting/pop_up_check.png
void drawCheckMark(Canvas& c);     // setting/check.png
void drawDivider(Canvas& c);       // setting/pop_up_line.png
void drawSliderTrack(Canvas& c);   // setting/pop_up_progress.png: caps at 0..25 and 560..585
void drawSliderFill(Canvas& c);    // setting/pop_up_progressline.png: the same shape, lit
