/*
 * Casts the gaming scene at run time, so callers must handle null.
 */
#include "battle/entity/BattleLists.h"

#include "app/GameGlobal.h"
#include "battle/GamingScene.h"

BattleLists* BattleLists::current() {
    GamingScene* scene = GameGlobal::getInstance()->getGamingScene();
    return scene ? dynamic_cast<BattleLists*>(scene) : nullptr;
}
