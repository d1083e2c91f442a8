/*
 * Actions that play other actions: in a row, side by side, a number of times, endlessly or at
 * another rate. Sequence, Spawn and Repeat turn both step() and update() into a position on their
 * own time line and hand it to advanceTo(), which begins, drives and finishes the parts. step()
 * gives seconds and stops at the duration; update() gives progress, which an outer ease may push
 * outside 0 to 1. RepeatForever and Speed forward step() to one inner action. Since a part's
 * callback may stop the whole composite, the target and running flag are checked again after
 * driving it.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
// the same margin as the interval actions' own: a part within it of its end
// is finished
constexpr double kTimeEpsilon = 1e-6;

using detail::ActionPart;

// Reads the duration once, so later changes to the action's length don't move the time line. A
// negative length counts as 0, which keeps start times from running backwards.
ActionPart makePart(FiniteTimeAction* action, double start) {
    ActionPart p;
    p.action = action;
    p.start = start;
    p.duration = std::max(0.f, action->getDuration());
    p.interval = dynamic_cast<ActionInterval*>(action) != nullptr;
    return p;
}

// Brings a started part to `local` seconds since it started: by time, which
// keeps the part's own clock exact, or by progress, which may run outside
// the part's span when an ease overshoots.
void drive(ActionPart& p, double local, bool byProgress) {
    // By time, the part gets the difference to its own clock: at 0.5 s with local 0.75 it steps
    // 0.25. By progress, its clock is left alone: local 2.2 in a 2 s part becomes update(1.1). An
    // instant has no position, so it is stepped once and then left.
    if (p.interval) {
        auto* a = static_cast<ActionInterval*>(p.action.get());
        if (byProgress)
            a->update(p.duration > 0 ? static_cast<float>(local / p.duration) : 1.f);
        else
            a->step(static_cast<float>(std::max(local, 0.0) - a->getElapsed()));
    } else if (!p.action->isDone()) {
        p.action->step(0);
    }
}

void begin(ActionPart& p, Node* target) {
    // Set before the call, so a composite stopped from inside startWithTarget() also stops this
    // part.
    p.running = true;
    p.action->startWithTarget(target);
}

void finish(ActionPart& p) {
    // The flags change before stop() runs; if that call stops the composite, the part is no longer
    // running and isn't stopped twice.
    p.running = false;
    p.finished = true;
    p.action->stop();
}

// Drops null entries; a null that is not just the list's end is a mistake.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    std::vector<FiniteTimeAction*> out;
    bool sawNull = false;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            sawNull = true;
            continue;
        }
        // Reported when a real action follows the gap, so {a, b, null} stays silent while {a,
        // null, b} logs once.
        if (sawNull) log("%s: null action in the list skipped", who);
        sawNull = false;
        out.push_back(a);
    }
    return out;
}

std::vector<FiniteTimeAction*> clonesOf(const std::vector<ActionPart>& parts) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(parts.size());
    // Parts carry their own clock and target, so a copy needs its own actions rather than shared
    // ones.
    for (const auto& p : parts) out.push_back(p.action->clone());
    return out;
}

}  // namespace

// --- Sequence -----------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    m_parts.clear();
    double start = 0;
    for (FiniteTimeAction* a : withoutNulls(actions, "Sequence")) {
        // Each part starts where the one before ends: lengths 1, 0 and 2 give starts 0, 1 and 1,
        // and a total of 3.
        m_parts.push_back(makePart(a, start));
        start += m_parts.back().duration;
    }
    // Index of the last part that takes time. With none it stays at the size, which the current
    // index doesn't reach inside the advanceTo() loop.
    m_lastTimed = m_parts.size();
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i].duration > 0) m_lastTimed = i;
    return initWithDuration(static_cast<float>(start));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    // Only the flags are reset here. A part is started when its turn comes, so it meets the target
    // as the earlier parts left it.
    for (auto& p : m_parts) p.running = p.finished = false;
}

void Sequence::stop() {
    // Parts run one after another, so the current one is the only one that can need stopping.
    if (m_current < m_parts.size() && m_parts[m_current].running) {
        m_parts[m_current].running = false;
        m_parts[m_current].action->stop();
    }
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    m_elapsed += dt;
    // Clamped so that a long last frame lands on the end instead of past it.
    advanceTo(std::min(m_elapsed, double(m_duration)), false, false);
}

// an overshooting curve can pass 1 on the way: only the exact end finishes
void Sequence::update(float t) { advanceTo(double(t) * m_duration, true, t == 1.f); }

void Sequence::advanceTo(double time, bool byProgress, bool atEnd) {
    // One call may cross several parts. With lengths 1 and 2 and a time of 1.5, the first is
    // driven to 1 and finished, then the second starts and is driven to 0.5.
    while (m_target && m_current < m_parts.size()) {
        ActionPart& p = m_parts[m_current];
        if (!p.running) begin(p, m_target);
        double local = time - p.start;
        // an instant is due as soon as its turn comes
        bool due = !p.interval || local + kTimeEpsilon >= p.duration;
        // Progress may go past 1 and come back, as in 0.9, 1.05, 1. Finishing the last timed part
        // at 1.05 would freeze it there, so it stays open until exactly 1; instants behind it wait
        // as well.
        if (byProgress && !atEnd && m_current == m_lastTimed) due = false;
        if (!due) {
            drive(p, byProgress ? local : std::max(local, 0.0), byProgress);
            return;
        }
        drive(p, p.duration, byProgress);
        // the part may have stopped us (and with us itself) or removed the target
        if (!m_target || !p.running) return;
        finish(p);
        ++m_current;
    }
}

Sequence* Sequence::clone() const { return create(clonesOf(m_parts)); }

Sequence* Sequence::reverse() const {
    // Both the order and the parts are turned round: A then B becomes B reversed, then A reversed.
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
        if (!r) {
            log("Sequence: a part has no reverse; the sequence has none either");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Spawn --------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    m_parts.clear();
    double longest = 0;
    for (FiniteTimeAction* a : withoutNulls(actions, "Spawn")) {
        m_parts.push_back(makePart(a, 0));
        // The parts share a start at 0, so the longest one sets the length.
        longest = std::max(longest, m_parts.back().duration);
    }
    return initWithDuration(static_cast<float>(longest));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& p : m_parts) p.running = p.finished = false;
}

void Spawn::stop() {
    for (auto& p : m_parts) {
        if (!p.running) continue;
        p.running = false;
        p.action->stop();
    }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    m_elapsed += dt;
    advanceTo(std::min(m_elapsed, double(m_duration)), false, false);
}

void Spawn::update(float t) { advanceTo(double(t) * m_duration, true, t == 1.f); }

void Spawn::advanceTo(double time, bool byProgress, bool atEnd) {
    for (auto& p : m_parts) {
        if (!m_target) return;
        // Shorter parts end before the spawn does; without this check they would be started again
        // on the next call.
        if (p.finished) continue;
        if (!p.running) begin(p, m_target);
        bool due = !p.interval || time + kTimeEpsilon >= p.duration;
        // the longest parts follow an overshooting curve
        if (byProgress && !atEnd && p.interval && p.duration + kTimeEpsilon >= m_duration) due = false;
        if (!due) {
            drive(p, byProgress ? time : std::max(time, 0.0), byProgress);
            continue;
        }
        drive(p, p.duration, byProgress);
        if (!m_target || !p.running) return;
        finish(p);
    }
}

Spawn* Spawn::clone() const { return create(clonesOf(m_parts)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& p : m_parts) {
        FiniteTimeAction* r = p.action->reverse();
        if (!r) {
            log("Spawn: a part has no reverse; the spawn has none either");
            return nullptr;
        }
        // a shorter part played backwards must end with the spawn
        double wait = double(m_duration) - p.duration;
        // With lengths 1 and 3, the short part runs from 0 to 1 forwards, so backwards it has to
        // fill 2 to 3: a delay of 2 goes in front.
        if (wait > kTimeEpsilon) r = Sequence::create(DelayTime::create(float(wait)), r);
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Repeat -------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: null action");
        return nullptr;
    }
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    m_part = makePart(action, 0);
    m_times = times;
    // Zero times gives a duration of 0, and advanceTo() then doesn't start the part at all.
    return initWithDuration(static_cast<float>(m_part.duration * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_loop = 0;
    m_part.running = m_part.finished = false;
}

void Repeat::stop() {
    if (m_part.running) {
        m_part.running = false;
        m_part.action->stop();
    }
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    m_elapsed += dt;
    advanceTo(std::min(m_elapsed, double(m_duration)), false, false);
}

void Repeat::update(float t) { advanceTo(double(t) * m_duration, true, t == 1.f); }

void Repeat::advanceTo(double time, bool byProgress, bool atEnd) {
    const double d = m_part.duration;
    // A long frame can finish several loops. With d = 0.5 and a time of 1.2, loops 0 and 1 are
    // completed and loop 2 is driven to 0.2. A part that takes no time plays its loops in a single
    // call.
    while (m_target && m_loop < m_times) {
        if (!m_part.running) begin(m_part, m_target);
        // measured from the loop's start on the whole time line: no drift
        double local = time - double(m_loop) * d;
        bool due = !m_part.interval || local + kTimeEpsilon >= d;
        // As in a sequence, the final loop stays open for an overshooting curve until progress is
        // exactly 1. Earlier loops end on time.
        if (byProgress && !atEnd && m_loop + 1 == m_times && d > 0) due = false;
        if (!due) {
            drive(m_part, byProgress ? local : std::max(local, 0.0), byProgress);
            return;
        }
        drive(m_part, d, byProgress);
        if (!m_target || !m_part.running) return;
        finish(m_part);
        ++m_loop;
    }
}

Repeat* Repeat::clone() const { return create(m_part.action->clone(), m_times); }

Repeat* Repeat::reverse() const {
    // The loops are alike, so reversing the part is enough and the count carries over.
    FiniteTimeAction* r = m_part.action->reverse();
    return r ? create(r, m_times) : nullptr;
}

// --- RepeatForever ------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: null action");
        return nullptr;
    }
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    m_inner = action;
    // There is no total length to give, so the base is set up with 0 and step() works from the
    // inner action's duration.
    return initWithDuration(0);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_loops = 0;
    m_innerRunning = false;
}

void RepeatForever::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!m_target) return;
    m_elapsed += dt;
    const double d = std::max(0.f, m_inner->getDuration());
    // A length within the margin counts as no time: such an action plays one loop per step.
    const bool instant = d <= kTimeEpsilon;
    while (m_target) {
        if (!m_innerRunning) {
            m_innerRunning = true;
            m_inner->startWithTarget(m_target);
        }
        // Taken from the total time rather than summed per loop, so the leftover of a frame
        // carries over: with d = 0.5, two loops done and 1.2 elapsed, the third stands at 0.2.
        double local = m_elapsed - double(m_loops) * d;
        if (!instant && local + kTimeEpsilon < d) {
            m_inner->step(static_cast<float>(std::max(local, 0.0) - m_inner->getElapsed()));
            return;
        }
        // Steps by just what is missing to the loop's end, so the inner action reaches its final
        // state before it is stopped and restarted.
        m_inner->step(static_cast<float>(d - m_inner->getElapsed()));
        // The step may have stopped this action, which has then stopped the inner one already.
        if (!m_target || !m_innerRunning) return;
        m_innerRunning = false;
        m_inner->stop();
        ++m_loops;
        // a loop that takes no time would never let the frame end
        if (instant) return;
    }
}

RepeatForever* RepeatForever::clone() const { return create(m_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r) : nullptr;
}

// --- Speed --------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        log("Speed: null action");
        return nullptr;
    }
    return createAutoreleased<Speed>(action, speed);
}

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) return false;
    m_inner = action;
    m_speed = speed;
    return true;
}

// The end is judged on the inner action's clock, which runs on scaled time: at speed 2, a 1 s
// action is done after 0.5 s.
bool Speed::isDone() const { return m_inner->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    m_inner->stop();
    Action::stop();
}

// Scales the frame time and keeps no clock here, so a dt of 0.1 at speed 2 moves the inner action
// by 0.2.
void Speed::step(float dt) { m_inner->step(dt * m_speed); }

Speed* Speed::clone() const { return create(m_inner->clone(), m_speed); }

Speed* Speed::reverse() const {
    ActionInterval* r = m_inner->reverse();
    // The speed is kept as it is; the change of direction comes from the reversed inner action.
    return r ? create(r, m_speed) : nullptr;
}

}  // namespace engine
