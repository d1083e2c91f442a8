/*
 * Runs queued functions, per-frame updates and interval timers from a single update call, in that
 * order. Entries sit in two vectors and are found by target, timers by target and key; a map holds
 * each target's pause flag and a count of its live entries. Unscheduling only marks an entry dead,
 * so indices stay valid while callbacks run, and compact erases the dead ones once the outermost
 * update has finished. A mutex guards the queue of functions alone; entries and pause states have
 * no lock.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Fixed frame times summed over many frames land a hair short of round
// intervals; a timer due within this margin fires on the frame it is due.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Finds or creates the target's state and counts one more live entry on it. The paused argument
// matters only for a new state: a target that already has entries keeps its current flag. Each
// call must be matched by one dropUser when the entry dies.
Scheduler::TargetState& Scheduler::stateFor(void* target, bool paused) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) {
        it = m_targets.emplace(target, TargetState{}).first;
        it->second.paused = paused;
        if (paused) ++m_pausedTargets;
    }
    ++it->second.users;
    return it->second;
}

void Scheduler::dropUser(void* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end() && --it->second.users <= 0) {
        // A state erased while paused must leave the count too, or isPaused would lose its
        // shortcut.
        if (it->second.paused) --m_pausedTargets;
        m_targets.erase(it);
    }
}

bool Scheduler::isPaused(void* target) const {
    // while nothing is paused (most frames) no entry needs its target looked up
    if (m_pausedTargets == 0) return false;
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    for (auto& e : m_updates) {
        if (!e.dead && e.target == target) {
            if (e.priority == priority) {
                e.callback = std::move(callback);
                return;
            }
            // A new priority means a new place in the order, so the old entry dies and a fresh one
            // is added below. If it was the target's only entry, its state goes with it and the
            // paused argument decides anew.
            e.dead = true;
            m_needsCompact = true;
            dropUser(target);
            break;
        }
    }
    stateFor(target, paused);
    UpdateEntry entry{target, priority, std::move(callback), false};
    if (m_updateDepth > 0) {
        // keep iteration indices stable: append now, order at the next compact
        m_updates.push_back(std::move(entry));
        m_needsCompact = true;
        return;
    }
    // Upper bound places the entry behind its equals: adding priority 0 to 0, 0, 5 inserts at
    // index 2. Dead entries keep their priority, so the search still sees a sorted vector.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                [](int p, const UpdateEntry& e) { return p < e.priority; });
    m_updates.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& e : m_updates) {
        if (!e.dead && e.target == target) {
            e.dead = true;
            m_needsCompact = true;
            dropUser(target);
            return;
        }
    }
}

bool Scheduler::isUpdateScheduled(void* target) const {
    for (const auto& e : m_updates)
        if (!e.dead && e.target == target) return true;
    return false;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    for (auto& t : m_timers) {
        if (!t.dead && t.target == target && t.key == key) {
            // rescheduling keeps the timer's place but restarts its clock
            t.callback = std::move(callback);
            t.interval = std::max(0.f, interval);
            t.repeat = repeat;
            t.delay = std::max(0.f, delay);
            t.elapsed = 0;
            t.timesExecuted = 0;
            t.delayPending = t.delay > 0;
            return;
        }
    }
    stateFor(target, paused);
    Timer t{target, key, std::move(callback), std::max(0.f, interval), repeat, std::max(0.f, delay), 0.0, 0u, false, false};
    t.delayPending = t.delay > 0;
    m_timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : m_timers) {
        if (!t.dead && t.target == target && t.key == key) {
            t.dead = true;
            m_needsCompact = true;
            dropUser(target);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    for (const auto& t : m_timers)
        if (!t.dead && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : m_timers) {
        if (!t.dead && t.target == target) {
            t.dead = true;
            m_needsCompact = true;
            dropUser(target);
        }
    }
    unscheduleUpdate(target);
}

// Marks entries without erasing them, so a callback may call this in the middle of an update.
void Scheduler::unscheduleAll() {
    for (auto& t : m_timers) {
        if (!t.dead) {
            t.dead = true;
            dropUser(t.target);
        }
    }
    for (auto& e : m_updates) {
        if (!e.dead && e.priority != kPrioritySystem) {
            e.dead = true;
            dropUser(e.target);
        }
    }
    m_needsCompact = true;
}

// Does nothing for a target without live entries, as there is no state to hold the flag.
void Scheduler::pauseTarget(void* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end() || it->second.paused) return;
    it->second.paused = true;
    ++m_pausedTargets;
}

void Scheduler::resumeTarget(void* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end() || !it->second.paused) return;
    it->second.paused = false;
    --m_pausedTargets;
}

bool Scheduler::isTargetPaused(void* target) const { return isPaused(target); }

void Scheduler::runOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_mainThreadQueue.push_back(std::move(fn));
}

size_t Scheduler::pendingMainThreadFunctions() const {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_mainThreadQueue.size();
}

bool Scheduler::fireTimer(size_t index, float argument) {
    // callbacks may append timers (reallocating the vector) or reschedule this
    // key (replacing its callback): call a copy, then look the timer up again
    Callback cb = m_timers[index].callback;
    // Counted before the call, so a callback that reschedules its own key resets the count to 0
    // and gets its full number of runs again.
    ++m_timers[index].timesExecuted;
    cb(argument);
    Timer& t = m_timers[index];
    if (t.dead) return false;
    // With repeat 2 the counts 1 and 2 pass and 3 ends the timer, giving three calls.
    if (t.repeat != kRepeatForever && t.timesExecuted > t.repeat) {
        t.dead = true;
        m_needsCompact = true;
        dropUser(t.target);
        return false;
    }
    return true;
}

void Scheduler::runTimerAt(size_t index, float dt) {
    Timer& t = m_timers[index];
    t.elapsed += dt;
    if (t.delayPending) {
        if (t.elapsed + kTimeEpsilon < t.delay) return;
        t.delayPending = false;
        // Time beyond the delay counts towards the first interval: delay 1, interval 0.5 and 1.6
        // elapsed leave 0.6, so the timer fires for the delay, then once more below, keeping 0.1.
        t.elapsed -= t.delay;
        const bool everyFrame = t.interval <= 0;
        if (!fireTimer(index, everyFrame ? dt : t.interval) || everyFrame) return;
    }
    // Indexed afresh because the callback fired above may have grown the vector and left t
    // dangling.
    if (m_timers[index].interval <= 0) {
        m_timers[index].elapsed = 0;
        fireTimer(index, dt);
        return;
    }
    // catch up: a long frame fires every interval it covers
    while (m_timers[index].elapsed + kTimeEpsilon >= m_timers[index].interval) {
        // Subtracting rather than zeroing keeps the remainder: interval 0.5 and 1.2 elapsed fire
        // twice and carry 0.2 over. A timer fired slightly early goes just below zero, so the
        // error doesn't build up.
        m_timers[index].elapsed -= m_timers[index].interval;
        if (!fireTimer(index, m_timers[index].interval)) return;
    }
}

void Scheduler::runMainThreadFunctions() {
    std::vector<std::function<void()>> queue;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Swapping lets the functions run without the lock, so they can call runOnMainThread
        // themselves; what they add waits for the next run.
        queue.swap(m_mainThreadQueue);
    }
    for (auto& fn : queue) fn();
}

void Scheduler::update(float dt) {
    runMainThreadFunctions();

    dt *= m_timeScale;
    ++m_updateDepth;

    // The count is taken before the loop, so updates appended by these callbacks wait for the next
    // frame.
    const size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount && i < m_updates.size(); ++i) {
        if (m_updates[i].dead || isPaused(m_updates[i].target)) continue;
        // A copy, since the callback may replace its own entry's function or make the vector
        // reallocate during the call.
        Callback cb = m_updates[i].callback;
        cb(dt);
    }

    // timers are indexed, not referenced: callbacks may append and reallocate
    const size_t timerCount = m_timers.size();
    for (size_t i = 0; i < timerCount && i < m_timers.size(); ++i) {
        if (m_timers[i].dead || isPaused(m_timers[i].target)) continue;
        runTimerAt(i, dt);
    }

    --m_updateDepth;
    // An update called from inside a callback leaves this to the outer one, whose loops still rely
    // on their indices.
    if (m_updateDepth == 0 && m_needsCompact) compact();
}

void Scheduler::compact() {
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), [](const UpdateEntry& e) { return e.dead; }),
                    m_updates.end());
    // Moves entries appended during the update to their priority; stability keeps equals in
    // scheduling order.
    std::stable_sort(m_updates.begin(), m_updates.end(),
                     [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const Timer& t) { return t.dead; }),
                   m_timers.end());
    m_needsCompact = false;
}

}  // namespace engine
