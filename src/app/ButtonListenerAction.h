// The press behaviour of hand-built buttons: shrink to 0.8 on touch, back to
// 1.0 on release with the click sound, then the action. One button reacts at
// a time across the whole game: while one is held, the others neither
// animate nor fire.
//
// Constructing one attaches the behaviour to the button (it replaces the
// button's touch callback); the behaviour lives as long as the button.
//
// The hold ends whenever the press can no longer complete: the button is
// destroyed, leaves the running screen, or its release animation is stopped
// before the step that fires (stopAllActions, a screen closed mid-release).
// Such a press fires nothing, and the next press of any button works.
#pragma once

#include <functional>
#include <string>

namespace engine::ui {
class Button;
}

class ButtonListenerAction {
public:
    ButtonListenerAction(engine::ui::Button* button, std::function<void()> callback, const char* soundFile);

    // True while some button is held (or playing its release) and that press
    // can still complete.
    static bool isAnyButtonHeld();
    // Clears the hold (tests; a scene change drops touches anyway).
    static void resetHold();
};
