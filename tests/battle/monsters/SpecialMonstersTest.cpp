// The meteorite, the bubble, the egg and the hostage, made by the monster
// pool's real classes and run in a test world.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/BattleSetup.h"
#include "app/GameGlobal.h"
#include "battle/TestWorld.h"
#include "battle/bonus/AOEEntity.h"
#include "battle/bonus/BarrierFog.h"
#include "battle/bonus/BonusEntity.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/bullets/BulletIce.h"
#include "battle/effects/EffectManager.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/monsters/Meteorite.h"
#include "battle/monsters/Monster.h"
#include "battle/monsters/MonsterBubble.h"
#include "battle/monsters/MonsterClasses.h"
#include "battle/monsters/MonsterEgg.h"
#include "battle/monsters/MonsterHostage.h"
#include "battle/role/FightRole.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "support/TestSupport.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// Each value must equal an object id in kTable, because spawn and the class test look definitions
// up by it. Changing one means changing the other.
enum SpecialID { kPlain = 1, kRock = 105, kEgg = 106, kHostage = 107, kBubble = 53 };

// The type attribute decides which class the pool makes: 1 gives a Monster, 3 a Meteorite, 4 a
// bubble, 5 an egg and 6 a hostage. The speeds and hp below are the numbers the tests calculate
// with.
const char* kTable =
    "<m>"
    "<object id=\"1\" name=\"plain\" type=\"1\" level=\"1\" hp=\"100\" file=\"armature/monster_blob.json\" "
    "speed=\"0,0\" accelerate=\"0,0\" attnum=\"7\" attType=\"0\" shotInterval=\"1\" mskill=\"0\"/>"
    "<object id=\"105\" name=\"rock\" type=\"3\" level=\"1\" hp=\"60\" file=\"monster_rock\" "
    "speed=\"0,-150\" accelerate=\"0,0\" attnum=\"13\" attType=\"0\" shotInterval=\"0\" mskill=\"0\"/>"
    "<object id=\"106\" name=\"egg\" type=\"5\" level=\"1\" hp=\"40\" file=\"monster_egg\" "
    "speed=\"0,-25\" accelerate=\"0,0\" attnum=\"0\" attType=\"0\" shotInterval=\"0\" mskill=\"0\"/>"
    "<object id=\"107\" name=\"hostage\" type=\"6\" level=\"1\" hp=\"10\" file=\"monster_hostage\" "
    "speed=\"0,-40\" accelerate=\"0,0\" attnum=\"0\" attType=\"0\" shotInterval=\"0\" mskill=\"0\"/>"
    "<object id=\"53\" name=\"bubble\" type=\"4\" level=\"1\" hp=\"8\" file=\"monster_bubble\" "
    "speed=\"0,-35\" accelerate=\"0,0\" attnum=\"3\" attType=\"0\" shotInterval=\"0\" mskill=\"0\"/>"
    "</m>";

// Records skill charges instead of applying them, so a test can read which skill was given and how
// many. The image position differs for each type, 100 apart in x, which gives a flying icon
// somewhere to go.
class Charges : public SkillChargeReceiver {
public:
    void useItemByID(SkillInfo::SkillType type, int delta) override { given.push_back({type, delta}); }
    engine::Vec2 getSkillImagePosition(SkillInfo::SkillType type) const override { return Vec2(100.f * type, 60); }
    std::vector<std::pair<SkillInfo::SkillType, int>> given;
};

