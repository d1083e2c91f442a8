// What a finished (or paused) battle hands to the game-over layers.
#pragma once

#include <vector>

#include "data/GameRecords.h"

struct TollgateSettlement {
    enum SettlementType : int {
        SettlementNone = 0,
        SettlementWin = 1,
        SettlementLose = 2,
        SettlementPause = 4,
        SettlementQuitAlert = 5,
    };

    int tollgateIndex = 0;
    int starID = 0;
    int star = 1;  // 1 to 3, wins only
    SettlementType type = SettlementNone;
    int failReason = 0;  // losses only: 0 the cat died, 10 time out, 12 hostages
    std::vector<GameTaskAwardInfo> awards;  // wins only
    // wins only: what the cat picked up, one entry per item kind; the
    // player was credited with each when it was picked up, so the game-over
    // layers show these and do not pay them again
    std::vector<ItemChance> collected;
};
