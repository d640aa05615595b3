// The game's launch and background calls, with the desktop's pause: the
// window losing the focus pauses a game on screen (PauseCover.h), and the
// focus coming back lets it go on.
#pragma once

#include "App/AppDelegate.h"

class DesktopDelegate : public AppDelegate {
public:
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
