#include "app/ButtonListenerAction.h"

#include <memory>

#include "engine/actions/Actions.h"
#include "engine/ui/Button.h"
#include "services/GameMusicTools.h"

using namespace engine;

namespace {

constexpr int kPressActionTag = 0x4250;  // "BP"
constexpr float kPressScale = 0.8f;
constexpr float kPressTime = 0.2f;

// The button that holds the one process-wide press. Knowing which button it
// is (not just that one is held) keeps a second button from firing when it
// is released while the first is still down.
const void* g_holder = nullptr;

struct PressState {
    std::function<void()> callback;
    std::string sound;
    ui::Button* button = nullptr;  // the button whose listener owns this state
    bool releasing = false;        // released; the release animation is running
    ~PressState() {
        // a button destroyed mid-press must not leave every button dead
        if (g_holder == this) g_holder = nullptr;
    }
};

// Whether the holder's press can still complete: a held button must still be
// on a running screen (or no release will ever reach it), and a released one
// must still be playing the release animation that ends in its action (a
// stopAllActions or a screen closed mid-release stops it for good).
bool holderCanComplete(const PressState* state) {
    if (!state || !state->button) return false;
    if (!state->button->isRunning()) return false;
    if (state->releasing) return state->button->getActionByTag(kPressActionTag) != nullptr;
    return true;
}

// Ends a hold that can no longer complete, so the other buttons react again.
void dropStaleHold() {
    if (g_holder && !holderCanComplete(static_cast<const PressState*>(g_holder))) g_holder = nullptr;
}

void scaleTo(ui::Button* button, float scale, FiniteTimeAction* then) {
    button->stopActionByTag(kPressActionTag);
    Action* ease = EaseSineOut::create(ScaleTo::create(kPressTime, scale));
    Action* action = then ? static_cast<Action*>(Sequence::create(static_cast<FiniteTimeAction*>(ease), then))
                          : ease;
    action->setTag(kPressActionTag);
    button->runAction(action);
}

}  // namespace

ButtonListenerAction::ButtonListenerAction(ui::Button* button, std::function<void()> callback, const char* soundFile) {
    if (!button) return;
    auto state = std::make_shared<PressState>();
    state->callback = std::move(callback);
    state->sound = soundFile ? soundFile : "";
    state->button = button;
    ui::Button* target = button;  // the callback lives inside the button: no cycle, no dangling
    button->addTouchEventListener([state, target](Ref*, ui::Widget::TouchEventType type) {
        PressState* self = state.get();
        switch (type) {
            case ui::Widget::TouchEventType::BEGAN:
                dropStaleHold();
                if (g_holder) return;
                g_holder = self;
                self->releasing = false;
                scaleTo(target, kPressScale, nullptr);
                break;
            case ui::Widget::TouchEventType::CANCELED:
                if (g_holder != self || self->releasing) return;
                g_holder = nullptr;
                scaleTo(target, 1.0f, nullptr);
                break;
            case ui::Widget::TouchEventType::ENDED: {
                if (g_holder != self || self->releasing) return;
                self->releasing = true;
                if (!self->sound.empty()) GameMusicTools::getInstance()->playSoundEffect(self->sound.c_str(), 0, false, 0.1f);
                std::weak_ptr<PressState> weak = state;
                scaleTo(target, 1.0f, CallFunc::create([weak] {
                    auto live = weak.lock();
                    if (!live || g_holder != live.get()) return;
                    g_holder = nullptr;
                    live->releasing = false;
                    if (live->callback) live->callback();
                }));
                break;
            }
            case ui::Widget::TouchEventType::MOVED:
                break;
        }
    });
}

bool ButtonListenerAction::isAnyButtonHeld() {
    dropStaleHold();
    return g_holder != nullptr;
}

void ButtonListenerAction::resetHold() { g_holder = nullptr; }
