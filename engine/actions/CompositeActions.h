// Actions built from other actions: in a row, side by side, repeated, and
// run at another speed.
//
// Time is carried exactly: a part that ends inside a frame hands the rest of
// that frame to the next part (or the next loop), so a sequence of two 0.25 s
// moves at 1/60 s per frame is done after exactly 30 frames. Instant parts
// (CallFunc and friends) run exactly once when time reaches them, also at the
// start or the end and between parts that last no time. A part may stop the
// whole action or remove the target; the composite then does no more.
//
// A composite driven by progress instead of time (inside an ease) never goes
// back to a part it has finished; where the curve overshoots, its first and
// last timed parts run on past their ends (as a single action would).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

namespace detail {
// One part of a composite and where it sits on the composite's time line.
struct ActionPart {
    RefPtr<FiniteTimeAction> action;
    double start = 0;     // seconds into the composite
    double duration = 0;
    bool interval = false;  // an ActionInterval, driven by time; else stepped once
    bool running = false;   // started and not finished
    bool finished = false;
};
}  // namespace detail

// Runs its parts one after the other.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Sequence::create(a, b, c) — a trailing nullptr, if written, ends the list.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
        return create(std::vector<FiniteTimeAction*>{first, second});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Sequence* clone() const override;
    // The parts reversed, in reverse order; null if a part has no reverse.
    Sequence* reverse() const override;

    size_t getPartCount() const { return m_parts.size(); }

private:
    void advanceTo(double time, bool byProgress, bool atEnd);

    std::vector<detail::ActionPart> m_parts;
    size_t m_current = 0;
    size_t m_lastTimed = 0;  // the last part that lasts, or the part count
};

// Runs its parts at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
        return create(std::vector<FiniteTimeAction*>{first, second});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Spawn* clone() const override;
    // Every part reversed, each ending when the spawn ends; null if a part
    // has no reverse.
    Spawn* reverse() const override;

private:
    void advanceTo(double time, bool byProgress, bool atEnd);

    std::vector<detail::ActionPart> m_parts;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return m_part.action.get(); }
    unsigned getTimes() const { return m_times; }

private:
    void advanceTo(double time, bool byProgress, bool atEnd);

    detail::ActionPart m_part;
    unsigned m_times = 1;
    unsigned m_loop = 0;
};

// Runs an action again and again until stopped. An inner action that lasts
// no time runs once per frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Progress means nothing for an endless action.
    void update(float) override {}
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    uint64_t getLoopsDone() const { return m_loops; }

private:
    RefPtr<ActionInterval> m_inner;
    uint64_t m_loops = 0;
    bool m_innerRunning = false;
};

// Runs an action faster (speed > 1) or slower.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    bool init(ActionInterval* action, float speed);

    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    ActionInterval* getInnerAction() const { return m_inner.get(); }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    Speed* clone() const override;
    Speed* reverse() const override;

private:
    RefPtr<ActionInterval> m_inner;
    float m_speed = 1;
};

}  // namespace engine
