/*
 * Builds a picture button inside a menu of its own and lays the caption over it as a separate
 * child of the same parent.
 */
#include "desktop/CloseButton.h"

#include "App/PictureButton.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageButton.h"

namespace {
constexpr float CAPTION_SIZE = 36.f;
constexpr float CAPTION_RISE = 5.f;
}  // namespace

eng::ButtonMenu* CloseButton::add(eng::Node* parent, float x, float y, float scale,
                                  std::function<void()> onClose) {
    eng::ButtonMenu* menu = eng::ButtonMenu::create();
    // Anchor and position are both zero so that the button's (x, y) inside the menu are also the
    // parent's coordinates, which the caption uses directly.
    menu->setAnchorPoint(eng::Vec2(0.f, 0.f));
    menu->setPosition(eng::Vec2(0.f, 0.f));
    eng::ImageButton* close =
        PictureButton::create(ResId::IMG_BUTTON_MENU, [onClose = std::move(onClose)](eng::Ref*) {
            playSoundEffect(Res::getInstance()->getSound(ResId::SOUND_CLICK));
            if (onClose) onClose();
        });
    close->setScale(scale);
    close->setPosition(eng::Vec2(x, y));
    menu->addChild(close, 0, TAG);
    parent->addChild(menu, 1);
    // The caption size is meant for scale 0.8: there it is 36, and at scale 0.4 it is 18.
    eng::Label* caption = eng::Label::create("Close", ResId::FONT_ARIAL, CAPTION_SIZE * scale / 0.8f);
    caption->setPosition(eng::Vec2(x, y + CAPTION_RISE));
    parent->addChild(caption, 2);
    return menu;
}
