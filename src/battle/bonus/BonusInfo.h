// What a dropped bonus gives and where it flies; the key of the bonus pool.
#pragma once

#include "data/GameRecords.h"
#include "engine/base/Types.h"

struct BonusInfo {
    GameItem type = 0;
    int num = 0;
    engine::Vec2 targetPos;  // the cat's position
};
