// What the skill icon flight hands its charge to: the battle's item manager
// (the battle layer's child "ItemManager") implements it. Looked up when the
// icon arrives, so a battle that ended meanwhile gets nothing.
#pragma once

#include "data/GameRecords.h"
#include "engine/base/Types.h"

class SkillChargeReceiver {
public:
    virtual ~SkillChargeReceiver() = default;
    // Adds delta charges to the skill of that type (negative uses them).
    virtual void useItemByID(SkillInfo::SkillType type, int delta) = 0;
    // The world position of that skill's button ((0, 0) when there is none):
    // where a granted charge flies to.
    virtual engine::Vec2 getSkillImagePosition(SkillInfo::SkillType type) const { return engine::Vec2(); }
};
