#include "battle/monsters/MonsterClasses.h"

#include <string>
#include <utility>
#include <vector>

#include "battle/entity/MonsterPool.h"
#include "battle/monsters/Boss.h"
#include "battle/monsters/Monster.h"

namespace {
std::vector<std::pair<std::string, MonsterPool::Creator>> monsterClasses() {
    return {
        {"Monster", [](const MonsterInfo& info) -> MonsterBase* { return Monster::create(info); }},
        {"Boss", [](const MonsterInfo& info) -> MonsterBase* { return Boss::create(info); }},
    };
}

void registerAll(bool replace) {
    MonsterPool* pool = MonsterPool::getInstance();
    for (auto& [name, creator] : monsterClasses())
        if (replace || !pool->hasClass(name)) pool->registerClass(name, std::move(creator));
}
}  // namespace

void registerMonsterClasses() { registerAll(true); }

void registerMissingMonsterClasses() { registerAll(false); }
