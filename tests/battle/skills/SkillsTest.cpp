// The skills, their item manager and the offer to buy a charge, on the
// battle layout's real skill buttons in a small test world.
#include <gtest/gtest.h>

#include "battle/BattleSetup.h"
#include "battle/bonus/AOEEntity.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/skills/GameSkillExchangeLayer.h"
#include "battle/skills/ItemManager.h"
#include "battle/skills/SkillFactory.h"
#include "battle/skills/Skill_Bomb.h"
#include "battle/skills/Skill_Forzen.h"
#include "battle/skills/Skill_Shield.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "engine/render/ProgressTimer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

namespace {

using battletest::TestWorld;
using engine::ui::ImageView;
using engine::ui::LayoutLoader;

// Exercises the three skills, their ItemManager and the exchange offer against a TestWorld, which
// records what a battle would receive: task events, player bullets, role-side entities, screen
// shakes and state changes. SetUp gives each skill two charges and binds the manager to the button
// images of the loaded layout. The tests then call useItemByID, with -1 to spend a charge and 1 to
// grant one, and compare the count in GameConfig, the badge on the button and the world's records.
// Cool-downs and durations run on stepped frames, 60 to the second.
class SkillsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameConfig* config = GameConfig::getInstance();
        // GameConfig is a singleton whose counts and fish the tests change, so it is reset and
        // reloaded before each one.
        config->resetForTesting();
        config->loadExp();
        config->loadSkillConfig();
        config->loadSkillData();
        // Two charges, so that one is left after a use. A second tap is then refused by the
        // cool-down and not because the skill is empty, which would open the offer instead.
        for (auto type : {SkillInfo::SkillBomb, SkillInfo::SkillFreeze, SkillInfo::SkillShield})
            config->getSkillByType(type).count = 2;
        world = battletest::addWorld(runEmptyScene());
        // the battle layout's skill buttons, as the battle binds them
        layout = LayoutLoader::createNode("csb/GameFightLayer.csb");
        ASSERT_NE(layout, nullptr);
        world->addChild(layout, 7);
        std::vector<ImageView*> images;
        // The order matters: the manager gets the images as a plain list, and the tests expect
        // type 1 on Image_skill1, type 2 on Image_skill2 and type 3 on Image_skill3.
        for (const char* name : {"Image_skill1", "Image_skill2", "Image_skill3"}) {
            images.push_back(LayoutLoader::seekNodeByName<ImageView>(layout, name));
            ASSERT_NE(images.back(), nullptr) << name;
        }
        items = ItemManager::create(images);
        world->addChild(items, 8);
        // Comes after addChild, since the manager has no parent to initialise from until then.
        items->initFromParent();
        world->itemManager = items;
    }
    void TearDown() override {
        // Cleared while the world is still attached: removeFromParent may drop the last reference
        // to it, so the world must not be touched afterwards.
        world->itemManager = nullptr;
        world->removeFromParent();
        stepFrames(1);
        // The factor is global and outlives the world. A test that stops in the middle of a freeze
        // would otherwise leave 0.3 behind for the next one.
        GameGlobal::getInstance()->setEnemySpeedFactor(1.f);
        BulletPool::getInstance()->removeAllObjects();
        MonsterPool::getInstance()->removeAllObjects();
        BonusPool::getInstance()->removeAllObjects();
        EngineTest::TearDown();
    }
    int count(SkillInfo::SkillType type) { return GameConfig::getInstance()->getSkillByType(type).count; }
    std::string badge(int type) {
        auto* label = LayoutLoader::seekNodeByName<engine::ui::TextBMFont>(
            layout, "BitmapFontLabel_number_" + std::to_string(type));
        // A missing label gives a text no count can equal, so the comparison fails with a readable
        // message instead of a null access.
        return label ? label->getString() : "<none>";
    }
    const TestWorld::TaskReport* lastTask(int id) const {
        for (auto it = world->tasks.rbegin(); it != world->tasks.rend(); ++it)
            if (it->taskID == id) return &*it;
        return nullptr;
    }

    // Plain pointers into the node tree: layout and items are children of world, so none of the
    // three may be used once the world has been removed.
    TestWorld* world = nullptr;
    engine::Node* layout = nullptr;
    ItemManager* items = nullptr;
};

