// Empties the battle's three pools and their release lists, so a test starts
// and ends with no pooled object of another test.
#pragma once

#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"

namespace battletest {

inline void clearBattlePools() {
    MonsterPool::getInstance()->removeAllObjects();
    MonsterPool::getInstance()->clearReleaseList();
    BulletPool::getInstance()->removeAllObjects();
    BulletPool::getInstance()->clearReleaseList();
    BonusPool::getInstance()->removeAllObjects();
}

}  // namespace battletest
