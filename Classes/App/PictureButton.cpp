#include "App/PictureButton.h"

#include "App/MySprite.h"
#include "engine/scene/Sprite.h"

eng::ImageButton* PictureButton::create(int imageId, eng::ImageButton::Callback onClick) {
    eng::Sprite* pressed = MySprite::create(imageId);
    if (pressed) pressed->setScale(PRESSED_SCALE);
    return eng::ImageButton::create(MySprite::create(imageId), pressed, std::move(onClick));
}
