// The dim, touch-swallowing backdrop under the hub's small modal layers:
// while it is on screen nothing below it takes a touch.
#pragma once

#include "engine/render/LayerColor.h"

class ModalBackdrop : public engine::LayerColor {
public:
    static ModalBackdrop* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
};
