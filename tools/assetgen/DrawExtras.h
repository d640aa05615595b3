// The small common pictures: blanks, placeholders, the loading ring, the
// advert strip, and the ranking screen's pictures.
#pragma once

#include "Canvas.h"

void drawBlank(Canvas& c);            // common/abc.png: plain white, for tinted shapes
void drawToastBox(Canvas& c);         // common/bg_black_round.png: a rounded dark box for short notes
void drawIconPlaceholder(Canvas& c);  // common/bgedt_tran.png: almost clear, while an icon downloads
void drawLoading(Canvas& c);          // common/loadding.png: a ring of dots to spin
void drawAdStrip(Canvas& c);          // play/bg_quangcao.png: the strip behind a banner advert
void drawRankingBoard(Canvas& c);     // ranking/ranking_bg.png
void drawRankingLogo(Canvas& c);      // ranking/rankinglogo.png: a trophy in laurels
