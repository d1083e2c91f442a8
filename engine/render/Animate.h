// Plays a frame animation on a sprite: frame i shows from the sum of the
// delays before it, to the time; the last frame stays at the end unless the
// animation restores the sprite's original frame.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null (with a log line) for a null animation.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* getAnimation() const { return m_animation.get(); }
    // The frame index shown last, -1 before the first update.
    int getCurrentFrameIndex() const { return m_currentFrame; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in reverse order.
    Animate* reverse() const override;

private:
    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_originalFrame;
    int m_currentFrame = -1;
};

}  // namespace engine
