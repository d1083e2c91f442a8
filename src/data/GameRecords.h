// The read-only records the tables are made of, copied by value wherever
// they are used.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

// A level: (star, level inside the star), both from 1.
struct TollgatePosition {
    int starID = 0;
    int tollgateIndex = 0;

    TollgatePosition() = default;
    TollgatePosition(int star, int index) : starID(star), tollgateIndex(index) {}

    int orderKey() const { return starID * 1000 + tollgateIndex; }
    bool operator<(const TollgatePosition& o) const { return orderKey() < o.orderKey(); }
    bool operator==(const TollgatePosition& o) const { return starID == o.starID && tollgateIndex == o.tollgateIndex; }
};

// The kind of an item that can be granted, counted or dropped. Values 2, 6
// and 12 grant nothing; other values are carried through as plain numbers.
using GameItem = int;
namespace GameItems {
constexpr GameItem Mint = 1;
constexpr GameItem Fish = 3;
constexpr GameItem Gold = 4;
constexpr GameItem Exp = 5;
constexpr GameItem SkinPiece2 = 7;  // a hero piece of cat skin 2
constexpr GameItem SkinPiece3 = 8;  // a hero piece of cat skin 3
constexpr GameItem Shield = 9;
constexpr GameItem Bomb = 10;
constexpr GameItem Freeze = 11;
constexpr GameItem Weapon = 13;  // the count is the weapon's sid
}  // namespace GameItems

// One possible award or drop; chance is 0 where the list is a fixed award.
struct ItemChance {
    GameItem itemID = 0;
    int num = 0;
    float chance = 0.f;
};

struct BossAttackInfo {
    int attType = 0;
    int attStyle = 0;
    int bulletNum = 0;
    float shotInterval = 0.f;
};

struct MonsterInfo {
    enum MonsterType : int {
        TypeNone = 0,
        TypeNormal = 1,
        TypeWave = 2,
        TypeMeteorite = 3,
        TypeBubble = 4,
        TypeEgg = 5,
        TypeHostage = 6,
        TypeBoss = 101,
    };
    enum MonsterSkill : int { SkillNone = 0, SkillFadeInOut = 1 };

    int attType = 0;
    int id = 0;
    int level = 0;
    engine::Vec2 speed;
    engine::Vec2 accelerate;
    int attnum = 0;
    int hp = 0;
    float shotInterval = 0.f;
    MonsterType type = TypeNone;
    std::string file;
    std::string name;
    bool canShot = false;
    MonsterSkill mskill = SkillNone;
    std::vector<BossAttackInfo> attacks;
};

// One wave entry of a level, in release order.
struct TollgateInfo {
    int monsterID = 0;
    int index = 0;
    float nextDelay = 0.f;
    engine::Vec2 startPos;
    bool canShot = false;
    std::vector<ItemChance> awards;
};

struct GameTaskAwardInfo {
    int taskid = 0;
    std::vector<int> args;
    std::vector<ItemChance> awards;
};

// A task as the battle and the records database know it. Two infos with the
// same id and the same argument sum are one element of a set.
struct GameTaskInfo {
    int id = 0;
    std::vector<int> args;

    GameTaskInfo() = default;
    GameTaskInfo(int taskId, std::vector<int> taskArgs) : id(taskId), args(std::move(taskArgs)) {}
    explicit GameTaskInfo(const GameTaskAwardInfo& award) : id(award.taskid), args(award.args) {}

    int orderKey() const {
        // int arithmetic as stored; unsigned sums keep overflow defined
        unsigned sum = 0;
        for (int a : args) sum += static_cast<unsigned>(a);
        return static_cast<int>(static_cast<unsigned>(id) * 10000u + sum);
    }
    bool operator<(const GameTaskInfo& o) const { return orderKey() < o.orderKey(); }
};

// The loaded level.
struct TollgateConfig {
    std::map<int, TollgateInfo> waves;  // by index
    int mapID = 0;
    int type = 0;  // 1 = gift level
    std::vector<GameTaskAwardInfo> tasks;
    std::map<int, float> chances;  // monster id -> chance that an entry may shoot
};

struct RoleFileInfo {
    int id = 0;
    int count = 5;
    std::string file;
    std::string arname;
    std::string name;
    std::string desc;
};

struct PetInfo {
    // Only a shooting pet attacks in battle.
    enum PetAttType : int { AttNone = 0, PetAttShot = 1 };
    int sid = 0;
    PetAttType attType = AttNone;  // set by the battle
    int level = 0;                 // set by the battle (the pet's stars)
    int att = 0;
    int attPower = 0;  // filled by the battle from the pet's stats
    int speed = 0;     // filled by the battle from the pet's stats
    int bulletType = 0;
    std::string bulletRes;
    std::string petfile;
    std::string arname;
};

struct SkillInfo {
    enum SkillType : int { SkillNone = 0, SkillBomb = 1, SkillFreeze = 2, SkillShield = 3 };
    float cd = 0.f;
    SkillType id = SkillNone;
    std::string desc;
    std::string name;
    int price = 0;
    GameItem tag = GameItems::Fish;
    int count = 0;
    float externalData = 0.f;
};

struct GameTaskDesc {
    int id = 0;
    std::vector<int> args;
    int type = 0;
    std::string name;
    std::string desc;
    std::vector<ItemChance> awards;
};

struct TipsConfig {
    int id = 0;
    std::string head;
    std::string msg;
};

struct GameOverTips {
    int id = 0;
    std::string msg;
    engine::Vec2 pos;
    engine::Color3B color{255, 255, 255};
    int maxlen = 0;
};
