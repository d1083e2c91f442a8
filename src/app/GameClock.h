// The calendar clock of the meta-game (daily login, sign-in, stamina timer):
// seconds since the Unix epoch. Tests set a fixed time. Battle logic never
// reads it; the battle runs on the engine clock.
#pragma once

#include <cstdint>
#include <functional>

namespace GameClock {

int64_t nowSeconds();
// Freezes the clock at `seconds` (tests); a negative value returns to the
// system clock.
void setNowForTesting(int64_t seconds);

// Sees every reading and may answer another one: a recorder keeps the
// readings, a replay answers the kept ones. An empty function stops it.
using ReadingHook = std::function<int64_t(int64_t reading)>;
void setReadingHook(ReadingHook hook);

}  // namespace GameClock
