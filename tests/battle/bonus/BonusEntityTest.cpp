// Drops: their flight to the cat, the pick-up and what it credits.
#include <gtest/gtest.h>

#include <vector>

#include "BonusTestSupport.h"
#include "battle/bonus/BonusEntity.h"
#include "battle/bonus/ShieldEntity.h"
#include "data/GameItemNotification.h"
#include "engine/base/Log.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"

using namespace bonustest;
using engine::Vec2;

namespace {

// Drives drops through a test world by stepping frames and making by hand the contact calls a
// battle would make, then reads the outcome from the world's removal list, the bonus's granted
// flag, the config's counters and the item notifications. The drop helper takes a bonus from the
// pool, sets it up, starts it and enters it in the world. Because the world only records removals,
// each test decides itself when to step, when to touch and when to clear.
class ItemListener : public GameItemDelegate {
public:
    // Registration lasts as long as the object and uses one fixed key, so only one listener should
    // be alive at a time.
    ItemListener() { GameItemNotification::getInstance()->addItemDelegate("bonusTest", this); }
    ~ItemListener() override { GameItemNotification::getInstance()->removeItemDelegate("bonusTest"); }
    // Notes the kind of item but not the amount.
    void itemChanged(const GameItem& item) override { items.push_back(item); }
    std::vector<GameItem> items;
};

class BonusTest : public BonusWorldTest {
protected:
    // A bonus from the pool, placed on the effect layer and started as a
    // monster's drop is.
    BonusEntity* drop(GameItem type, int num, Vec2 at, Vec2 target, float delay = 0.f, Vec2 pop = Vec2()) {
        BonusEntity* bonus = BonusPool::getInstance()->acquireObject(BonusInfo{type, num, target});
        // An EXPECT rather than an ASSERT, because gtest's fatal assertions cannot be used in a
        // function that returns a value. The null return lets the caller stop.
        EXPECT_NE(bonus, nullptr) << type;
        if (!bonus) return nullptr;
        // The delay, the pop offset and the position are all set before start, so that start finds
        // them in place.
        bonus->setMoveDelayTime(delay);
        bonus->setOcurDiffPos(pop);
        bonus->setPosition(at);
        bonus->start();
        world->getEffectLayer()->addChild(bonus, 20);
        world->addBonus(bonus);
        return bonus;
    }
    // Whether the bonus has left that point.
    static bool moved(BonusEntity* b, Vec2 from) { return b->getPosition().distance(from) > 0.5f; }
};

// Without a delay the flight starts at frame 60. The steps then check frame 59 (waiting), 61
// (moving), 120 (arrived), 174 (still there) and 184 (removed). A delay of 0.3 s is 18 frames and
// shifts all of these, so the flight starts at 78.
TEST_F(BonusTest, ABonusPopsWaitsGlintsFliesAndVanishesUncollected) {
    struct Case {
        float delay;
        int flightStartsAfter;  // frames of 1/60 s
    };
    for (const Case c : {Case{0.f, 60}, Case{0.3f, 78}}) {
        const Vec2 target(360, 120);
        // The reference keeps the bonus valid for the isGranted check after its removal.
        engine::RefPtr<BonusEntity> bonus = drop(4, 2, Vec2(300, 700), target, c.delay, Vec2(20, 30));
        ASSERT_TRUE(bonus);
        EXPECT_FLOAT_EQ(bonus->getScale(), 0.f);
        EXPECT_EQ(bonus->getActRect().size, bonus->getSprite()->getContentSize());
        stepFrames(12);  // 0.2 s: popped
        EXPECT_FLOAT_EQ(bonus->getScale(), 1.f);
        const Vec2 popped = bonus->getPosition();
        // The pop offset is added to the starting point: 300 + 20 = 320 and 700 + 30 = 730.
        EXPECT_NEAR(popped.x, 320.f, 1e-3) << c.delay;
        EXPECT_NEAR(popped.y, 730.f, 1e-3) << c.delay;
        stepFrames(c.flightStartsAfter - 12 - 1);
        EXPECT_FALSE(moved(bonus.get(), popped)) << "still waiting, delay " << c.delay;
        stepFrames(2);
        EXPECT_TRUE(moved(bonus.get(), popped)) << "flying, delay " << c.delay;
        stepFrames(59);  // 1.0 s of flight
        EXPECT_LT(bonus->getPosition().distance(target), BonusEntity::kArrivedDistance) << c.delay;
        EXPECT_FALSE(world->isRemoved(bonus.get()));
        stepFrames(54);
        EXPECT_FALSE(world->isRemoved(bonus.get())) << "waits a second at the target";
        stepFrames(10);
        EXPECT_TRUE(world->isRemoved(bonus.get())) << c.delay;
        EXPECT_FALSE(bonus->isGranted()) << "vanished uncollected";
        // isRemoved compares addresses, so if the pool hands out the same object for the next
        // case, an old entry would make it look removed from the start.
        world->removal.clear();
    }
}

TEST_F(BonusTest, TheCatCollectsWhatTouchesItAndIsCreditedAtOnce) {
    struct Case {
        GameItem type;
        int num;
        int (*count)();
    };
    GameConfig* config = GameConfig::getInstance();
    const Case cases[] = {
        {1, 1, [] { return GameConfig::getInstance()->getCurrentMint(); }},
        {3, 2, [] { return GameConfig::getInstance()->getCurrentFish(); }},
        {4, 2, [] { return GameConfig::getInstance()->getCurrentGold(); }},
        {5, 2, [] { return GameConfig::getInstance()->getCurrentExp(); }},
    };
    if (config->getCurrentMint() >= 5) config->addGameItem(1, -1);  // room for one more
    FightRole* cat = makeRole();
    for (const Case& c : cases) {
        // A fresh listener per case, so its list holds this case's notifications alone.
        ItemListener listener;
        const int before = c.count();
        BonusEntity* bonus = drop(c.type, c.num, Vec2(360, 700), cat->getPosition());
        ASSERT_NE(bonus, nullptr);
        // the battle's bonus pass, frame after frame
        int frames = 0;
        // The limit of 200 frames stops the loop if the bonus is never removed; an undelayed
        // flight ends around frame 120.
        while (!world->isRemoved(bonus) && frames++ < 200) {
            stepFrames(1);
            bonus->attack(cat);
        }
        EXPECT_TRUE(world->isRemoved(bonus)) << c.type;
        // Removal alone proves little, since an uncollected bonus is removed as well; the granted
        // flag tells the two apart.
        EXPECT_TRUE(bonus->isGranted()) << c.type;
        EXPECT_EQ(c.count(), before + c.num) << c.type;
        // One pick-up gives one notification, even where the amount is 2.
        EXPECT_EQ(listener.items, std::vector<GameItem>{c.type}) << c.type;
    }
    // The cat's own list runs on over all four cases, so index 2 is the third case: item 4, amount
    // 2.
    ASSERT_EQ(cat->getCollectedItems().size(), 4u);
    EXPECT_EQ(cat->getCollectedItems()[2].itemID, 4);
    EXPECT_EQ(cat->getCollectedItems()[2].num, 2);
}

TEST_F(BonusTest, SkillChargesAndHealsAsTheyArePickedUp) {
    FightRole* cat = makeRole(100);
    // 100 - 60 leaves 40, and one heal of 25 makes 65. Were the second contact to heal too, the
    // result would be 90.
    cat->attackedBy(60);
    ItemListener listener;
    // The bonuses go straight to defense, with no pool, flight or world entry, so only the
    // crediting is tested.
    for (GameItem skill : {9, 10, 11}) cat->defense(BonusEntity::create(BonusInfo{skill, 1, {}}));
    EXPECT_EQ(listener.items, (std::vector<GameItem>{9, 10, 11}));
    BonusEntity* heal = BonusEntity::create(BonusInfo{2, 25, {}});
    cat->defense(heal);
    cat->defense(heal);  // one heal heals once
    EXPECT_EQ(cat->getiHP(), 65);
    EXPECT_EQ(listener.items.size(), 3u) << "a heal credits nothing";
}

TEST_F(BonusTest, AShieldedCatStillCollectsAndTheShieldDoesNotEatDrops) {
    FightRole* cat = makeRole();
    cat->addEffect(RoleEffect::Shield, 10.f);
    auto* shield = dynamic_cast<ShieldEntity*>(cat->getChildByName("shield"));
    ASSERT_NE(shield, nullptr);
    const int gold = GameConfig::getInstance()->getCurrentGold();
    BonusEntity* bonus = drop(4, 2, cat->getPosition(), cat->getPosition());
    stepFrames(1);
    // The contact with the shield returns true and yet leaves the bonus in play, so the same bonus
    // can still reach the cat just below.
    EXPECT_TRUE(bonus->attack(shield));
    EXPECT_FALSE(world->isRemoved(bonus)) << "the shield lets it through";
    EXPECT_NE(shield->getArmature()->getAnimation()->getCurrentMovementID(), "huzhao3");
    EXPECT_TRUE(bonus->attack(cat));
    EXPECT_TRUE(world->isRemoved(bonus));
    EXPECT_EQ(GameConfig::getInstance()->getCurrentGold(), gold + 2);
}

// A kind with no picture gives null both from create and through the pool.
TEST_F(BonusTest, AKindWithoutAPictureDropsNothing) {
    engine::LogCapture log;
    EXPECT_EQ(BonusEntity::create(BonusInfo{6, 1, {}}), nullptr);
    EXPECT_TRUE(log.contains("no picture \"game/bonus/bonus_6.png\""));
    EXPECT_EQ(BonusPool::getInstance()->acquireObject(BonusInfo{12, 1, {}}), nullptr);
    // the pool still serves the kinds that have one
    EXPECT_NE(BonusPool::getInstance()->acquireObject(BonusInfo{3, 1, {}}), nullptr);
}

TEST_F(BonusTest, ABonusTakenOffTheFieldIsForgotten) {
    BonusEntity* bonus = drop(4, 1, Vec2(200, 600), Vec2(360, 120));
    // Held because taking the bonus off its layer could otherwise destroy it before the checks.
    engine::RefPtr<BonusEntity> keep(bonus);
    // The bonus is neither touched nor timed out here: leaving its parent is enough to have it
    // listed for removal and its collisions switched off.
    world->getEffectLayer()->removeAllChildren();  // the continue clears the effects
    EXPECT_TRUE(world->isRemoved(bonus));
    EXPECT_FALSE(bonus->getisActiveCol());
}

}  // namespace
