/*
 * Drives a loading bar's percent as an interval action: the start value is read when the action
 * starts, and each update blends from it to the target.
 */
#include "app/LoadingBarProgressTo.h"

#include "engine/base/Log.h"
#include "engine/ui/LoadingBar.h"

LoadingBarProgressTo* LoadingBarProgressTo::create(float duration, float percent) {
    return engine::createAutoreleased<LoadingBarProgressTo>(duration, percent);
}

bool LoadingBarProgressTo::initWithDuration(float duration, float percent) {
    m_to = percent;
    return ActionInterval::initWithDuration(duration);
}

void LoadingBarProgressTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // a fill started while another runs picks the bar up where it stands
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(target))
        m_from = bar->getPercent();
    else
        engine::log("LoadingBarProgressTo: the target is not a loading bar");
}

void LoadingBarProgressTo::update(float t) {
    // Linear blend: from 20 to 80, t = 0.5 sets 50 and t = 1 sets 80.
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(m_target)) bar->setPercent(m_from + (m_to - m_from) * t);
}

// The start percent is not passed on; the copy reads its own when it starts.
LoadingBarProgressTo* LoadingBarProgressTo::clone() const { return create(m_duration, m_to); }

LoadingBarProgressTo* LoadingBarProgressTo::reverse() const { return nullptr; }
