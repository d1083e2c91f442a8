/*
 * Keeps one table of class names and creator functions and feeds it to the monster pool. Both
 * public functions go through registerAll() and differ only in whether a name the pool already has
 * is overwritten.
 */
#include "battle/monsters/MonsterClasses.h"

#include <string>
#include <utility>
#include <vector>

#include "battle/entity/MonsterPool.h"
#include "battle/monsters/Boss.h"
#include "battle/monsters/Meteorite.h"
#include "battle/monsters/Monster.h"
#include "battle/monsters/MonsterBubble.h"
#include "battle/monsters/MonsterEgg.h"
#include "battle/monsters/MonsterHostage.h"

namespace {
// The written return types turn each class's own pointer into a MonsterBase*, so the creators
// share one signature.
std::vector<std::pair<std::string, MonsterPool::Creator>> monsterClasses() {
    return {
        {"Monster", [](const MonsterInfo& info) -> MonsterBase* { return Monster::create(info); }},
        {"Boss", [](const MonsterInfo& info) -> MonsterBase* { return Boss::create(info); }},
        {"Meteorite", [](const MonsterInfo& info) -> MonsterBase* { return Meteorite::create(info); }},
        {"MonsterBubble", [](const MonsterInfo& info) -> MonsterBase* { return MonsterBubble::create(info); }},
        {"MonsterEgg", [](const MonsterInfo& info) -> MonsterBase* { return MonsterEgg::create(info); }},
        {"MonsterHostage", [](const MonsterInfo& info) -> MonsterBase* { return MonsterHostage::create(info); }},
    };
}

void registerAll(bool replace) {
    MonsterPool* pool = MonsterPool::getInstance();
    // The table is built afresh on each call, so its creators can be moved out.
    for (auto& [name, creator] : monsterClasses())
        if (replace || !pool->hasClass(name)) pool->registerClass(name, std::move(creator));
}
}  // namespace

void registerMonsterClasses() { registerAll(true); }

void registerMissingMonsterClasses() { registerAll(false); }
