// The cross-promotion's full screen: the promoted game's picture with a
// download button and a close corner, sliding up over everything on screen.
// While it is shown it takes every touch. Taps count only once the slide has
// ended and only when the finger stayed within 20 points of where it went
// down. A tap on the close corner (within 40 points of its centre on both
// axes) just closes; any other tap opens the store link and closes. In forced
// mode every tap opens the link.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class AdvGameLayer : public eng::Layer {
public:
    // Above every screen layer and dialog of the application scene.
    static constexpr int Z_ORDER = 2000;
    static constexpr float SLIDE_SECONDS = 0.5f;
    // A finger that moved further than this between down and up did not tap.
    static constexpr float TAP_SLOP = 20.f;
    // How near the close corner's centre a tap closes, on each axis.
    static constexpr float CLOSE_REACH = 40.f;
    // "isforce" of the reply: every tap opens the store link.
    static constexpr int FORCED = 1;

    // Null when the picture at `imgPath` cannot be made into a sprite.
    // `closeAtTop` puts the close corner at the top once the slide ends.
    static AdvGameLayer* create(const std::string& imgPath, const std::string& linkMarket, int isforce,
                                bool closeAtTop);

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) {}

    bool isReady() const { return ready_; }
    bool isForced() const { return isforce_ == FORCED; }
    const std::string& getLinkMarket() const { return linkMarket_; }
    eng::Sprite* getPicture() const { return picture_; }
    eng::Sprite* getCloseButton() const { return closeButton_; }
    eng::Sprite* getDownloadButton() const { return downloadButton_; }
    eng::Sprite* getDownloadPressed() const { return downloadPressed_; }
    // Takes the layer off the screen without a tap, opening nothing (it may be
    // freed once the caller lets go). A player always taps; the desktop's bot
    // uses it for a forced offer, which no tap closes without the store page.
    void close();

    // The cross-promotion shown in `scene` (the application scene, where it
    // slides up over every screen and dialog), the topmost, or null.
    static AdvGameLayer* shownIn(const eng::Node* scene);

protected:
    AdvGameLayer() = default;
    ~AdvGameLayer() override;

private:
    bool initWith(const std::string& imgPath, const std::string& linkMarket, int isforce, bool closeAtTop);
    // The pressed look follows the finger over the download button.
    void showPressed(const eng::Vec2& point);
    bool insideDownload(const eng::Vec2& point) const;
    bool nearClose(const eng::Vec2& point) const;

    std::string imgPath_;
    std::string linkMarket_;
    int isforce_ = 0;
    bool closeAtTop_ = true;
    bool ready_ = false;
    bool slideStarted_ = false;
    eng::RefPtr<eng::TouchListener> touchListener_;  // while in the scene
    // Not owned: children of this layer.
    eng::Sprite* picture_ = nullptr;
    eng::Sprite* closeButton_ = nullptr;
    eng::Sprite* downloadButton_ = nullptr;
    eng::Sprite* downloadPressed_ = nullptr;
    eng::Vec2 touchDown_;
};