TEST_F(SkillsTest, TheFactoryMakesTheSkillOfEachType) {
    struct Case {
        // Types 1 to 3 are the real skills. 0, 4 and -1 lie just outside on both sides, and a null
        // kind means the factory must not make a skill for them.
        int type;
        const char* kind;
    } cases[] = {{1, "bomb"}, {2, "freeze"}, {3, "shield"}, {0, nullptr}, {4, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        SkillInfo info;
        info.id = static_cast<SkillInfo::SkillType>(c.type);
        info.cd = 4;
        engine::RefPtr<SkillBase> skill = SkillFactory::getInstance()->createSkill(info);
        // dynamic_cast of a null pointer gives null, so a type without a skill falls through the
        // whole chain and compares as "none".
        const char* kind = dynamic_cast<Skill_Bomb*>(skill.get())     ? "bomb"
                           : dynamic_cast<Skill_Forzen*>(skill.get()) ? "freeze"
                           : dynamic_cast<Skill_Shield*>(skill.get()) ? "shield"
                                                                      : nullptr;
        EXPECT_STREQ(kind ? kind : "none", c.kind ? c.kind : "none") << "type " << c.type;
        if (skill) {
            EXPECT_EQ(skill->getSkillType(), info.id);
            EXPECT_FLOAT_EQ(skill->getCDTime(), 4.f);
        }
    }
}

TEST_F(SkillsTest, TheManagerBindsEverySkillToItsButtonWithItsStrength) {
    ASSERT_EQ(items->getSkills().size(), 3u);
    GameConfig* config = GameConfig::getInstance();
    const int level = config->getCurrentLevel();
    auto* bomb = dynamic_cast<Skill_Bomb*>(items->getSkill(SkillInfo::SkillBomb));
    auto* freeze = dynamic_cast<Skill_Forzen*>(items->getSkill(SkillInfo::SkillFreeze));
    auto* shield = dynamic_cast<Skill_Shield*>(items->getSkill(SkillInfo::SkillShield));
    // Stops the test here if a cast failed, as the lines below dereference all three.
    ASSERT_TRUE(bomb && freeze && shield);
    // The bomb's strength is a whole number, so the table value is cut to int before comparing;
    // the other two use theirs as a duration in seconds and keep the fraction.
    EXPECT_EQ(bomb->getAttNum(), static_cast<int>(config->getSkillData(SkillInfo::SkillBomb, level)));
    EXPECT_FLOAT_EQ(freeze->getDurationTime(), config->getSkillData(SkillInfo::SkillFreeze, level));
    EXPECT_FLOAT_EQ(shield->getDurationTime(), config->getSkillData(SkillInfo::SkillShield, level));
    for (int type = 1; type <= 3; ++type) {
        SkillBase* skill = items->getSkill(static_cast<SkillInfo::SkillType>(type));
        ASSERT_NE(skill->getCDTimer(), nullptr) << "a cool-down overlay on button " << type;
        // The overlay hangs directly under its button image, so the parent's name shows which
        // button the skill was bound to.
        EXPECT_EQ(skill->getCDTimer()->getParent()->getName(), "Image_skill" + std::to_string(type));
        EXPECT_EQ(badge(type), "2");
    }
    // where the icon of a granted charge flies to
    auto* button = LayoutLoader::seekNodeByName<ImageView>(layout, "Image_skill2");
    // A node's position is in its parent's space, so it is converted through the parent and not
    // through the button itself. Types without a button give the zero vector.
    EXPECT_EQ(items->getSkillImagePosition(SkillInfo::SkillFreeze), button->getParent()->convertToWorldSpace(button->getPosition()));
    EXPECT_EQ(items->getSkillImagePosition(SkillInfo::SkillNone), engine::Vec2());
    EXPECT_EQ(items->getSkillImagePosition(static_cast<SkillInfo::SkillType>(4)), engine::Vec2());
}

TEST_F(SkillsTest, TheBombCostsAChargeHitsTheWholeScreenAndCoolsDown) {
    SkillBase* bomb = items->getSkill(SkillInfo::SkillBomb);
    items->useItemByID(SkillInfo::SkillBomb, -1);
    EXPECT_EQ(count(SkillInfo::SkillBomb), 1);
    EXPECT_EQ(badge(1), "1");
    // One use is reported as two events, the limit event first. The task kinds for skill use
    // listen to different ones, so dropping either would leave one kind deaf.
    ASSERT_EQ(world->tasks.size(), 2u);
    EXPECT_EQ(world->tasks[0].taskID, TaskUseSkillLimit);
    EXPECT_EQ(world->tasks[1].taskID, TaskUseSkill);
    EXPECT_EQ(world->tasks[1].args, std::vector<int>{1});
    // The blast takes part in the battle as a single player bullet whose rectangle covers the full
    // 720 x 1280 screen.
    ASSERT_EQ(world->playerBullets.size(), 1u);
    auto* blast = dynamic_cast<AOEEntity*>(world->playerBullets[0].get());
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->getAOEID(), 101) << "bomb kills count for weapon id 101";
    EXPECT_EQ(blast->getAttNum(), static_cast<Skill_Bomb*>(bomb)->getAttNum());
    EXPECT_EQ(blast->getActRect(), engine::Rect(0, 0, 720, 1280));
    EXPECT_EQ(world->screenShakes, 1);
    EXPECT_FALSE(bomb->getCanUse());
    // The overlay starts at 100 and reaches 0 when the skill is ready again.
    EXPECT_FLOAT_EQ(bomb->getCDTimer()->getPercentage(), 100.f);

    // a tap while it cools down does nothing and costs nothing
    items->useItemByID(SkillInfo::SkillBomb, -1);
    EXPECT_EQ(count(SkillInfo::SkillBomb), 1);
    EXPECT_EQ(world->playerBullets.size(), 1u);
    // Seconds times 60 with 2 spare frames, because the cast cuts off a fraction of a frame and
    // the end is only noticed in a step.
    stepFrames(static_cast<int>(bomb->getCDTime() * 60) + 2);
    EXPECT_TRUE(bomb->getCanUse());
    EXPECT_FLOAT_EQ(bomb->getCDTimer()->getPercentage(), 0.f);
}

