// Hands work from other threads (the host's, HTTP workers') to the game
// thread through the engine's run-on-main-thread queue.
//
// Work posted while the engine has no director yet (the host may call in
// before the game has started) is kept here and handed over when the game
// thread attaches (StoreData::init at start-up), in the order it came.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class GameThread {
public:
    // On the game thread: remembers it, and hands over the work kept so far.
    static void attach();
    // True on the thread that attached last.
    static bool isCurrent();

    // Thread-safe: `fn` runs on the game thread at the start of a later frame.
    static void post(std::function<void()> fn);

    // Runs `fn` on the game thread and waits up to `limit` for its result
    // (on the game thread itself: at once). Empty when the game thread did not
    // run it in time, so a host thread never waits for ever.
    template <class T>
    static std::optional<T> call(std::function<T()> fn, std::chrono::milliseconds limit) {
        if (isCurrent()) return fn();
        auto promise = std::make_shared<std::promise<T>>();
        std::future<T> result = promise->get_future();
        post([promise, fn = std::move(fn)] { promise->set_value(fn()); });
        if (result.wait_for(limit) != std::future_status::ready) return std::nullopt;
        return result.get();
    }

    // Functions kept for a director that does not exist yet (tests).
    static size_t pendingCount();
    // Forgets the game thread and drops the kept work (tests).
    static void reset();
};
