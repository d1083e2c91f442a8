// Monsters by monster type (whatever their id). Each type has its own stock;
// destroyed monsters wait in the release list.
//
// The pool decides which class a type makes; the monster classes register how
// they are made under their class names (registerClass).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "battle/entity/GameObjPool.h"
#include "battle/monsters/MonsterBase.h"
#include "data/GameRecords.h"

struct MonsterTypeLess {
    bool operator()(const MonsterInfo& a, const MonsterInfo& b) const { return a.type < b.type; }
};

class MonsterPool : public KeyedObjPool<MonsterPool, MonsterBase, MonsterInfo, MonsterTypeLess> {
public:
    using Creator = std::function<MonsterBase*(const MonsterInfo&)>;

    // The class a monster type makes ("" when none).
    static std::string className(const MonsterInfo& info);
    void registerClass(const std::string& name, Creator creator);
    // Whether anything (even null) is registered under the name.
    bool hasClass(const std::string& name) const;

protected:
    friend class GameObjPool<MonsterPool, MonsterBase, MonsterInfo>;
    MonsterPool() = default;
    MonsterBase* createObject(const MonsterInfo& info) override;

private:
    std::map<std::string, Creator> m_creators;
};
