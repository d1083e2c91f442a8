// The following pet in a small battle world: it wanders, chases the monster
// it is given, shoots at it in range and lets go of it when it leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/BattleSetup.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/entity/BulletPool.h"
#include "battle/pets/GameCompanion.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "support/TestSupport.h"

namespace {

using battletest::TestWorld;
using engine::Vec2;

// A still target the pet can be given.
class Target : public Entity {
public:
    static Target* create() { return engine::createAutoreleased<Target>(); }
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
};

PetInfo shootingPet(int level) {
    PetInfo info;
    info.sid = 0;
    info.attType = PetInfo::PetAttShot;
    info.level = level;
    info.att = 6;
    info.bulletType = BulletInfo::TypeNormal;
    info.bulletRes = "game/bullets/pet_normal.png";
    info.petfile = "armature/pet_1.json";
    info.arname = "pet_1";
    return info;
}

class PetTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        BulletPool::getInstance()->removeAllObjects();
        registerBulletClasses();
        world = battletest::addWorld(runEmptyScene());
    }
    void TearDown() override {
        world->removeFromParent();
        stepFrames(1);
        BulletPool::getInstance()->removeAllObjects();
        BulletPool::getInstance()->clearReleaseList();
        EngineTest::TearDown();
    }
    GameCompanion* addPet(const PetInfo& info, Vec2 at = Vec2(310, 300)) {
        GameCompanion* pet = GameCompanion::create(info);
        EXPECT_NE(pet, nullptr);
        pet->setPosition(at);
        world->getLogicLayer()->addChild(pet, 11);
        world->addPet(pet);
        pet->start();
        return pet;
    }
    Target* addTarget(Vec2 at) {
        Target* t = Target::create();
        t->setPosition(at);
        world->getMonsterLayer()->addChild(t);
        world->addEnemy(t);
        return t;
    }
    size_t petBullets() const {
        size_t n = 0;
        for (const auto& b : world->getPlayerBulletList())
            if (auto* bullet = dynamic_cast<BulletBase*>(b.get()))
                if (bullet->getCamp() == static_cast<int>(ObjType::Pet)) ++n;
        return n;
    }
    TestWorld* world = nullptr;
};

TEST_F(PetTest, APetTouchesNothingAndBuildsItsActions) {
    GameCompanion* pet = addPet(shootingPet(1));
    EXPECT_EQ(pet->getMyType(), ObjType::Pet);
    EXPECT_FALSE(pet->getisActiveCol());
    EXPECT_FLOAT_EQ(pet->getAttackRadius(), 300.f);
    EXPECT_FLOAT_EQ(pet->getPatrolRadius(), 500.f);
    ASSERT_EQ(pet->getAIActions().size(), 3u);
    ASSERT_NE(pet->getArmature(), nullptr);
    EXPECT_TRUE(pet->getArmature()->getAnimation()->hasMovement("attack"));

    PetInfo walker = shootingPet(1);
    walker.attType = PetInfo::AttNone;
    GameCompanion* other = addPet(walker);
    EXPECT_EQ(other->getAIActions().size(), 2u);
    EXPECT_FLOAT_EQ(other->getAttackRadius(), 150.f);
    EXPECT_EQ(other->getAttAction(other->getPetAttType()), nullptr);
}

TEST_F(PetTest, ALevelTwoPetWandersAt110To160AndChasesAt300) {
    GameCompanion* pet = addPet(shootingPet(2));
    PetAIAction_FreeMove* move = pet->getFreeMoveAI();
    ASSERT_NE(move, nullptr);
    pet->setPosition(Vec2(350, 300));  // inside the rectangle: no edge turns the speed
    for (int i = 0; i < 200; ++i) {
        move->genrateSpeed();
        const float speed = std::hypot(move->getMoveSpeed().x, move->getMoveSpeed().y);
        EXPECT_GE(speed, 110.f - 1e-3f);
        EXPECT_LT(speed, 160.f + 1e-3f);
    }

    Target* far = addTarget(Vec2(350, 1100));
    pet->setTarget(far);
    EXPECT_EQ(pet->getCurAI(), move);
    const Vec2 before = pet->getPosition();
    stepFrames(30);  // half a second towards a target 800 points away
    EXPECT_NEAR(pet->getPosition().distance(before), 150.f, 1.f);
    EXPECT_NEAR(pet->getRotation(), 0.f, 1e-3f);  // facing up, towards it
}

TEST_F(PetTest, TheChaseEndsInRangeAndTheShotsFlyAtTheTarget) {
    GameCompanion* pet = addPet(shootingPet(1));
    Target* monster = addTarget(Vec2(310, 900));
    pet->setTarget(monster);
    // a second target while one is held is ignored
    Target* other = addTarget(Vec2(100, 500));
    pet->setTarget(other);
    EXPECT_EQ(pet->getTarget(), monster);

    int frames = 0;
    while (pet->getPosition().distance(monster->getPosition()) > 300.f && frames < 600) {
        stepFrames(1);
        ++frames;
    }
    ASSERT_LT(frames, 600);
    stepFrames(120);  // in range: the pet shoots
    EXPECT_GE(petBullets(), 1u);
    EXPECT_LE(pet->getPosition().distance(monster->getPosition()), 300.f + 1.f);
    for (const auto& b : world->getPlayerBulletList()) {
        const Vec2 speed = b->getSpeed();
        EXPECT_GT(speed.y, 0.f);  // up, at the monster
    }
}

TEST_F(PetTest, AMonsterThatLeavesIsForgottenAndThePetWandersOn) {
    GameCompanion* pet = addPet(shootingPet(1));
    Target* monster = addTarget(Vec2(310, 600));
    pet->setTarget(monster);
    stepFrames(20);
    Target* bystander = addTarget(Vec2(100, 900));
    pet->removeTarget(bystander);  // someone else: nothing changes
    EXPECT_EQ(pet->getTarget(), monster);
    pet->removeTarget(monster);
    EXPECT_EQ(pet->getTarget(), nullptr);
    stepFrames(2);
    bool running = false;
    for (const auto& action : pet->getAIActions()) {
        EXPECT_EQ(action->getTarget(), nullptr);
        running = running || action->isRunning();
    }
    EXPECT_TRUE(running);
    // a new monster can be given again
    Target* next = addTarget(Vec2(310, 700));
    pet->setTarget(next);
    EXPECT_EQ(pet->getTarget(), next);
}

TEST_F(PetTest, APetWithoutItsArmatureStillShootsOnATimer) {
    PetInfo info = shootingPet(1);
    info.arname = "pet_that_is_not_there";
    info.petfile = "armature/pet_that_is_not_there.json";
    GameCompanion* pet = addPet(info);
    Target* monster = addTarget(Vec2(310, 450));  // already in range
    pet->setTarget(monster);
    stepFrames(120);
    EXPECT_GE(petBullets(), 2u);
}

}  // namespace
