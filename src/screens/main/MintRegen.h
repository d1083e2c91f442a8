// The mint (stamina) regeneration timer: one mint every 720 s while fewer
// than five are held, counted on the wall clock, so time spent with the game
// closed counts too. The timer is a pair of times in seconds since the
// epoch: begin (the time last looked at) and end (when the next mint is
// due); begin equal to end means stopped.
//
// Pure arithmetic: the resource bar feeds it the clock and the mint count
// and applies what it answers.
#pragma once

#include <cstdint>

struct MintRegen {
    static constexpr int kInterval = 720;
    static constexpr int kCap = 5;

    int64_t begin = 0;
    int64_t end = 0;

    bool isStopped() const { return begin == end; }
    // Seconds until the next mint; 0 when stopped.
    int64_t remaining() const { return isStopped() ? 0 : end - begin; }

    // Catch-up when a resource bar is built: the mints earned since the
    // stored timer last ran (never negative, never past the cap), and the
    // timer set to go on from there. A never-started timer (0, 0) starts.
    int catchUp(int64_t now, int mint);
    // Once a second: starts a stopped timer when below the cap, stops it at
    // the cap, and answers the mints that fell due (usually 0 or 1; more
    // after the frame loop was stopped for a while).
    int tick(int64_t now, int mint);

private:
    // Mints due at `due` and every interval after it up to now, at most
    // `room`; the timer goes on towards the next one, or stops when full.
    int grantFrom(int64_t due, int64_t now, int room);
};