// Runs the special monsters in a test world and collects what they cause: task reports, bonuses
// and bubbles in the world, skill charges in charges, and effects in effects. The world holds only
// a plain pointer to charges, which the fixture owns.
class SpecialMonstersTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        battletest::setUpBattleData(kTable);
        GameTaskManager::getInstance()->clearGameTask();
        scene = runEmptyScene();
        world = battletest::addWorld(scene);
        // A fatal failure here keeps the test body from running, while TearDown still runs.
        ASSERT_NE(world, nullptr);
        world->itemManager = &charges;
        // The listener captures this fixture, so TearDown has to take it off before the fixture is
        // destroyed.
        EffectManager::getInstance()->setPlayListener(
            [this](EffectType type, const Vec2&, engine::Node*) { effects.push_back(type); });
    }
    // The effect listener and the global world pointer are cleared first, since both live in
    // singletons that outlast the test; the pools are emptied after that.
    void TearDown() override {
        EffectManager::getInstance()->setPlayListener(nullptr);
        GameGlobal::getInstance()->setBattleWorld(nullptr);
        clearPools();
        EngineTest::TearDown();
    }
    static void clearPools() { battletest::clearBattlePools(); }

    // A monster from the pool placed as the spawn step places it.
    template <class T>
    T* spawn(int id, Vec2 pos) {
        MonsterInfo info = GameConfig::getInstance()->getMonster(id);
        MonsterBase* made = MonsterPool::getInstance()->acquireObject(info);
        // The cast also checks the definition: asking for the wrong class for an id fails the test
        // and returns null.
        T* monster = dynamic_cast<T*>(made);
        EXPECT_NE(monster, nullptr) << id;
        if (!monster) return nullptr;
        // Bubbles go into a list of their own, all other kinds into the enemy list. The choice
        // follows the definition's type, not the template argument.
        if (info.type == MonsterInfo::TypeBubble)
            world->addBubble(monster);
        else
            world->addEnemy(monster);
        monster->setPosition(pos);
        world->getMonsterLayer()->addChild(monster, 10);
        monster->start();
        return monster;
    }
    BulletBase* bullet(BulletInfo::BulletType type, int attack, Vec2 pos = {}) {
        return battletest::placePlayerBullet(world->getLogicLayer(), type, attack, pos);
    }
    // Builds a cat with 100 blood and makes it known to the world both as the role and as a member
    // of the role's side. It is started last, when it already has its place in the layer and the
    // world.
    FightRole* makeRole() {
        RoleInfo info;
        info.maxBlood = 100;
        FightRole* role = FightRole::create(info);
        role->setPosition(Vec2(360, 120));
        world->getLogicLayer()->addChild(role, 10);
        world->role = role;
        world->addRoleSide(role);
        role->start();
        return role;
    }
    // Returns copies in the order the reports came in, so a result stays valid when later frames
    // add more.
    std::vector<battletest::TestWorld::TaskReport> reportsOf(int task) const {
        std::vector<battletest::TestWorld::TaskReport> out;
        for (const auto& r : world->tasks)
            if (r.taskID == task) out.push_back(r);
        return out;
    }
    bool played(EffectType type) const { return std::find(effects.begin(), effects.end(), type) != effects.end(); }

    engine::Scene* scene = nullptr;
    battletest::TestWorld* world = nullptr;
    Charges charges;
    std::vector<EffectType> effects;
};

TEST_F(SpecialMonstersTest, EveryMonsterTypeMakesItsOwnClass) {
    // The lambdas capture nothing, so they convert to the plain function pointer stored in each
    // row.
    struct Case {
        int id;
        bool (*is)(MonsterBase*);
        ObjType objType;
    };
    const Case cases[] = {
        {kPlain, [](MonsterBase* m) { return dynamic_cast<Monster*>(m) != nullptr; }, ObjType::Monster},
        {kRock, [](MonsterBase* m) { return dynamic_cast<Meteorite*>(m) != nullptr; }, ObjType::Monster},
        {kBubble, [](MonsterBase* m) { return dynamic_cast<MonsterBubble*>(m) != nullptr; }, ObjType::Bubble},
        {kEgg, [](MonsterBase* m) { return dynamic_cast<MonsterEgg*>(m) != nullptr; }, ObjType::Monster},
        {kHostage, [](MonsterBase* m) { return dynamic_cast<MonsterHostage*>(m) != nullptr; }, ObjType::Monster},
    };
    for (const Case& c : cases) {
        // These monsters are never put in a layer or list, so the reference here is what the test
        // relies on to keep them.
        RefPtr<MonsterBase> m = MonsterPool::getInstance()->acquireObject(GameConfig::getInstance()->getMonster(c.id));
        ASSERT_TRUE(m) << c.id;
        EXPECT_TRUE(c.is(m.get())) << c.id;
        EXPECT_EQ(m->getMyType(), c.objType) << c.id;
    }
}

