#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {
namespace {
// fixed frame times summed in floating point land a hair short of a round
// duration; an action within this margin of its end is done
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Action::~Action() = default;

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() { m_target = nullptr; }

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.f, duration);
    m_elapsed = 0;
    m_started = false;
    return true;
}

bool ActionInterval::isDone() const { return m_started && m_elapsed + kTimeEpsilon >= m_duration; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_started = true;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    float t = 1.f;
    if (m_duration > 0 && m_elapsed + kTimeEpsilon < m_duration)
        t = static_cast<float>(std::clamp(m_elapsed / m_duration, 0.0, 1.0));
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    m_done = true;
    update(1.f);
}

}  // namespace engine
