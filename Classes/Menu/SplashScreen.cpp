/*
 * Puts the splash picture on the base layer and leaves the splash on the first update tick. If the
 * picture cannot be created, the layer is returned without it and the hand-over still happens.
 */
#include "Menu/SplashScreen.h"

#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "engine/scene/Sprite.h"

SplashScreen* SplashScreen::create() { return eng::autoreleased(new SplashScreen()); }

BaseLayer* SplashScreen::onCreateLayer() {
    BaseLayer* layer = BaseScreen::onCreateLayer();
    if (eng::Sprite* picture = MySprite::create(ResId::IMG_SPLASH)) {
        picture->setPosition(eng::Vec2(360.f, 600.f));
        layer->addChild(picture);
    }
    return layer;
}

void SplashScreen::onUpdate(float dt) {
    // Whatever the time since launch: the first tick is enough.
    MyApp::getInstance()->finishSplash();
}