TEST_F(SpecialMonstersTest, AMeteoriteFallsAfterItsHiddenDelayAndBreaksOnWhatItHits) {
    Meteorite* rock = spawn<Meteorite>(kRock, Vec2(360, 1200));
    ASSERT_NE(rock, nullptr);
    EXPECT_FALSE(rock->isVisible());
    EXPECT_FALSE(rock->getisActiveCol());
    // The box is 140 by 140 around the rock's own origin and is already set while the rock is
    // hidden.
    EXPECT_EQ(rock->getDefRect(), engine::Rect(-70, -70, 140, 140));
    // 119 frames are just under 2 s, so the rock must not have moved. The next two frames bring it
    // to 121, just past the delay, and it becomes visible and hittable.
    stepFrames(119);
    EXPECT_FLOAT_EQ(rock->getPositionY(), 1200.f) << "hidden for 2 s";
    stepFrames(2);
    EXPECT_TRUE(rock->isVisible());
    EXPECT_TRUE(rock->getisActiveCol());
    EXPECT_EQ(rock->getMonsterState(), MonsterState::Move);
    stepFrames(60);
    // One second at 150 per second takes 1200 to 1050. A frame is 2.5, so the tolerance of 3
    // allows for the one in which the fall began.
    EXPECT_NEAR(rock->getPositionY(), 1050.f, 3.f);

    // it hits the cat and breaks; the cat takes its attack
    FightRole* cat = makeRole();
    rock->setPosition(cat->getPosition());
    // The attack is called directly, so the result does not depend on the world finding the
    // contact by itself.
    EXPECT_TRUE(rock->attack(cat));
    // 100 blood less the rock's attack of 13.
    EXPECT_EQ(cat->getiHP(), 87);
    EXPECT_TRUE(world->isRemoved(rock));
    ASSERT_EQ(reportsOf(TaskHitMonster).size(), 1u);
    EXPECT_EQ(reportsOf(TaskHitMonster)[0].args, std::vector<int>{kRock});
    // Breaking on the cat reports a hit, but the rock was not shot, so that counter stays at zero.
    EXPECT_EQ(world->monstersShot, 0);
}

TEST_F(SpecialMonstersTest, AShotMeteoriteExplodesDropsAndCountsAsShot) {
    makeRole();
    Meteorite* rock = spawn<Meteorite>(kRock, Vec2(360, 1000));
    ASSERT_NE(rock, nullptr);
    rock->addBonus(ItemChance{4, 2, 1.f});
    // Waits out the 2 s delay so that the rock is active before it is shot.
    stepFrames(121);
    BulletBase* shot = bullet(BulletInfo::TypeNormal, 40);
    rock->defense(shot);
    // 60 hp less 40 leaves 20; the second 40 is more than that and breaks the rock.
    EXPECT_EQ(rock->getiHP(), 20);
    EXPECT_FALSE(world->isRemoved(rock));
    rock->defense(bullet(BulletInfo::TypeNormal, 40));
    EXPECT_TRUE(world->isRemoved(rock));
    // A shot rock has its own explosion in place of the common death effect. It counts as shot and
    // as a weapon kill, but neither as killed nor in the monster number task.
    EXPECT_TRUE(played(EffectType::MeteoriteBoom));
    EXPECT_FALSE(played(EffectType::MonsterDead));
    EXPECT_EQ(world->monstersShot, 1);
    EXPECT_EQ(world->monstersKilled, 0) << "no achievement count";
    EXPECT_EQ(world->bonuses.size(), 1u);
    EXPECT_EQ(reportsOf(TaskWeaponKill).size(), 1u);
    EXPECT_EQ(reportsOf(TaskMonsterNum).size(), 0u);
}

