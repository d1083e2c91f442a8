// Floating texts of the battle: damage numbers and the combo counter.
//
// The combo counts consecutive kills; it shows from the third one on
// ("3", "4", ...). A player bullet that misses, a laser beam whose hold
// runs out and the end of a battle clear it. Texts run on the plain frame
// time and remove themselves.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

class Toast {
public:
    static constexpr const char* kFont = "res/GamingLayer/vornpawFont.fnt";
    static constexpr const char* kComboDir = "game/animation/combo";
    static constexpr const char* kComboIconFile = "combo_icon.png";
    static constexpr const char* kComboDigits = "game/animation/combo/combo_label.png";

    // Kills since the last clear; lives for the process.
    static inline int comboCount = 0;
    // The first count that is shown.
    static inline int showComboLimit = 3;

    // The text in the battle font, pink, fading in and out over `duration`
    // while it rises 30 points; at position on parent (z 1001). Null parent:
    // nothing.
    static void makeText(engine::Node* parent, const std::string& text, const float& duration,
                         const engine::Vec2& position);
    // Counts one kill; from showComboLimit on shows the combo icon and count
    // at position on parent (z 1000) for `duration` seconds.
    static void showCombo(engine::Node* parent, const engine::Vec2& position, float duration);
    // Counts from zero again.
    static void clearCombo();
};
