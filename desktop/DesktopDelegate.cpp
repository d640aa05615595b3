/*
 * Pauses the game before the base class enters the background, and resumes a paused one only after
 * the base class returns.
 */
#include "desktop/DesktopDelegate.h"

#include "desktop/PauseCover.h"

void DesktopDelegate::applicationDidEnterBackground() {
    PauseCover::pauseGame("the window lost the focus");
    AppDelegate::applicationDidEnterBackground();
}

void DesktopDelegate::applicationWillEnterForeground() {
    AppDelegate::applicationWillEnterForeground();
    if (PauseCover* cover = PauseCover::current()) cover->resume("the window has the focus again");
}
