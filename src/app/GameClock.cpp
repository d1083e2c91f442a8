#include "app/GameClock.h"

#include <atomic>
#include <ctime>

namespace GameClock {
namespace {
std::atomic<int64_t> g_fixed{-1};
// set and used on the game's thread only
ReadingHook g_hook;
}  // namespace

int64_t nowSeconds() {
    int64_t fixed = g_fixed.load();
    const int64_t reading = fixed >= 0 ? fixed : static_cast<int64_t>(std::time(nullptr));
    return g_hook ? g_hook(reading) : reading;
}

void setReadingHook(ReadingHook hook) { g_hook = std::move(hook); }

void setNowForTesting(int64_t seconds) { g_fixed.store(seconds < 0 ? -1 : seconds); }

}  // namespace GameClock
