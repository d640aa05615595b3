// The game's entry object for the platform loop: the launch steps, and what
// happens when the app goes to the background and comes back.
#pragma once

#include "engine/platform/Application.h"

class AppDelegate : public eng::AppDelegate {
public:
    void applicationWillOpenView() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
