// The first screen: the splash picture, shown until the screen manager's
// first tick hands over to the main menu.
#pragma once

#include "App/BaseScreen.h"

class SplashScreen : public BaseScreen {
public:
    static SplashScreen* create();

    BaseLayer* onCreateLayer() override;
    void onUpdate(float dt) override;
    bool hasTick() const override { return true; }
    void onDesTroyLayer() override;
    // The back key does nothing here.
    void onKeyReleased(int key, eng::Event* event) override {}

protected:
    SplashScreen() = default;
};
