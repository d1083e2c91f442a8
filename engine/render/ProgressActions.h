// Actions that move a ProgressTimer's percentage over a duration. On any
// other target they do nothing.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;
    // none: the start is only known when it runs
    ProgressTo* reverse() const override { return nullptr; }

private:
    float m_to = 0, m_from = 0;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool init(float duration, float fromPercent, float toPercent);
    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

private:
    float m_from = 0, m_to = 0;
};

}  // namespace engine
