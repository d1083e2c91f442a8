// Drops in a running battle: from the dying monster to the cat, and off the field.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/bonus/BonusEntity.h"
#include "battle/monsters/MonsterTestSupport.h"
#include "battle/role/FightRole.h"

using namespace monstertest;
using engine::RefPtr;
using engine::Vec2;

namespace {

TEST_F(MonsterTest, DropsOfAKilledMonsterReachTheCatAndLeaveTheField) {
    FightRole* cat = battle->getRole();
    ASSERT_NE(cat, nullptr);
    const int gold = GameConfig::getInstance()->getCurrentGold();
    RefPtr<Monster> monster = spawn(kParked, Vec2(200, 900));
    ASSERT_TRUE(monster);
    monster->addBonus(ItemChance{4, 20, 1.f});  // ten bonuses of two coins, in three rings
    monster->defense(bullet(BulletInfo::TypeNormal, 1000));
    ASSERT_TRUE(monster->isLifeEnded());
    EXPECT_EQ(battle->getBonusList().size(), 10u);
    stepFrames(60 * 3);  // pop, delays of up to 0.2 s, glint, flight
    EXPECT_TRUE(battle->getBonusList().empty()) << "every drop reached the cat";
    EXPECT_EQ(GameConfig::getInstance()->getCurrentGold(), gold + 20);
    ASSERT_EQ(cat->getCollectedItems().size(), 1u);
    EXPECT_EQ(cat->getCollectedItems()[0].num, 20);
    EXPECT_TRUE(battle->getEffectLayer()->getChildren().empty() ||
                std::none_of(battle->getEffectLayer()->getChildren().begin(),
                             battle->getEffectLayer()->getChildren().end(),
                             [](engine::Node* n) { return dynamic_cast<BonusEntity*>(n) != nullptr; }))
        << "and left the field";
}

}  // namespace