TEST_F(SkillsTest, TheFreezeSlowsTheEnemiesForItsTimeAndGivesExactlyTheNormalSpeedBack) {
    auto* freeze = dynamic_cast<Skill_Forzen*>(items->getSkill(SkillInfo::SkillFreeze));
    items->useItemByID(SkillInfo::SkillFreeze, -1);
    EXPECT_FLOAT_EQ(GameGlobal::getInstance()->getEnemySpeedFactor(), 0.3f);
    EXPECT_TRUE(freeze->isFreezing());
    // a second freeze within the cool-down is impossible
    items->useItemByID(SkillInfo::SkillFreeze, -1);
    // Two charges less the first use. The refused second tap must not take the count to 0.
    EXPECT_EQ(count(SkillInfo::SkillFreeze), 1);
    stepFrames(30);
    // Written halfway to show how the freeze ends: it sets the factor to 1 and does not undo its
    // own scaling. Dividing the meddled value by 0.3 would give about 1.67.
    GameGlobal::getInstance()->setEnemySpeedFactor(0.5f);  // someone else meddles
    // With the 30 frames already stepped, this ends about half a second after the freeze has run
    // out.
    stepFrames(static_cast<int>(freeze->getDurationTime() * 60));
    EXPECT_FALSE(freeze->isFreezing());
    // Compared exactly, unlike the 0.3 above, since a rounding rest would leave the enemies
    // slightly off speed for good.
    EXPECT_EQ(GameGlobal::getInstance()->getEnemySpeedFactor(), 1.0f);
}

