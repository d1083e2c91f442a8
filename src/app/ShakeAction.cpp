#include "app/ShakeAction.h"

#include <cstdlib>

#include "engine/scene/Node.h"

namespace {

// uniform in [0, 1): the desktop runner seeds this generator with --seed, so a
// seeded run shakes the same way every time
float nextUnit() { return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0); }

}  // namespace

ShakeAction* ShakeAction::create(float duration, float strength) {
    return createWithStrength(duration, strength, strength);
}

ShakeAction* ShakeAction::createWithStrength(float duration, float strengthX, float strengthY) {
    return engine::createAutoreleased<ShakeAction>(duration, strengthX, strengthY);
}

ShakeAction* ShakeAction::runOn(engine::Node* node, float duration, float strengthX, float strengthY) {
    if (!node) return nullptr;
    node->stopActionByTag(kTag);
    ShakeAction* shake = createWithStrength(duration, strengthX, strengthY);
    if (!shake) return nullptr;
    shake->setTag(kTag);
    node->runAction(shake);
    return shake;
}

bool ShakeAction::initWithDuration(float duration, float strengthX, float strengthY) {
    m_strengthX = strengthX;
    m_strengthY = strengthY;
    return ActionInterval::initWithDuration(duration);
}

void ShakeAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    m_initialX = target->getPositionX();
    m_initialY = target->getPositionY();
}

void ShakeAction::update(float t) {
    if (!m_target) return;
    // both numbers are drawn on every step, even for a still axis, so the
    // sequence of draws does not depend on the strengths
    const float r1 = nextUnit();
    const float r2 = nextUnit();
    const float dx = (r1 * 2 * m_strengthX - m_strengthX) * t;
    const float dy = (r2 * 2 * m_strengthY - m_strengthY) * t;
    m_target->setPosition(m_initialX + dx, m_initialY + dy);
}

void ShakeAction::stop() {
    if (m_target) m_target->setPosition(m_initialX, m_initialY);
    ActionInterval::stop();
}

ShakeAction* ShakeAction::clone() const { return createWithStrength(m_duration, m_strengthX, m_strengthY); }

ShakeAction* ShakeAction::reverse() const { return nullptr; }
