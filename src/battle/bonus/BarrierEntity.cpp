/*
 * Sets up the base entity first, then records the barrier's type.
 */
#include "battle/bonus/BarrierEntity.h"

bool BarrierEntity::init(const BarrierInfo& info) {
    if (!Entity::init()) return false;
    setBarrierType(info.type);
    return true;
}
