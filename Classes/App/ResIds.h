// The names of every picture and sound id, and the two font files. Ids index
// the tables of ResTables.h (the asset tool packs from the same tables), so
// the numbers here are the stored ones and must not move; a new id goes
// after the last one, which the count below it names.
#pragma once

namespace ResId {

// ---- pictures ----------------------------------------------------------------
constexpr int IMG_ABC = 0;                   // common/abc.png
constexpr int IMG_BLACK_ROUND = 1;           // a dark rounded box
constexpr int IMG_EDIT_BOX = 2;              // translucent box: the menu's app strip
constexpr int IMG_GRID_BG = 3;               // common/bggrid.png
constexpr int IMG_ADV_CLOSE = 4;             // the cross-promotion's close corner
constexpr int IMG_ADV_DOWNLOAD = 5;          // its download button
constexpr int IMG_ADV_DOWNLOAD_PRESSED = 6;  // the same, pressed
constexpr int IMG_LOADING = 7;               // a plain file, not packed
constexpr int IMG_PER = 8;                   // common/per.jpg
constexpr int IMG_POPUP_BG = 9;              // dialog box
constexpr int IMG_MENU_BG = 10;              // the main menu's background
constexpr int IMG_BUTTON_EXIT = 11;          // round button; the dialogs' neutral button
constexpr int IMG_LOGO = 12;
constexpr int IMG_BUTTON_ADS = 13;
constexpr int IMG_BUTTON_SHARE = 14;
constexpr int IMG_BUTTON_NEW = 15;
constexpr int IMG_BUTTON_RANKING = 16;
constexpr int IMG_BUTTON_RESUME = 17;
constexpr int IMG_SPLASH = 18;  // a plain file, not packed
constexpr int IMG_STARS = 19;
constexpr int IMG_SAME_COLOR = 20;  // the colour gem
constexpr int IMG_ARROW = 21;       // hint arrow
constexpr int IMG_BALL = 22;
constexpr int IMG_AD_BG = 23;
constexpr int IMG_NONE = 24;           // no picture: never asked for
constexpr int IMG_PLAY_BG_FIRST = 25;  // the five play backgrounds are 25..29
constexpr int PLAY_BG_COUNT = 5;
constexpr int IMG_BORDER = 30;  // a Bomb's border strip
constexpr int IMG_GEM_STRIP = 31;
constexpr int IMG_THUNDER = 32;  // lightning frames
constexpr int IMG_EXCELLENT = 33;
constexpr int IMG_EXPLOSION = 34;
constexpr int IMG_FIRE = 35;
constexpr int IMG_TIMEOUT = 36;
constexpr int IMG_GOOD = 37;
constexpr int IMG_FRAME = 38;  // the board frame
constexpr int IMG_LEVEL_COMPLETE = 39;
constexpr int IMG_LIGHT = 40;
constexpr int IMG_LIGHT_CIRCLE = 41;
constexpr int IMG_LIGHT_RUN = 42;  // the light bar
constexpr int IMG_NICE = 43;
constexpr int IMG_NO_MOVE = 44;
constexpr int IMG_SELECT = 45;  // the selection marker
constexpr int IMG_RANKING_BG = 46;
constexpr int IMG_RANKING_LOGO = 47;
constexpr int IMG_CHECK = 48;
constexpr int IMG_BUTTON_MENU = 49;  // "Menu"; the dialogs' negative button
constexpr int IMG_SETTING_BG = 50;   // the settings panel
constexpr int IMG_SETTING_POPUP_BG = 51;
constexpr int IMG_SETTING_BUTTON_1 = 52;
constexpr int IMG_SETTING_BUTTON_2 = 53;
constexpr int IMG_SLIDER_THUMB = 54;
constexpr int IMG_SETTING_CHECK = 55;
constexpr int IMG_SETTING_LINE = 56;
constexpr int IMG_SLIDER_TRACK = 57;         // the dark groove a slider runs in
constexpr int IMG_SLIDER_PROGRESS = 58;      // the same groove lit, the slider's fill
constexpr int IMG_BUTTON_RESUME_POPUP = 59;  // "Resume"/"Restart"; the dialogs' positive button
// The ids run from 0 to the last one above: the picture table has this many entries.
constexpr int IMG_COUNT = IMG_BUTTON_RESUME_POPUP + 1;

// ---- sounds --------------------------------------------------------------------
constexpr int SOUND_EAT4 = 0;
constexpr int SOUND_POWER = 1;
constexpr int SOUND_EAT = 2;
constexpr int SOUND_BG = 3;  // the background music
constexpr int SOUND_CLICK = 4;
constexpr int SOUND_CLICK2 = 5;  // never played
constexpr int SOUND_SWAP = 6;
constexpr int SOUND_EXCELLENT = 7;
constexpr int SOUND_EXPLOSION_END = 8;  // never played
constexpr int SOUND_BOMB = 9;
constexpr int SOUND_FALL = 10;
constexpr int SOUND_GAME_OVER = 11;
constexpr int SOUND_GOOD = 12;
constexpr int SOUND_NEXT_LEVEL = 13;
constexpr int SOUND_NICE = 14;
constexpr int SOUND_REFRESH = 15;
constexpr int SOUND_THUNDER = 16;
// The ids run from 0 to the last one above: the sound table has this many entries.
constexpr int SOUND_COUNT = SOUND_THUNDER + 1;

// ---- fonts ---------------------------------------------------------------------
constexpr const char* FONT_ARIAL = "fonts/arial.ttf";            // every caption and message
constexpr const char* FONT_COLOSSALIS = "fonts/colossalis.ttf";  // score, level and points

}  // namespace ResId
