/*
 * Maps a monster type to a class name and that name to a registered creator, which the keyed pool
 * calls through createObject to fill a type's stock.
 */
#include "battle/entity/MonsterPool.h"

#include "battle/monsters/MonsterClasses.h"

std::string MonsterPool::className(const MonsterInfo& info) {
    switch (info.type) {
    case MonsterInfo::TypeNormal:
    // Both types share a class but keep separate stocks, since the stock is keyed by type.
    case MonsterInfo::TypeWave: return "Monster";
    case MonsterInfo::TypeMeteorite: return "Meteorite";
    case MonsterInfo::TypeBubble: return "MonsterBubble";
    case MonsterInfo::TypeEgg: return "MonsterEgg";
    case MonsterInfo::TypeHostage: return "MonsterHostage";
    case MonsterInfo::TypeBoss: return "Boss";
    default: return "";
    }
}

void MonsterPool::registerClass(const std::string& name, Creator creator) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_creators[name] = std::move(creator);
}

bool MonsterPool::hasClass(const std::string& name) const {
    // Recursive locking is needed: createObject calls this while allocateChunk already holds the
    // mutex.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_creators.count(name) != 0;
}

MonsterBase* MonsterPool::createObject(const MonsterInfo& info) {
    const std::string name = className(info);
    if (name.empty()) return nullptr;
    // the game's own classes come in for names nobody registered
    if (!hasClass(name)) registerMissingMonsterClasses();
    auto it = m_creators.find(name);
    // A name registered with an empty creator passes hasClass, so it is caught here.
    if (it == m_creators.end() || !it->second) {
        engine::log("MonsterPool: no monster class \"%s\" registered", name.c_str());
        return nullptr;
    }
    return it->second(info);
}
