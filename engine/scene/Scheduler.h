// Per-frame updates and interval callbacks, keyed by target.
//
// Callbacks may schedule, unschedule, pause or resume anything, their own
// entry included, while the scheduler runs: entries added during an update
// start with the next frame, removed ones are skipped at once.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // repeat count meaning "until unscheduled"
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    // the action manager and other engine systems update before any node
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One per-frame update per target; lower priority runs first, ties in the
    // order they were scheduled. Scheduling again replaces the callback.
    void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // Calls `callback` after `delay` seconds (or after the first interval when
    // delay is 0), then every `interval` seconds, `repeat` + 1 times in all
    // (kRepeatForever: until unscheduled). Interval 0 means every frame. The
    // argument is the time the callback stands for: the interval, or the frame
    // time for every-frame callbacks. Scheduling an existing key replaces it.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;
    void unscheduleAllForTarget(void* target);
    // Everything but system-priority updates.
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // Runs the main-thread queue, the updates in priority order, then the
    // interval callbacks.
    void update(float dt);

    // Thread-safe: `fn` runs on the main thread at the start of the next
    // update.
    void runOnMainThread(std::function<void()> fn);
    size_t pendingMainThreadFunctions() const;
    // Runs the functions handed over so far, and nothing else (the frame
    // loop in the background).
    void runMainThreadFunctions();

private:
    struct UpdateEntry {
        void* target;
        int priority;
        Callback callback;
        bool dead = false;
    };
    struct Timer {
        void* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;
        float delay;
        double elapsed = 0;
        unsigned timesExecuted = 0;
        bool delayPending = false;
        bool dead = false;
    };
    struct TargetState {
        bool paused = false;
        int users = 0;  // live update entries + timers
    };

    TargetState& stateFor(void* target, bool paused);
    void dropUser(void* target);
    bool isPaused(void* target) const;
    void compact();
    void runTimerAt(size_t index, float dt);
    bool fireTimer(size_t index, float argument);

    std::vector<UpdateEntry> m_updates;  // sorted by priority, stable
    std::vector<Timer> m_timers;         // in scheduling order
    std::unordered_map<void*, TargetState> m_targets;
    // how many of m_targets are paused
    int m_pausedTargets = 0;
    int m_updateDepth = 0;
    bool m_needsCompact = false;
    float m_timeScale = 1.f;

    mutable std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_mainThreadQueue;
};

}  // namespace engine