TEST_F(SpecialMonstersTest, AMeteoriteLeavingTheFieldIsGoneAndAnIceHitHoldsIt) {
    Meteorite* rock = spawn<Meteorite>(kRock, Vec2(360, 100));
    ASSERT_NE(rock, nullptr);
    stepFrames(121);
    BulletBase* ice = bullet(BulletInfo::TypeIce, 1);
    // The ice power is a setting of BulletIce alone, so the common bullet type has to be cast
    // back.
    dynamic_cast<BulletIce*>(ice)->setIcePower(0.5f);
    rock->defense(ice);
    EXPECT_EQ(rock->getMonsterState(), MonsterState::Slowed);
    const float y = rock->getPositionY();
    // The rock must stay still for these 20 frames. Once free it needs about 40 frames at 2.5 each
    // to fall from near 100 past the bottom, so within the 60 that follow the hold has to end and
    // the fall has to finish.
    stepFrames(20);
    EXPECT_FLOAT_EQ(rock->getPositionY(), y);
    stepFrames(60);
    EXPECT_EQ(rock->getMonsterState(), MonsterState::Dead) << "it fell out at the bottom";
    EXPECT_TRUE(world->isRemoved(rock));
}

// The table gives the bubble 8 hp and each bullet has an attack of 100, yet one bullet leaves a
// free bubble with 1. Bubbles therefore count hits, not damage: two when free, one once a monster
// is caught.
TEST_F(SpecialMonstersTest, BubbleHealthAndBursts) {
    struct Case {
        const char* what;
        bool attach;
        int bullets;
        bool burst;
    };
    const Case cases[] = {
        {"a free bubble takes one bullet", false, 1, false},
        {"a free bubble bursts at the second", false, 2, true},
        {"a caught bubble bursts at the first", true, 1, true},
    };
    for (const Case& c : cases) {
        MonsterBubble* bubble = spawn<MonsterBubble>(kBubble, Vec2(300, 900));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->getBubbleState(), MonsterBubble::BubbleState::Idle);
        Monster* carrier = nullptr;
        if (c.attach) {
            // The monster stands on the same spot as the bubble; its attack on the bubble is what
            // starts the catch.
            carrier = spawn<Monster>(kPlain, Vec2(300, 900));
            stepFrames(1);
            EXPECT_TRUE(carrier->attack(bubble)) << c.what;
            EXPECT_EQ(bubble->getBubbleState(), MonsterBubble::BubbleState::Attach) << c.what;
        }
        engine::LogCapture log;
        for (int i = 0; i < c.bullets; ++i) bubble->defense(bullet(BulletInfo::TypeNormal, 100));
        // The text has to match the logged message letter for letter, spelling included.
        EXPECT_TRUE(log.contains("bullet attack buble,state:")) << c.what;
        EXPECT_EQ(world->isRemoved(bubble), c.burst) << c.what;
        if (!c.burst) {
            EXPECT_EQ(bubble->getiHP(), 1) << c.what;
        }
        // Emptied after each case so that the next isRemoved answer is about that case's own
        // bubble.
        world->removal.clear();
    }
}

// Follows both sides of one catch. The bubble goes from Idle through Attach to Attached, while its
// monster goes from Captured to CapturedMove and moves on with the bubble on it.
TEST_F(SpecialMonstersTest, ABubbleCatchesAMonsterRidesOnItAndBurstsWithIt) {
    MonsterBubble* bubble = spawn<MonsterBubble>(kBubble, Vec2(300, 900));
    MonsterBubble* second = spawn<MonsterBubble>(kBubble, Vec2(300, 900));
    Monster* carrier = spawn<Monster>(kPlain, Vec2(300, 900));
    ASSERT_TRUE(bubble && second && carrier);
    stepFrames(1);
    EXPECT_GT(bubble->getDefRect().size.width, 0.f) << "its size is the bubble picture's";
    EXPECT_TRUE(carrier->attack(bubble));
    EXPECT_EQ(carrier->getMonsterState(), MonsterState::Captured);
    stepFrames(40);  // the shake and the catch play, then it rides
    EXPECT_EQ(bubble->getBubbleState(), MonsterBubble::BubbleState::Attached);
    EXPECT_EQ(carrier->getMonsterState(), MonsterState::CapturedMove);
    // one bubble per monster
    EXPECT_TRUE(carrier->attack(second));
    // The attack returns true although nothing was caught, so its result does not tell whether a
    // bubble took hold; state and target do.
    EXPECT_EQ(second->getBubbleState(), MonsterBubble::BubbleState::Idle);
    EXPECT_EQ(second->getTarget(), nullptr);
    carrier->setPosition(Vec2(420, 800));
    stepFrames(1);
    // Exact equality works because the riding bubble takes over its monster's position instead of
    // moving towards it.
    EXPECT_EQ(bubble->getPosition(), Vec2(420, 800));

    // Only the bubble attached to this monster bursts with it; the idle one on the same spot has
    // no link to it.
    carrier->toDestory();  // its monster dies
    EXPECT_TRUE(world->isRemoved(bubble));
    EXPECT_FALSE(world->isRemoved(second));
}

