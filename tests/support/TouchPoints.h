// Where a player touches the game's screens, in design points (720 x 1200,
// origin bottom left), for the tests that play the game the way a player
// does: through the menu, the settings panel and the dialogs.
#pragma once

#include "engine/core/Geometry.h"

namespace test::points {

// The main menu's mode buttons.
inline const eng::Vec2 CLASSIC_BUTTON(360.f, 740.f);
inline const eng::Vec2 TIMING_BUTTON(360.f, 580.f);
// The open mode panel's buttons (the panel stands at y -417).
inline const eng::Vec2 RESUME_BUTTON(360.f, 300.f);
inline const eng::Vec2 NEW_PLAY_BUTTON(360.f, 160.f);
// The play screen's settings panel: its handle at the top, then "Menu".
inline const eng::Vec2 SETTINGS_HANDLE(360.f, 1120.f);
inline const eng::Vec2 SETTINGS_MENU(185.f, 540.f);
// The game-over dialog.
inline const eng::Vec2 OVER_MENU(217.f, 450.f);
inline const eng::Vec2 OVER_RESTART(503.f, 450.f);

}  // namespace test::points
