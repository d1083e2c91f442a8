// Ease curves: an action that runs another interval action with its progress
// bent by a curve. Every ease maps 0 to 0 and 1 to 1; the elastic and back
// curves overshoot in between. The reverse of an ease is the reversed inner
// action with the mirrored curve (in <-> out), so the reverse retraces the
// same path backwards; the rate curves instead keep their kind and invert
// the rate.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

// The curves themselves, progress in, bent progress out.
namespace ease {
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
}  // namespace ease

class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return m_inner.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    // The curve of this ease.
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* action);

    RefPtr<ActionInterval> m_inner;
};

#define ENGINE_DECLARE_EASE(Name)                    \
    class Name : public ActionEase {                 \
    public:                                          \
        static Name* create(ActionInterval* action); \
        bool init(ActionInterval* action);           \
        float ease(float t) const override;          \
        Name* clone() const override;                \
        ActionEase* reverse() const override;        \
    };

ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceInOut)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
#undef ENGINE_DECLARE_EASE

// Curves with a rate: progress to the power of the rate.
#define ENGINE_DECLARE_RATE_EASE(Name)                           \
    class Name : public ActionEase {                             \
    public:                                                      \
        static Name* create(ActionInterval* action, float rate); \
        bool init(ActionInterval* action, float rate);           \
        float getRate() const { return m_rate; }                 \
        float ease(float t) const override;                      \
        Name* clone() const override;                            \
        ActionEase* reverse() const override;                    \
                                                                 \
    private:                                                     \
        float m_rate = 2;                                        \
    };

ENGINE_DECLARE_RATE_EASE(EaseIn)
ENGINE_DECLARE_RATE_EASE(EaseOut)
ENGINE_DECLARE_RATE_EASE(EaseInOut)
#undef ENGINE_DECLARE_RATE_EASE

// Springy curves; a shorter period wobbles faster.
#define ENGINE_DECLARE_ELASTIC_EASE(Name)                                   \
    class Name : public ActionEase {                                        \
    public:                                                                 \
        static Name* create(ActionInterval* action, float period = 0.3f);   \
        bool init(ActionInterval* action, float period);                    \
        float getPeriod() const { return m_period; }                        \
        float ease(float t) const override;                                 \
        Name* clone() const override;                                       \
        ActionEase* reverse() const override;                               \
                                                                            \
    private:                                                                \
        float m_period = 0.3f;                                              \
    };

ENGINE_DECLARE_ELASTIC_EASE(EaseElasticIn)
ENGINE_DECLARE_ELASTIC_EASE(EaseElasticOut)
ENGINE_DECLARE_ELASTIC_EASE(EaseElasticInOut)
#undef ENGINE_DECLARE_ELASTIC_EASE

}  // namespace engine