TEST_F(SpecialMonstersTest, ABubbleLeavingTheFieldBursts) {
    // One point just beyond each of the four sides. Every side bursts a bubble.
    for (Vec2 out : {Vec2(-1, 500), Vec2(721, 500), Vec2(300, -1), Vec2(300, 1481)}) {
        MonsterBubble* bubble = spawn<MonsterBubble>(kBubble, Vec2(300, 900));
        ASSERT_NE(bubble, nullptr);
        bubble->setPosition(out);
        bubble->checkBoundry();
        EXPECT_TRUE(world->isRemoved(bubble)) << out.x << "," << out.y;
    }
}

TEST_F(SpecialMonstersTest, AnEggNobodyShootsIsGoneAfterTwentySecondsWithoutAReward) {
    const size_t returned = MonsterPool::getInstance()->getGeneralCount();
    MonsterEgg* egg = spawn<MonsterEgg>(kEgg, Vec2(360, 900));
    ASSERT_NE(egg, nullptr);
    ASSERT_NE(egg->getEggSprite(), nullptr);
    EXPECT_EQ(egg->getEggSprite()->getName(), "egg");
    const engine::Size size = egg->getEggSprite()->getContentSize();
    // The box is centred in x and begins at y 0, so the egg's position is the middle of its bottom
    // edge.
    EXPECT_EQ(egg->getDefRect(), engine::Rect(-size.width / 2, 0, size.width, size.height));
    // 19 s are 1140 frames and the egg must still be there; 62 more make 1202, just over 20 s.
    stepFrames(60 * 19);
    EXPECT_FALSE(world->isRemoved(egg));
    stepFrames(62);
    EXPECT_TRUE(world->isRemoved(egg));
    EXPECT_TRUE(world->bonuses.empty());
    EXPECT_TRUE(world->bubbles.empty());
    EXPECT_TRUE(charges.given.empty());
    EXPECT_EQ(MonsterPool::getInstance()->getGeneralCount(), returned) << "an egg is not given back";
}

TEST_F(SpecialMonstersTest, OneBulletOpensAnEggWhateverItsDamage) {
    makeRole();
    MonsterEgg* egg = spawn<MonsterEgg>(kEgg, Vec2(360, 900));
    ASSERT_NE(egg, nullptr);
    // An attack of 1 against 40 hp: any bullet opens the egg, and opening switches off its
    // collision at once.
    egg->defense(bullet(BulletInfo::TypeNormal, 1));
    EXPECT_TRUE(egg->isOpened());
    EXPECT_FALSE(egg->getisActiveCol());
    egg->defense(bullet(BulletInfo::TypeNormal, 1));  // a second bullet finds it open
    stepFrames(70);  // the shake and the hatch
    EXPECT_TRUE(world->isRemoved(egg));
    stepFrames(70);  // a skill icon arrives after 1 s
    int fogs = 0;
    // The comparison gives 0 or 1, so the sum counts the fog children of the effect layer.
    for (engine::Node* n : world->getEffectLayer()->getChildren()) fogs += dynamic_cast<BarrierFog*>(n) != nullptr;
    // Which reward comes is left open, so each of the four possible places adds 1 if something
    // arrived there, and the total must be 1. The brackets around the fog test are needed because
    // + binds tighter than >.
    const int outcomes = !world->bonuses.empty() + !world->bubbles.empty() + !charges.given.empty() + (fogs > 0);
    EXPECT_EQ(outcomes, 1) << "one reward";
}