TEST_F(SkillsTest, AFreezeThatLeavesTheBattleGivesTheSpeedBack) {
    items->useItemByID(SkillInfo::SkillFreeze, -1);
    ASSERT_FLOAT_EQ(GameGlobal::getInstance()->getEnemySpeedFactor(), 0.3f);
    // No frame is stepped between the use and the check, so the speed has to come back through the
    // removal itself and not through the freeze's timer.
    items->removeFromParent();
    EXPECT_EQ(GameGlobal::getInstance()->getEnemySpeedFactor(), 1.0f);
}

TEST_F(SkillsTest, TheShieldGuardsTheCatForItsDuration) {
    RoleInfo info;
    info.maxBlood = 100;
    engine::RefPtr<FightRole> cat = FightRole::create(info);
    ASSERT_NE(cat, nullptr);
    cat->setPosition(engine::Vec2(360, 120));
    world->getLogicLayer()->addChild(cat.get(), 10);
    // The shield finds the cat through the world's role; being in the logic layer alone is not
    // what this test relies on, as the next test leaves the role unset.
    world->role = cat;
    auto* shield = dynamic_cast<Skill_Shield*>(items->getSkill(SkillInfo::SkillShield));
    items->useItemByID(SkillInfo::SkillShield, -1);
    ASSERT_NE(cat->getChildByName("shield"), nullptr) << "the cat has its shield";
    EXPECT_EQ(world->roleSide.size(), 1u) << "the shield is on the role side";
    EXPECT_FALSE(shield->getCanUse());
    // One second more than the duration, which leaves time for the shield to go away after it has
    // expired.
    stepFrames(static_cast<int>(shield->getDurationTime() * 60) + 60);
    EXPECT_EQ(cat->getChildByName("shield"), nullptr) << "gone after its time";
    world->role = nullptr;
}

// SetUp puts no role into the world. The use still counts in full, with the charge going from 2 to
// 1 and the cool-down starting, but nothing is added to the role side.
TEST_F(SkillsTest, WithoutACatTheShieldOnlyCoolsDown) {
    items->useItemByID(SkillInfo::SkillShield, -1);
    EXPECT_EQ(count(SkillInfo::SkillShield), 1);
    EXPECT_FALSE(items->getSkill(SkillInfo::SkillShield)->getCanUse());
    EXPECT_TRUE(world->roleSide.empty());
}

TEST_F(SkillsTest, WithNoChargeLeftTheBattleOffersOne) {
    GameConfig::getInstance()->getSkillByType(SkillInfo::SkillShield).count = 0;
    items->useItemByID(SkillInfo::SkillShield, -1);
    EXPECT_EQ(world->buySkillType, SkillInfo::SkillShield);
    // Has to be fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(world->states.empty());
    EXPECT_EQ(world->states.back(), GameState::SkillOffer);
    EXPECT_EQ(count(SkillInfo::SkillShield), 0);
    EXPECT_TRUE(world->tasks.empty()) << "nothing was used";
    // The refused use must not start a cool-down, or a charge bought in the offer could not be
    // used at once.
    EXPECT_TRUE(items->getSkill(SkillInfo::SkillShield)->getCanUse());
}

TEST_F(SkillsTest, AGrantedChargeIsLostWhileTheSkillCoolsDown) {
    // The count runs 2, 3, 2, 2: a grant on a ready skill adds one, the use takes one and starts
    // the cool-down, and the second grant falls into that cool-down and is dropped.
    items->useItemByID(SkillInfo::SkillBomb, 1);
    EXPECT_EQ(count(SkillInfo::SkillBomb), 3);
    EXPECT_TRUE(world->tasks.empty()) << "a charge gained is no use";
    items->useItemByID(SkillInfo::SkillBomb, -1);
    EXPECT_EQ(count(SkillInfo::SkillBomb), 2);
    items->useItemByID(SkillInfo::SkillBomb, 1);
    EXPECT_EQ(count(SkillInfo::SkillBomb), 2);
    EXPECT_EQ(badge(1), "2");
}

