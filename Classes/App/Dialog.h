// The game's one message box: a message and up to three image buttons, each
// with its callback. The box is 676 x 638, centred on the screen.
#pragma once

#include <functional>
#include <string>

#include "App/BaseDialog.h"

namespace eng {
class ButtonMenu;
class Label;
}  // namespace eng

class Dialog : public BaseDialog {
public:
    using ButtonCallback = std::function<void(eng::Ref* button)>;
    static constexpr float W = 676.f;
    static constexpr float H = 638.f;

    static Dialog* create(const std::string& message, const std::string& positiveText,
                          ButtonCallback positiveCallback, const std::string& negativeText,
                          ButtonCallback negativeCallback);
    using BaseDialog::init;
    virtual bool init(const std::string& message);

    void setpositiveBT(const std::string& text, ButtonCallback cb);
    void setNegativeBT(const std::string& text, ButtonCallback cb);
    void setNaturalBT(const std::string& text, ButtonCallback cb);
    void setCancelAble(bool c) { cancellable_ = c; }
    bool isCancelAble() const { return cancellable_; }

    void show() override;
    void dismiss() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(int key, eng::Event* event) override;
    void onClickBt(eng::Ref* button);

    eng::ButtonMenu* getButtonMenu() const { return menu_; }
    eng::Label* getTitleLabel() const { return title_; }
    eng::Label* getMessageLabel() const { return message_; }
    int getButtonsAdded() const { return added_; }

protected:
    Dialog() = default;
    ButtonCallback negative_, neutral_, positive_;
    std::string negativeText_, neutralText_, positiveText_;
    int added_ = 0;                    // 1 negative, 2 neutral, 4 positive
    eng::ButtonMenu* menu_ = nullptr;  // not owned: a child of the dialog
    eng::Label* title_ = nullptr;      // not owned: a child
    eng::Label* message_ = nullptr;    // not owned: a child
    bool cancellable_ = true;
};
