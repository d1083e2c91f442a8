// What the desktop host shows in place of a rewarded video: a dimmed,
// touch-swallowing screen with a panel, a play mark, the seconds left and a
// bar that fills. When the time has run (on the engine clock) the layer
// removes itself and calls its finish function once.
//
// Kept small and self-contained so a dialog style can replace its look.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class DrawNode;
class EventListenerTouchOneByOne;
class Label;
}  // namespace engine

class VideoCountdownLayer : public engine::Layer {
public:
    static constexpr float kDefaultSeconds = 3.f;
    static constexpr const char* kName = "VideoCountdownLayer";

    // `seconds` <= 0 is logged and becomes kDefaultSeconds.
    static VideoCountdownLayer* create(float seconds, std::function<void()> onFinished);
    bool init(float seconds, std::function<void()> onFinished);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    float getRemaining() const { return m_remaining; }
    // The whole seconds the label shows (rounded up).
    int getShownSeconds() const;
    bool isFinished() const { return m_finished; }

private:
    void refresh();

    float m_total = kDefaultSeconds;
    float m_remaining = kDefaultSeconds;
    bool m_finished = false;
    std::function<void()> m_onFinished;
    engine::Label* m_secondsLabel = nullptr;  // child
    engine::DrawNode* m_bar = nullptr;        // child
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_listener;
};
