// The visible layer of a screen or dialog, with enter/exit callbacks and one
// switch that enables or disables every button menu and scroll view in it.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"

class BaseLayer : public eng::Layer {
public:
    static BaseLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void onBaselayerEnter(std::function<void()> fn) { enterCallback_ = std::move(fn); }
    void onBaselayerExit(std::function<void()> fn) { exitCallback_ = std::move(fn); }

    // Stores the value and gives it to every direct child.
    void setOpacity(uint8_t o) override;

    virtual void enableControl();
    virtual void disableControl();
    uint8_t getOpacity() const override { return storedOpacity_; }
    // Scroll views: touch on/off; button menus: enabled/disabled; then the
    // children, down to `depth` further levels.
    virtual void setControl(eng::Node* node, bool enable, int depth);

protected:
    BaseLayer() = default;
    std::function<void()> enterCallback_;
    std::function<void()> exitCallback_;
    uint8_t storedOpacity_ = 255;
};