// Rewards are asked for directly, without hatching. The blocks share one world, but each reads a
// different place (charges, bonuses, bubbles, effect layer), so an earlier reward does not disturb
// a later check.
TEST_F(SpecialMonstersTest, EachEggRewardGivesWhatItSays) {
    makeRole();
    {
        MonsterEgg* egg = spawn<MonsterEgg>(kEgg, Vec2(360, 900));
        egg->giveReward(MonsterEgg::Reward::Skill);
        // The charge is given only when the flying icon arrives after about 1 s; 70 frames are
        // about 1.17 s.
        stepFrames(70);
        ASSERT_EQ(charges.given.size(), 1u);
        EXPECT_GE(charges.given[0].first, 1);
        EXPECT_LE(charges.given[0].first, 3);
        EXPECT_EQ(charges.given[0].second, 1);
    }
    {
        MonsterEgg* egg = spawn<MonsterEgg>(kEgg, Vec2(360, 900));
        egg->giveReward(MonsterEgg::Reward::CoinsAndFish);
        int gold = 0, fish = 0;
        for (const auto& b : world->bonuses) {
            auto* bonus = dynamic_cast<BonusEntity*>(b.get());
            ASSERT_NE(bonus, nullptr);
            (bonus->getBonusType() == 4 ? gold : fish) += bonus->getBonusNum();
            // The line above counts everything that is not type 4 as fish, so this check makes
            // sure that no third type slips into that sum.
            EXPECT_TRUE(bonus->getBonusType() == 4 || bonus->getBonusType() == 3);
        }
        EXPECT_GE(gold, 5);
        EXPECT_LE(gold, 100);
        EXPECT_GE(fish, 5);
        EXPECT_LE(fish, 10);
    }
    {
        MonsterEgg* egg = spawn<MonsterEgg>(kEgg, Vec2(360, 900));
        egg->giveReward(MonsterEgg::Reward::Bubbles);
        // The number of bubbles varies, so only its limits are checked, and each one must be a
        // real bubble.
        EXPECT_GE(world->bubbles.size(), 1u);
        EXPECT_LE(world->bubbles.size(), 10u);
        for (const auto& b : world->bubbles) EXPECT_NE(dynamic_cast<MonsterBubble*>(b.get()), nullptr);
    }
    {
        MonsterEgg* egg = spawn<MonsterEgg>(kEgg, Vec2(360, 900));
        egg->giveReward(MonsterEgg::Reward::Fog);
        BarrierFog* fog = nullptr;
        for (engine::Node* n : world->getEffectLayer()->getChildren())
            if (auto* f = dynamic_cast<BarrierFog*>(n)) fog = f;
        ASSERT_NE(fog, nullptr);
        EXPECT_EQ(fog->getLocalZOrder(), 99);
    }
}

TEST_F(SpecialMonstersTest, AHostageLeftAloneIsRescuedWithoutFailingAnything) {
    MonsterHostage* hostage = spawn<MonsterHostage>(kHostage, Vec2(360, 800));
    ASSERT_NE(hostage, nullptr);
    EXPECT_NE(hostage->getChildByName(MonsterHostage::kGlowName), nullptr);
    ASSERT_TRUE(hostage->getArmature()->getAnimation()->hasMovement("rescure"));
    // an area effect does not hurt it
    AOEInfo blast;
    // 500 against 10 hp over a 720 by 1280 area would kill it many times over if area effects
    // counted.
    blast.attNum = 500;
    blast.size = engine::Size(720, 1280);
    RefPtr<AOEEntity> aoe = AOEEntity::create(blast);
    hostage->defense(aoe.get());
    // 482 frames are just over 8 s, the time after which a hostage nobody shot starts its rescue:
    // collision off, glow gone and the rescue movement playing. The 120 frames after that let it
    // finish.
    stepFrames(60 * 8 + 2);
    EXPECT_FALSE(hostage->getisActiveCol());
    EXPECT_EQ(hostage->getChildByName(MonsterHostage::kGlowName), nullptr);
    EXPECT_EQ(hostage->getArmature()->getAnimation()->getCurrentMovementID(), "rescure");
    stepFrames(120);
    EXPECT_TRUE(world->isRemoved(hostage));
    const auto reports = reportsOf(TaskHostage);
    ASSERT_EQ(reports.size(), 1u);
    // The argument tells the two endings apart: -1 for a saved hostage, an empty list for a lost
    // one.
    EXPECT_EQ(reports[0].args, std::vector<int>{-1}) << "saved: no failure";
}

