// A random shake: the target jumps around its start position by up to the
// strength on each axis, the amplitude growing from nothing at the start to
// the full strength at the end. When the shake ends, or is stopped early, the
// target is back exactly where it started.
#pragma once

#include "engine/actions/Action.h"

class ShakeAction : public engine::ActionInterval {
public:
    // The same strength on both axes.
    static ShakeAction* create(float duration, float strength);
    // Strengths in points; 0 keeps that axis still.
    static ShakeAction* createWithStrength(float duration, float strengthX, float strengthY);
    // Shakes the node with one shake at a time: a shake still running there
    // is stopped first (back home), so shakes that overlap never walk the
    // node away from its place. Returns the new shake.
    static ShakeAction* runOn(engine::Node* node, float duration, float strengthX, float strengthY);
    static constexpr int kTag = 0x5348;
    bool init(float duration, float strengthX, float strengthY) {
        return initWithDuration(duration, strengthX, strengthY);
    }
    bool initWithDuration(float duration, float strengthX, float strengthY);

    float getStrengthX() const { return m_strengthX; }
    float getStrengthY() const { return m_strengthY; }

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    // A fresh shake of the same duration and strengths.
    ShakeAction* clone() const override;
    // A shake has no direction to reverse: null.
    ShakeAction* reverse() const override;

protected:
    ShakeAction() = default;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    float m_strengthX = 0;
    float m_strengthY = 0;
    float m_initialX = 0;
    float m_initialY = 0;
};
