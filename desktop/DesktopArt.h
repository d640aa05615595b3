// The desktop's own pictures and names, shared by the tool that draws them
// (tools/assetgen/DesktopArt.cpp), the install rules and the desktop code.
#pragma once

namespace desktopart {

// Loose files under the resources, outside the packed picture tables: only
// the desktop draws them.
// The keyboard's cursor on the board: a cool frame a little larger than a
// cell, so that it rings the gold selection marker rather than hiding it.
constexpr const char* CURSOR_PICTURE = "desktop/cursor.png";
constexpr int CURSOR_SIZE = 104;
// The focus ring round a button, drawn as a nine-slice stretched to the
// button's box; FOCUS_INSET is both its corner size and how far it stands
// out of the box.
constexpr const char* FOCUS_PICTURE = "desktop/focus.png";
constexpr int FOCUS_SIZE = 72;
constexpr int FOCUS_INSET = 28;

// The launcher icon's sizes, in the hicolor theme's folders NxN/apps/ (the
// icon's name, the application's id, comes from the build).
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

}  // namespace desktopart
