#include "battle/pets/GameCompanion.h"

GameCompanion* GameCompanion::create() { return engine::createAutoreleased<GameCompanion>(); }

bool GameCompanion::init() {
    if (!Entity::init()) return false;
    setMyType(ObjType::Pet);
    return true;
}
