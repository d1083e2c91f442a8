// Fills a loading bar smoothly: from the percent the bar shows when the
// action starts to the target percent, linearly in progress. Run it on an
// engine::ui::LoadingBar; on any other node it does nothing.
#pragma once

#include "engine/actions/Action.h"

class LoadingBarProgressTo : public engine::ActionInterval {
public:
    // percent: 0-100 (the bar clamps what lies outside).
    static LoadingBarProgressTo* create(float duration, float percent);
    bool init(float duration, float percent) { return initWithDuration(duration, percent); }
    bool initWithDuration(float duration, float percent);

    float getTargetPercent() const { return m_to; }

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    // A fresh fill of the same duration to the same target.
    LoadingBarProgressTo* clone() const override;
    // The start is known only when it runs, so there is no reverse: null.
    LoadingBarProgressTo* reverse() const override;

protected:
    LoadingBarProgressTo() = default;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    float m_to = 0;
    float m_from = 0;
};
