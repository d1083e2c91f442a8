/*
 * Forwards bullet requests to the gaming scene, which is looked up in GameGlobal on each call
 * instead of being stored, so no pointer here can outlast a battle. Without a scene, additions are
 * dropped and searches find nothing.
 */
#include "battle/bullets/BulletBattle.h"

#include "app/GameGlobal.h"
#include "battle/GamingScene.h"

GamingScene* BulletBattle::scene() { return GameGlobal::getInstance()->getGamingScene(); }

engine::Node* BulletBattle::logicLayer() {
    GamingScene* s = scene();
    return s ? s->getLogicLayer() : nullptr;
}

void BulletBattle::addPlayerBullet(Entity* entity) {
    if (GamingScene* s = scene()) s->addPlayerBullet(entity);
}

void BulletBattle::addMonsterBullet(Entity* entity) {
    if (GamingScene* s = scene()) s->addMonsterBullet(entity);
}

std::vector<Entity*> BulletBattle::findEntityArea(Entity* centre, float radius, ObjType type) {
    GamingScene* s = scene();
    return s ? s->findEntityArea(centre, radius, type) : std::vector<Entity*>{};
}
