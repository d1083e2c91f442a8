#include "battle/BattleWorld.h"

#include "engine/scene/Director.h"

const BattleWorld::EntityList& BattleWorld::noEntities() {
    // never destroyed: it stays empty and may be asked for at exit
    static const EntityList* none = new EntityList();
    return *none;
}

// the engine's shared engine: seeded once, so a seeded run repeats
std::mt19937& BattleWorld::getRandomEngine() { return engine::Director::getInstance()->getRandomEngine(); }
