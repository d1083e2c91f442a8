// Bonuses: one stock for every key, made ten at a time. Picked-up bonuses are
// not given back.
#pragma once

#include "battle/bonus/BonusEntity.h"
#include "battle/bonus/BonusInfo.h"
#include "battle/entity/GameObjPool.h"

class BonusPool : public GameObjPool<BonusPool, BonusEntity, BonusInfo> {
protected:
    friend class GameObjPool<BonusPool, BonusEntity, BonusInfo>;
    BonusPool() = default;
    BonusEntity* createObject(const BonusInfo& info) override { return BonusEntity::create(info); }
};
