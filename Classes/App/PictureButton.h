// The game's picture buttons: the picture of an image id as the face and the
// same picture a little larger as the pressed face, so that a button swells
// under the finger (the main menu's big buttons swell less). Like every
// ImageButton it still draws a plain face when its picture is missing.
#pragma once

#include "engine/ui/ImageButton.h"

class PictureButton {
public:
    static constexpr float PRESSED_SCALE = 1.05f;
    static eng::ImageButton* create(int imageId, eng::ImageButton::Callback onClick,
                                    float pressedScale = PRESSED_SCALE);
    // A dialog's button: its picture at four fifths.
    static constexpr float DIALOG_SCALE = 0.8f;
    static eng::ImageButton* createForDialog(int imageId, eng::ImageButton::Callback onClick);
};
