/*
 * Turns an action's progress from 0 to 1 into a frame of an Animation and sets it on the target
 * sprite. The length is fixed in init(), while update() reads frames, delays and loops from the
 * animation each time, so these should not change while it plays. startWithTarget() saves the
 * sprite's frame if it is to be restored, and stop() puts it back.
 */
#include "engine/render/Animate.h"

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

namespace engine {
namespace {
// frame times summed in floating point land a hair short of a boundary
constexpr double kBoundaryEpsilon = 1e-5;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: null animation");
        return nullptr;
    }
    return createAutoreleased<Animate>(animation);
}

// Zero loops count as one. Four one-unit frames at 0.1 s with 2 loops last 0.8 s.
bool Animate::init(Animation* animation) {
    if (!animation) return false;
    m_animation = animation;
    return initWithDuration(animation->getDuration() * float(std::max(1u, animation->getLoops())));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    m_originalFrame = (sprite && m_animation->getRestoreOriginalFrame()) ? sprite->getSpriteFrame() : nullptr;
    // No frame has index -1, so the first update always sets one, even on a second run that begins
    // with the frame shown last.
    m_currentFrame = -1;
}

// The frame goes back before the base class stops, while m_target is still the sprite. The saved
// reference is dropped so it cannot be restored twice.
void Animate::stop() {
    if (m_originalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setSpriteFrame(m_originalFrame.get());
    }
    m_originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const std::vector<Animation::Frame>& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) return;
    const double loopLength = double(m_animation->getDuration());
    const unsigned loops = std::max(1u, m_animation->getLoops());
    // The last frame is the answer at t = 1 and for an animation of zero length, which also keeps
    // the division below from dividing by zero.
    size_t index = frames.size() - 1;
    if (loopLength > 0 && t < 1.f) {
        // the elapsed time when driven directly, t otherwise (inside a sequence)
        const double elapsed = double(t) * loopLength * loops + kBoundaryEpsilon;
        // With four 0.1 s frames and 2 loops, t = 0.625 gives elapsed 0.5, loop 1 and inLoop 0.1,
        // so frame 1 shows. Just before the end the epsilon can lift loop to the loop count; the
        // last frame then stays instead of wrapping to frame 0.
        const double loop = std::floor(elapsed / loopLength);
        if (loop < loops) {
            const double inLoop = elapsed - loop * loopLength;
            const double perUnit = m_animation->getDelayPerUnit();
            double start = 0;
            index = 0;
            for (size_t i = 0; i < frames.size(); ++i) {
                if (start > inLoop) break;
                index = i;
                start += frames[i].delayUnits * perUnit;
            }
        }
    }
    if (int(index) != m_currentFrame) {
        m_currentFrame = int(index);
        sprite->setSpriteFrame(frames[index].spriteFrame.get());
    }
}

// The animation is copied too, so changing the clone's delays or loops leaves this one alone.
Animate* Animate::clone() const { return create(m_animation->clone()); }

Animate* Animate::reverse() const {
    Animation* out = Animation::create();
    const auto& src = m_animation->getFrames();
    for (auto it = src.rbegin(); it != src.rend(); ++it) out->addSpriteFrame(it->spriteFrame.get(), it->delayUnits);
    out->setDelayPerUnit(m_animation->getDelayPerUnit());
    out->setLoops(m_animation->getLoops());
    out->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(out);
}

}  // namespace engine
