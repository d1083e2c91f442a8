#include "app/GameClock.h"

#include <atomic>
#include <ctime>

namespace GameClock {
namespace {
std::atomic<int64_t> g_fixed{-1};
}

int64_t nowSeconds() {
    int64_t fixed = g_fixed.load();
    return fixed >= 0 ? fixed : static_cast<int64_t>(std::time(nullptr));
}

void setNowForTesting(int64_t seconds) { g_fixed.store(seconds < 0 ? -1 : seconds); }

}  // namespace GameClock
