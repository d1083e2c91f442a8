/*
 * Animates a ProgressTimer's percentage by linear interpolation between two values. One action
 * reads its start from the target when it begins, the other is given both ends.
 */
#include "engine/render/ProgressActions.h"

#include "engine/render/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) { return createAutoreleased<ProgressTo>(duration, percent); }

bool ProgressTo::init(float duration, float percent) {
    m_to = percent;
    return initWithDuration(duration);
}

// Reads the start value anew on each start, so a reused action continues from the timer's current
// percentage.
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    m_from = timer ? timer->getPercentage() : 0.f;
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) timer->setPercentage(m_from + (m_to - m_from) * t);
}

// Leaves m_from out, as the copy reads its own when started.
ProgressTo* ProgressTo::clone() const { return create(m_duration, m_to); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercent, toPercent);
}

bool ProgressFromTo::init(float duration, float fromPercent, float toPercent) {
    m_from = fromPercent;
    m_to = toPercent;
    return initWithDuration(duration);
}

// From 20 to 80, t = 0.5 sets 50.
void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) timer->setPercentage(m_from + (m_to - m_from) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(m_duration, m_from, m_to); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(m_duration, m_to, m_from); }

}  // namespace engine
