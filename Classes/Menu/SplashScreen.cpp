#include "Menu/SplashScreen.h"

#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "Menu/MenuScreen.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Sprite.h"

SplashScreen* SplashScreen::create() { return eng::autoreleased(new SplashScreen()); }

BaseLayer* SplashScreen::onCreateLayer() {
    BaseLayer* layer = BaseScreen::onCreateLayer();
    if (eng::Sprite* picture = MySprite::create(ResId::IMG_SPLASH)) {
        picture->setPosition(eng::Vec2(360.f, 600.f));
        layer->addChild(picture);
    }
    // The menu comes at the first tick, two frames on: its pictures decode
    // meanwhile.
    MenuScreen::decodeAhead();
    return layer;
}

void SplashScreen::onDesTroyLayer() {
    BaseScreen::onDesTroyLayer();
    // The splash shows once: its picture, the size of the screen, goes with
    // it rather than staying the few seconds that a picture coming back
    // soon is kept (the play screen is built in them).
    eng::TextureCache::instance().removeTextureForKey(Res::getInstance()->getImg(ResId::IMG_SPLASH));
}

void SplashScreen::onUpdate(float dt) {
    // Whatever the time since launch: the first tick is enough.
    MyApp::getInstance()->finishSplash();
}
