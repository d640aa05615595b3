#include "AdvGame/AdvGameLayer.h"

#include <cmath>

#include "App/InputHooks.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Platform/GameHelper.h"
#include "Util/Util.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

// The layer covers the design space.
constexpr float WIDTH = eng::Engine::DESIGN_SIZE.width;
constexpr float HEIGHT = eng::Engine::DESIGN_SIZE.height;
constexpr float CENTRE_X = WIDTH / 2.f;
// Everything starts one screen lower and slides up by one screen.
constexpr float SLIDE = HEIGHT;
constexpr float PICTURE_Y = HEIGHT / 2.f;
constexpr float DOWNLOAD_Y = 300.f;
// The close corner's centre: 50 points in from the top or the bottom edge,
// 60 in from the left or the right one.
constexpr float CLOSE_TOP_Y = 1150.f;
constexpr float CLOSE_BOTTOM_Y = 50.f;
constexpr float CLOSE_LEFT_X = 60.f;
constexpr float CLOSE_RIGHT_X = 660.f;
// A draw of 0..CORNER_DRAW_MAX; up to CORNER_LEFT_MAX puts the corner on the left.
constexpr int CORNER_DRAW_MAX = 10;
constexpr int CORNER_LEFT_MAX = 4;

}  // namespace

AdvGameLayer* AdvGameLayer::create(const std::string& imgPath, const std::string& linkMarket, int isforce,
                                   bool closeAtTop) {
    auto* layer = new AdvGameLayer();
    if (!layer->initWith(imgPath, linkMarket, isforce, closeAtTop)) {
        delete layer;
        return nullptr;
    }
    return eng::autoreleased(layer);
}

AdvGameLayer::~AdvGameLayer() { inputhooks::unhook(touchListener_); }

bool AdvGameLayer::initWith(const std::string& imgPath, const std::string& linkMarket, int isforce,
                            bool closeAtTop) {
    if (!Layer::init()) return false;
    imgPath_ = imgPath;
    linkMarket_ = linkMarket;
    isforce_ = isforce;
    closeAtTop_ = closeAtTop;

    picture_ = eng::Sprite::create(imgPath);
    if (!picture_) return false;
    const eng::Size size = picture_->getContentSize();
    if (size.width <= 0.f || size.height <= 0.f) return false;
    // Exactly the screen, whatever the picture's own proportions.
    picture_->setScale(WIDTH / size.width, HEIGHT / size.height);
    picture_->setPosition(eng::Vec2(CENTRE_X, PICTURE_Y - SLIDE));
    addChild(picture_);

    downloadButton_ = MySprite::create(ResId::IMG_ADV_DOWNLOAD);
    Util::reScaleSprite(downloadButton_);
    downloadButton_->setPosition(eng::Vec2(CENTRE_X, DOWNLOAD_Y - SLIDE));
    addChild(downloadButton_);

    // Shown in place of the button while a finger is on it; it waits where
    // the button ends up.
    downloadPressed_ = MySprite::create(ResId::IMG_ADV_DOWNLOAD_PRESSED);
    Util::reScaleSprite(downloadPressed_);
    downloadPressed_->setPosition(eng::Vec2(CENTRE_X, DOWNLOAD_Y));
    downloadPressed_->setVisible(false);
    addChild(downloadPressed_);

    const float x = eng::Random::range(0, CORNER_DRAW_MAX) <= CORNER_LEFT_MAX ? CLOSE_LEFT_X : CLOSE_RIGHT_X;
    const float endY = closeAtTop ? CLOSE_TOP_Y : CLOSE_BOTTOM_Y;
    closeButton_ = MySprite::create(ResId::IMG_ADV_CLOSE);
    Util::reScaleSprite(closeButton_);
    closeButton_->setPosition(eng::Vec2(x, endY - SLIDE));
    addChild(closeButton_);

    setContentSize(eng::Size(WIDTH, HEIGHT));
    return true;
}

void AdvGameLayer::onEnter() {
    Layer::onEnter();
    inputhooks::hookTouches(touchListener_, this, this, true);
    if (slideStarted_) return;
    slideStarted_ = true;
    picture_->runAction(
        eng::Sequence::create(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(CENTRE_X, PICTURE_Y)),
                              eng::Call::create([this] { ready_ = true; })));
    closeButton_->runAction(eng::MoveBy::create(SLIDE_SECONDS, eng::Vec2(0.f, SLIDE)));
    downloadButton_->runAction(eng::MoveBy::create(SLIDE_SECONDS, eng::Vec2(0.f, SLIDE)));
}

void AdvGameLayer::onExit() {
    inputhooks::unhook(touchListener_);
    Layer::onExit();
}

bool AdvGameLayer::insideDownload(const eng::Vec2& p) const {
    const eng::Vec2 at = downloadButton_->getPosition();
    const eng::Size size = downloadButton_->getContentSize();
    const float halfW = size.width * std::fabs(downloadButton_->getScaleX()) / 2.f;
    const float halfH = size.height * std::fabs(downloadButton_->getScaleY()) / 2.f;
    return p.x >= at.x - halfW && p.x <= at.x + halfW && p.y >= at.y - halfH && p.y <= at.y + halfH;
}

bool AdvGameLayer::nearClose(const eng::Vec2& p) const {
    const eng::Vec2 at = closeButton_->getPosition();
    return std::fabs(p.x - at.x) <= CLOSE_REACH && std::fabs(p.y - at.y) <= CLOSE_REACH;
}

void AdvGameLayer::showPressed(const eng::Vec2& p) {
    const bool pressed = insideDownload(p);
    downloadButton_->setVisible(!pressed);
    downloadPressed_->setVisible(pressed);
}

bool AdvGameLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    touchDown_ = convertToNodeSpace(touch->getLocation());
    showPressed(touchDown_);
    return true;  // nothing below hears a touch while the offer is up
}

void AdvGameLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    showPressed(convertToNodeSpace(touch->getLocation()));
}

void AdvGameLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!ready_) return;
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    const float dx = p.x - touchDown_.x;
    const float dy = p.y - touchDown_.y;
    if (std::sqrt(dx * dx + dy * dy) > TAP_SLOP) return;  // a slide, not a tap

    // Whatever the tap does, the layer goes: keep it alive to the end of this call.
    eng::RefPtr<AdvGameLayer> keep(this);
    if (isForced() || !nearClose(p)) {
        eng::logInfo("AdvGameLayer: the promoted game's store page is asked for");
        GameHelper::openWeb(linkMarket_);
    } else {
        eng::logInfo("AdvGameLayer: closed");
    }
    close();
}

void AdvGameLayer::close() {
    removeFromParent();
    // The picture is needed only while the offer shows.
    eng::TextureCache::instance().removeTextureForKey(imgPath_);
}

AdvGameLayer* AdvGameLayer::shownIn(const eng::Node* scene) {
    if (!scene) return nullptr;
    const auto& children = scene->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* promo = dynamic_cast<AdvGameLayer*>(*it); promo && promo->isRunning()) return promo;
    }
    return nullptr;
}