TEST_F(SpecialMonstersTest, AShotHostageCriesDiesAndFailsTheHostageTask) {
    MonsterHostage* hostage = spawn<MonsterHostage>(kHostage, Vec2(360, 800));
    ASSERT_NE(hostage, nullptr);
    engine::LogCapture log;
    // An attack of 1 against 10 hp is enough: a single bullet hit dooms the hostage.
    hostage->defense(bullet(BulletInfo::TypeNormal, 1));
    EXPECT_TRUE(log.contains("hitted by bullet.........."));
    EXPECT_FALSE(hostage->getisActiveCol());
    EXPECT_EQ(hostage->getArmature()->getAnimation()->getCurrentMovementID(), "cry");
    // Waits for the cry and the death to play without fixing their length. The limit of 600 frames
    // turns a hostage that never leaves into a failure instead of an endless loop.
    int frames = 0;
    while (!world->isRemoved(hostage) && frames++ < 600) stepFrames(1);
    EXPECT_TRUE(world->isRemoved(hostage));
    const auto reports = reportsOf(TaskHostage);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].args.empty()) << "lost: the task fails";
    EXPECT_TRUE(played(EffectType::Ghost)) << "its ghost leaves";
    // shot twice or rescued later: still one report
    stepFrames(600);
    // The 600 extra frames run past the 8 s rescue time, so a rescue that still fired after the
    // death would show up as a second report.
    EXPECT_EQ(reportsOf(TaskHostage).size(), 1u);
}

TEST_F(SpecialMonstersTest, TheFogAlwaysEndsFiveSecondsAfterItStarts) {
    for (unsigned seed : {1u, 2u, 3u}) {
        // The drift target is drawn from the world's random source, so seeding it makes each run
        // repeatable and the three seeds try different targets.
        world->random.seed(seed);
        // The reference keeps the fog readable after it has left the layer, where the last check
        // asks for its parent.
        RefPtr<BarrierFog> fog = BarrierFog::create(BarrierInfo{});
        ASSERT_TRUE(fog);
        EXPECT_EQ(fog->getBarrierType(), BarrierInfo::Fog);
        EXPECT_FLOAT_EQ(fog->getScale(), 0.f);
        EXPECT_EQ(fog->getOpacity(), 0);
        fog->setPosition(Vec2(360, 900));
        world->getEffectLayer()->addChild(fog, 99);
        fog->start();
        const float s = fog->getFogSprite()->getContentSize().width;
        const Vec2 target = fog->getDriftTarget();
        // The target lies within 100 of half the fog picture's width in x, and from 640 up to but
        // not including 960 in y.
        EXPECT_GE(target.x, s / 2 - 100) << seed;
        EXPECT_LE(target.x, s / 2 + 100) << seed;
        EXPECT_GE(target.y, 640.f) << seed;
        EXPECT_LT(target.y, 960.f) << seed;
        // After 61 frames, just over 1 s, the fade-in and the drift must both be complete.
        stepFrames(61);
        EXPECT_EQ(fog->getOpacity(), 255) << seed;
        EXPECT_EQ(fog->getPosition(), target) << seed;
        // 61 and 235 frames make 296, just short of 5 s, so the fog must still be in its layer; 6
        // more make 302 and it must be gone, whichever target was drawn.
        stepFrames(60 * 3 + 55);
        EXPECT_NE(fog->getParent(), nullptr) << seed;
        stepFrames(6);
        EXPECT_EQ(fog->getParent(), nullptr) << seed;
    }
}

}  // namespace
