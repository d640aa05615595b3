/*
 * Uses two separate sprites of one picture, so scaling the pressed one leaves the normal face
 * alone; the dialog form builds that same button first, then scales it as a whole.
 */
#include "App/PictureButton.h"

#include <utility>

#include "App/MySprite.h"
#include "engine/scene/Sprite.h"

eng::ImageButton* PictureButton::create(int imageId, eng::ImageButton::Callback onClick, float pressedScale) {
    eng::Sprite* pressed = MySprite::create(imageId);
    if (pressed) pressed->setScale(pressedScale);
    return eng::ImageButton::create(MySprite::create(imageId), pressed, std::move(onClick));
}

eng::ImageButton* PictureButton::createForDialog(int imageId, eng::ImageButton::Callback onClick) {
    eng::ImageButton* b = create(imageId, std::move(onClick));
    b->setScale(DIALOG_SCALE);
    return b;
}
