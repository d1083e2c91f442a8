#include "services/GameThread.h"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace {

struct State {
    std::mutex mutex;
    std::thread::id gameThread;
    std::vector<std::function<void()>> kept;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void GameThread::attach() {
    State& s = state();
    std::vector<std::function<void()>> kept;
    engine::Director* director = engine::Director::getInstance();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.gameThread = std::this_thread::get_id();
        kept.swap(s.kept);
        // handed over under the lock: work posted meanwhile finds the director
        // and queues behind these
        for (auto& fn : kept) director->runOnMainThread(std::move(fn));
    }
}

bool GameThread::isCurrent() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.gameThread == std::this_thread::get_id();
}

void GameThread::post(std::function<void()> fn) {
    if (!fn) return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // a director is made and destroyed on the game thread only; one that
    // exists now stays until that thread is done with the frame loop
    engine::Director* director = engine::Director::getInstanceIfExists();
    if (director && s.gameThread != std::thread::id()) {
        director->runOnMainThread(std::move(fn));
        return;
    }
    if (s.kept.empty()) engine::log("GameThread: the game has not started; work kept until it does");
    s.kept.push_back(std::move(fn));
}

size_t GameThread::pendingCount() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.kept.size();
}

void GameThread::reset() {
    State& s = state();
    std::vector<std::function<void()>> dropped;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.gameThread = std::thread::id();
    dropped.swap(s.kept);
}
