// What the desktop's simulated ad network shows: a rewarded "video" that
// counts down for a few seconds, or (with --ads all) a full-screen card. Both
// have a close button, and the back key (Escape) closes them too. The video
// reports "watched" when its countdown ends and "closed" when it is closed
// early; the card reports "closed" when it goes, by itself after its time or
// by the player. Each reports exactly once.
#pragma once

#include <functional>
#include <string>

#include "App/BaseDialog.h"
#include "desktop/CloseButton.h"

namespace eng {
class ButtonMenu;
class ColorLayer;
class Label;
}  // namespace eng

class SimulatedAdDialog : public BaseDialog {
public:
    enum class Kind { Rewarded, FullScreen };
    using Finished = std::function<void(int state)>;
    static constexpr int TAG_CLOSE = CloseButton::TAG;

    static SimulatedAdDialog* create(Kind kind, int network, float seconds, Finished finished);

    Kind kind() const { return kind_; }
    float secondsLeft() const { return left_; }
    // The close button, or Escape: ends it early.
    void closeEarly();
    eng::ButtonMenu* getButtonMenu() const { return menu_; }
    eng::Label* getCountdownLabel() const { return countdown_; }

    void update(float dt) override;
    void onKeyReleased(int key, eng::Event* event) override;

protected:
    SimulatedAdDialog() = default;
    bool initAd(Kind kind, int network, float seconds, Finished finished);
    void finish(int state);
    void showCountdown();

    Kind kind_ = Kind::Rewarded;
    float seconds_ = 0.f;
    float left_ = 0.f;
    bool finished_ = false;
    Finished onFinished_;
    eng::ButtonMenu* menu_ = nullptr;      // not owned: a child
    eng::Label* countdown_ = nullptr;      // not owned: a child
    eng::ColorLayer* progress_ = nullptr;  // not owned: a child
};
