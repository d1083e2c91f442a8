// What bullets and weapon actions need of the running battle: its logic
// layer and its two bullet lists, and the search for entities around a
// point. Every call is safe outside a battle (null, nothing, or empty).
#pragma once

#include <vector>

#include "battle/entity/ObjType.h"

namespace engine {
class Node;
}
class Entity;
class GamingScene;

class BulletBattle {
public:
    // The running battle, null outside one.
    static GamingScene* scene();
    // The layer that holds the role, the pet, bullets and bonuses.
    static engine::Node* logicLayer();
    static void addPlayerBullet(Entity* entity);
    static void addMonsterBullet(Entity* entity);
    // The enemies of that type, other than centre, strictly nearer than
    // radius, in list order.
    static std::vector<Entity*> findEntityArea(Entity* centre, float radius, ObjType type);
};
