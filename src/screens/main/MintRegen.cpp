#include "screens/main/MintRegen.h"

#include <algorithm>

int MintRegen::grantFrom(int64_t due, int64_t now, int room) {
    int64_t earned = 1 + (now - due) / kInterval;
    const int granted = static_cast<int>(std::min<int64_t>(earned, std::max(room, 0)));
    if (granted >= room) {
        begin = end = now;  // full: the timer rests until a mint is spent
    } else {
        begin = now;
        end = due + static_cast<int64_t>(granted) * kInterval;  // the part of an interval already run is kept
    }
    return granted;
}

int MintRegen::catchUp(int64_t now, int mint) {
    if (mint >= kCap) return 0;
    const int room = kCap - mint;
    if (begin == 0 && end == 0) {
        begin = now;
        end = now + kInterval;
        return 0;
    }
    if (isStopped()) {
        // stopped at `begin` (full then); the mints count from that moment.
        // A clock set back before it earns nothing.
        if (now < begin) {
            begin = now;
            end = now + kInterval;
            return 0;
        }
        if (now - begin < kInterval) {
            end = begin + kInterval;
            begin = now;
            return 0;
        }
        return grantFrom(begin + kInterval, now, room);
    }
    if (end <= now) return grantFrom(end, now, room);
    begin = now;
    // a clock set back never makes the wait longer than one interval
    end = std::min(end, now + kInterval);
    return 0;
}

int MintRegen::tick(int64_t now, int mint) {
    if (mint >= kCap) {
        begin = end = now;
        return 0;
    }
    if (isStopped()) {
        begin = now;
        end = now + kInterval;
        return 0;
    }
    if (now >= end) return grantFrom(end, now, kCap - mint);
    begin = now;
    end = std::min(end, now + kInterval);
    return 0;
}