TEST_F(SkillsTest, APausedSkillPausesItsCoolDown) {
    SkillBase* bomb = items->getSkill(SkillInfo::SkillBomb);
    items->useItemByID(SkillInfo::SkillBomb, -1);
    // Paused right after the use, before any frame has passed, so the overlay must still read 100
    // after more than a whole cool-down. The full time is then still due after resume.
    bomb->pause();
    stepFrames(static_cast<int>(bomb->getCDTime() * 60) + 10);
    EXPECT_FALSE(bomb->getCanUse());
    EXPECT_FLOAT_EQ(bomb->getCDTimer()->getPercentage(), 100.f);
    bomb->resume();
    stepFrames(static_cast<int>(bomb->getCDTime() * 60) + 2);
    EXPECT_TRUE(bomb->getCanUse());
}

TEST_F(SkillsTest, TheOfferTradesFishForOneChargeAndTheBattleResumesOnlyWhenClosed) {
    GameConfig* config = GameConfig::getInstance();
    config->getSkillByType(SkillInfo::SkillFreeze).count = 0;
    // A copy, so the price used in the sums below stays put while the config changes.
    const SkillInfo skill = config->getSkillByType(SkillInfo::SkillFreeze);
    ASSERT_GT(skill.price, 0);
    // Adds the difference, so the balance ends at price + 5 whatever it was before. With a price
    // of 100 and 30 fish this adds 75 and gives 105. One trade then leaves 5, and the second is
    // refused as long as the price is above 5.
    config->addGameItem(GameItems::Fish, skill.price + 5 - config->getGameItem(GameItems::Fish));
    GameSkillExchangeLayer* offer = GameSkillExchangeLayer::create(SkillInfo::SkillFreeze);
    ASSERT_NE(offer, nullptr);
    world->addChild(offer, 20);
    // Set by hand because the offer is created directly here, without an empty skill asking the
    // world for it. Closing must bring it back to Playing.
    world->state = GameState::SkillOffer;
    EXPECT_EQ(offer->getName(), "GameSkillExchangeLayer");
    ASSERT_NE(offer->getFishLabel(), nullptr);
    EXPECT_EQ(offer->getFishLabel()->getString(), std::to_string(skill.price + 5));
    EXPECT_EQ(offer->getSkillNumLabel()->getString(), "0");

    EXPECT_TRUE(offer->exchange());
    EXPECT_EQ(count(SkillInfo::SkillFreeze), 1);
    EXPECT_EQ(config->getGameItem(GameItems::Fish), 5);
    EXPECT_EQ(offer->getFishLabel()->getString(), "5");
    EXPECT_EQ(offer->getSkillNumLabel()->getString(), "1");
    // not enough fish: nothing changes
    EXPECT_FALSE(offer->exchange());
    EXPECT_EQ(count(SkillInfo::SkillFreeze), 1);
    EXPECT_EQ(config->getGameItem(GameItems::Fish), 5);
    EXPECT_EQ(offer->getParent(), world) << "the offer stays open";
    EXPECT_EQ(world->state, GameState::SkillOffer);

    offer->closeOffer();
    // Closing takes a few frames, so the layer and the state are checked only after these.
    stepFrames(10);
    EXPECT_EQ(world->getChildByName("GameSkillExchangeLayer"), nullptr);
    EXPECT_EQ(world->state, GameState::Playing);
}

TEST_F(SkillsTest, ThereIsNoOfferForANonSkill) {
    // No layer at all is made for these, so a caller has to check for null before adding the offer
    // to a scene.
    EXPECT_EQ(GameSkillExchangeLayer::create(SkillInfo::SkillNone), nullptr);
    EXPECT_EQ(GameSkillExchangeLayer::create(static_cast<SkillInfo::SkillType>(9)), nullptr);
}

}  // namespace
