/*
 * Plays hits, touches, drops and shots on pooled monsters and checks what they leave behind in hit
 * points, states, drops, labels and effects. Most tests spawn a monster into the fixture's battle,
 * call attackedBy(), defense() or attacking() by hand, step frames and read the monster back. A
 * RefPtr keeps the monster readable after its life has ended. Tests that change the logic step,
 * the combo count or the armed listener put it back at their end, because these are shared with
 * the tests that follow.
 */
#include <climits>
#include <memory>

#include "battle/bonus/BonusEntity.h"
#include "battle/bullets/BulletElectromagnetic.h"
#include "battle/bullets/BulletIce.h"
#include "battle/effects/Toast.h"
#include "battle/monsters/MonsterActionStyle.h"
#include "engine/armature/Armature.h"
#include "engine/text/Label.h"
#include "engine/ui/LoadingBar.h"
#include "battle/monsters/MonsterTestSupport.h"
#include "data/WeaponData.h"

using namespace engine;
using namespace monstertest;

namespace {

// A bubble stand-in that hears of the death of the monster it holds.
class Bubble : public Entity {
public:
    // The type tag is all that marks this entity as a bubble to a monster, since the class derives
    // straight from Entity. The result is autoreleased, so a test that steps frames has to hold it
    // in a RefPtr.
    static Bubble* create() {
        Bubble* b = createAutoreleased<Bubble>();
        b->setMyType(ObjType::Bubble);
        return b;
    }
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
    // Counts rather than sets a flag, so a test can tell one notice from two.
    void onDead() override { ++deaths; }
    int deaths = 0;
};

// Keeps the order in which the battle lists its drops, which the tests index by. The pointers are
// borrowed: the battle's list owns the bonuses.
std::vector<BonusEntity*> bonusesOf(GamingScene* battle) {
    std::vector<BonusEntity*> out;
    for (const auto& e : battle->getBonusList())
        if (auto* b = dynamic_cast<BonusEntity*>(e.get())) out.push_back(b);
    return out;
}

}  // namespace

TEST_F(MonsterTest, DamageClampsAtZeroAndHealingAtTheMaximum) {
    struct Case {
        const char* name;
        std::vector<int> hits;
        int hp;
    };
    // The monster starts at its maximum of 100, and a negative hit heals. Each hit is clamped by
    // itself: 60 then -500 goes to 40 and stops at 100. With INT_MIN + 1 the healing is the
    // largest int, which added to the 90 left would overflow unless it is limited first.
    const Case cases[] = {
        {"overkill", {250}, 0},
        {"heal at full", {-50}, 100},
        {"hurt then healed", {60, -30}, 70},
        {"healed past the maximum", {60, -500}, 100},
        {"huge heal", {10, INT_MIN + 1}, 100},
        {"huge damage", {INT_MAX}, 0},
    };
    for (const Case& c : cases) {
        RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
        for (int damage : c.hits) monster->attackedBy(damage);
        EXPECT_EQ(monster->getiHP(), c.hp) << c.name;
        // Ends this case's monster so that the next one starts alone and with full health.
        monster->toDestory();
    }
}

TEST_F(MonsterTest, HealthBarShowsFromTheStartAndEasesToTheHealth) {
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
    ui::LoadingBar* bar = monster->getHealthBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(monster->getHealthBarImage(), MonsterBase::kBloodBarImage);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_NE(monster->getHealthBarBackground(), nullptr);
    EXPECT_TRUE(monster->getHealthBarBackground()->isVisible());
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.f);
    monster->attackedBy(25);
    EXPECT_TRUE(bar->isVisible());
    // The bar eases to its new value through a tagged action. The tag lets a later hit find the
    // running one and take its place instead of two pulling at the bar together.
    EXPECT_NE(bar->getActionByTag(MonsterBase::kBloodActionTag), nullptr);
    monster->attackedBy(25);  // the second hit replaces the running progress
    // 0.2 s is enough for the easing to finish. The end value is 100 - 25 - 25 = 50, counted from
    // the health and not from where the first easing was cut off.
    stepFrames(12);
    EXPECT_EQ(bar->getActionByTag(MonsterBase::kBloodActionTag), nullptr);
    EXPECT_NEAR(bar->getPercent(), 50.f, 0.01f);
}

TEST_F(MonsterTest, DropsSpreadInRingsOfEightUnitsTwoPerBonus) {
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 700));
    // A chance of 1 makes each drop certain, so the amounts and the order can be checked exactly.
    // 20 units in twos make ten drops, and 3 units make one of 2 and one of 1: twelve together.
    monster->addBonus(ItemChance{4, 20, 1.f});
    monster->addBonus(ItemChance{3, 3, 1.f});
    const Vec2 cat(360, 150);
    monster->generateBonus(cat);
    const std::vector<BonusEntity*> drops = bonusesOf(battle);
    ASSERT_EQ(drops.size(), 12u);
    // A ring of eight units is four drops, and each further ring starts 0.1 s later: the drops 0
    // to 3 wait 0, 4 to 7 wait 0.1, and 8 and 9 wait 0.2. The second item begins again at the
    // first ring.
    const struct {
        GameItem type;
        int num;
        float delay;
    } expected[] = {{4, 2, 0.f}, {4, 2, 0.f}, {4, 2, 0.f}, {4, 2, 0.f}, {4, 2, .1f}, {4, 2, .1f},
                    {4, 2, .1f}, {4, 2, .1f}, {4, 2, .2f}, {4, 2, .2f}, {3, 2, 0.f}, {3, 1, 0.f}};
    for (size_t i = 0; i < drops.size(); ++i) {
        EXPECT_EQ(drops[i]->getBonusType(), expected[i].type) << i;
        EXPECT_EQ(drops[i]->getBonusNum(), expected[i].num) << i;
        EXPECT_FLOAT_EQ(drops[i]->getMoveDelayTime(), expected[i].delay) << i;
        EXPECT_EQ(drops[i]->getTargetPos(), cat) << i;
        // Drops go on the effect layer and not on the monster, so they stay when it is removed.
        EXPECT_EQ(drops[i]->getParent(), battle->getEffectLayer()) << i;
        const Vec2 p = drops[i]->getPosition();
        // The scatter is random, so only its limits are tested: 80 units are kept free on each
        // side of the 720 by 1280 field.
        EXPECT_GT(p.x, 80.f) << i;
        EXPECT_LT(p.x, 640.f) << i;
        EXPECT_GT(p.y, 80.f) << i;
        EXPECT_LT(p.y, 1200.f) << i;
        EXPECT_GE(drops[i]->getOcurDiffPos().x, 10.f) << i;
    }
}

TEST_F(MonsterTest, DropsNearAnEdgeArePushedBackInside) {
    // The monster stands beyond both limits, 640 and 1200, so a drop placed around it has to be
    // moved inwards on both axes.
    RefPtr<Monster> monster = spawn(kPlain, Vec2(700, 1250));
    monster->addBonus(ItemChance{4, 2, 1.f});
    monster->generateBonus(Vec2(360, 150));
    const std::vector<BonusEntity*> drops = bonusesOf(battle);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_LT(drops[0]->getPositionX(), 640.f);
    EXPECT_LT(drops[0]->getPositionY(), 1200.f);
}

TEST_F(MonsterTest, DropChancesAndHeroPiecesGivenOncePerLevel) {
    // One monster without a drop could be luck. Twenty in a row show that a chance of 0 gives
    // nothing.
    for (int i = 0; i < 20; ++i) {
        RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 700));
        monster->addBonus(ItemChance{4, 1, 0.f});
        monster->generateBonus(Vec2());
        monster->toDestory();
    }
    EXPECT_TRUE(bonusesOf(battle).empty());

    // a piece is found only when it reaches the cat: two monsters drop both
    // pieces, and nothing is recorded while they fly
    for (int i = 0; i < 2; ++i) {
        RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 700));
        monster->addBonus(ItemChance{7, 1, 1.f});
        monster->addBonus(ItemChance{8, 1, 1.f});
        monster->generateBonus(Vec2());
        monster->toDestory();
    }
    // The list now reads 7, 8, 7, 8, two from each monster, and the indices below rely on this
    // order.
    std::vector<BonusEntity*> drops = bonusesOf(battle);
    ASSERT_EQ(drops.size(), 4u);
    EXPECT_EQ(drops[0]->getBonusType(), 7);
    EXPECT_EQ(drops[1]->getBonusType(), 8);
    EXPECT_TRUE(DBHelper::getInstance()->queryHeroPiece(TollgatePosition(1, 1)).empty());

    // the cat collects the first piece 7; the second is worth nothing then
    FightRole* cat = battle->getRole();
    ASSERT_NE(cat, nullptr);
    cat->defense(drops[0]);
    EXPECT_EQ(DBHelper::getInstance()->queryHeroPiece(TollgatePosition(1, 1)), (std::vector<GameItem>{7}));
    // This is the second monster's piece 7. It is marked as granted, so it is dealt with, but adds
    // nothing to the collected items.
    cat->defense(drops[2]);
    EXPECT_TRUE(drops[2]->isGranted());
    ASSERT_EQ(cat->getCollectedItems().size(), 1u);
    EXPECT_EQ(cat->getCollectedItems()[0].num, 1);

    // the level has given piece 7 now: a new drop of it is skipped, 8 still comes
    const size_t before = bonusesOf(battle).size();
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 700));
    monster->addBonus(ItemChance{7, 1, 1.f});
    monster->addBonus(ItemChance{8, 1, 1.f});
    monster->generateBonus(Vec2());
    drops = bonusesOf(battle);
    ASSERT_EQ(drops.size(), before + 1);
    EXPECT_EQ(drops.back()->getBonusType(), 8);
    // Piece 8 is recorded next to 7, so each kind of piece is given once by itself and one does
    // not block the other.
    cat->defense(drops[1]);
    EXPECT_EQ(DBHelper::getInstance()->queryHeroPiece(TollgatePosition(1, 1)), (std::vector<GameItem>{7, 8}));
}

TEST_F(MonsterTest, ABossDropOfSeveralPiecesGivesThemAll) {
    // coins come two to a drop; the pieces of one drop fly as one, since only
    // the first of a level's pieces to arrive counts
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 700));
    monster->addBonus(ItemChance{8, 3, 1.f});
    monster->addBonus(ItemChance{4, 3, 1.f});
    monster->generateBonus(Vec2());
    std::vector<BonusEntity*> pieces, coins;
    // Sorts the drops by kind, since only their number and not their order matters here.
    for (BonusEntity* b : bonusesOf(battle)) (b->getBonusType() == 8 ? pieces : coins).push_back(b);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(coins.size(), 2u);
    FightRole* cat = battle->getRole();
    ASSERT_NE(cat, nullptr);
    // The whole amount of 3 has to come with this single arrival, because a later piece of the
    // same kind would be worth nothing.
    cat->defense(pieces[0]);
    ASSERT_EQ(cat->getCollectedItems().size(), 1u);
    EXPECT_EQ(cat->getCollectedItems()[0].num, 3);
}

// The weapon screen's damage a second for a laser is what its beam burns: a
// tick of a tenth of the attack a second while the magazine lasts, then the
// reload. It once counted a full attack per round, twenty times the burn,
// and the dearest early weapon was the weakest in every battle.
TEST_F(MonsterTest, ALasersDamageASecondIsWhatItsBeamBurns) {
    auto laser = std::make_unique<WeaponData>();
    laser->setBulletType(2);
    laser->setReloadTime(1.f);
    // level 1: 4 rounds 0.5 s apart (a 2 s beam), attack 50 (ticks of 5)
    laser->setLevelTables({4}, {0.5f}, {50}, {}, {}, {});
    // A beam of 4 x 0.5 = 2 s burns 5 a second, spread over 2 s of firing and 1 s of reload: 10 /
    // 3, about 3.33.
    const float figure = laser->getSecondAtkPowerByLv(1);
    EXPECT_NEAR(figure, 5.f * 2.f / 3.f, 1e-4);
    // the same rows as a gun that fires bullets: a full hit a round
    laser->setBulletType(1);
    // Each of the four rounds lands its full 50 within the same 3 s: 200 / 3, about 66.7, twenty
    // times the laser's figure.
    EXPECT_NEAR(laser->getSecondAtkPowerByLv(1), 50.f * 4.f / 3.f, 1e-4);

    // three magazines burnt on a monster that stands still: a beam a
    // magazine, held for its 2 s, then the 1 s reload without one
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
    monster->setSpeed(Vec2());
    const int hp0 = monster->getiHP();
    // The step limit is switched off so that a stepped frame is one update of the laser timers,
    // matching the one hit played after it.
    director()->setMaxLogicStep(0.f);
    const float dt = 1.f / 60.f;
    for (int magazine = 0; magazine < 3; ++magazine) {
        // A new beam for each magazine starts with a new arming time. Its ticks fall about 0.1 s
        // and 1.1 s after first contact, and a third at 2.1 s would come after the beam has ended.
        // That is 10 a magazine and 30 in all, so the monster with its 100 hit points survives the
        // test.
        BulletBase* beam = bullet(BulletInfo::TypeLaser, 50);
        ASSERT_NE(beam, nullptr);
        for (int frame = 0; frame < 120; ++frame) {
            stepFrames(1, dt);
            monster->defense(beam);
        }
        beam->toDestory();
        stepFrames(60, dt);
    }
    director()->setMaxLogicStep(1.f / 60.f);
    // Nine seconds are three magazines of 2 s beam and 1 s reload, so 30 / 9 = 3.33 has to meet
    // the figure above.
    const float burnt = float(hp0 - monster->getiHP()) / 9.f;
    EXPECT_NEAR(burnt, figure, 0.05f * figure) << "hit points lost a second over three magazines";
}

TEST_F(MonsterTest, LaserDealsTicksOnItsOwnTimerPerLaser) {
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
    // Standing still keeps the monster in the field for the whole run.
    monster->setSpeed(Vec2());
    BulletBase* first = bullet(BulletInfo::TypeLaser, 100);
    BulletBase* second = bullet(BulletInfo::TypeLaser, 50);
    ASSERT_TRUE(first && second);
    const float dt = 0.03f;
    std::vector<int> hp;
    // the hits are played by hand once a frame, so a frame is one logic step
    director()->setMaxLogicStep(0.f);
    for (int frame = 0; frame < 40; ++frame) {
        stepFrames(1, dt);
        monster->defense(first);
        // The later start sets the two timers apart, so a timer shared by both lasers would show
        // as a tick in the wrong frame.
        if (frame >= 2) monster->defense(second);  // comes two frames later
        hp.push_back(monster->getiHP());
    }
    // the first laser arms 0.1 s then ticks 100 / 10; the second ticks 50 / 10
    // two frames after it; a tick re-arms 1.0 s
    EXPECT_EQ(hp[0], 100);
    // Three frames after the arming only 0.09 s have passed. The fourth makes 0.12 s, and the
    // first laser takes 10.
    EXPECT_EQ(hp[3], 100);
    EXPECT_EQ(hp[4], 90);
    // The second laser was armed in frame 2, so its 5 come off in frame 6.
    EXPECT_EQ(hp[6], 85);
    EXPECT_EQ(hp[36], 85);
    // 34 frames of 0.03 s are 1.02 s, so the first laser, which ticked in frame 4, ticks again by
    // frame 38. The second, last ticked in frame 6, would follow in frame 40, just after the loop.
    EXPECT_EQ(hp[38], 75);
    EXPECT_EQ(hp[39], 75);
    director()->setMaxLogicStep(1.f / 60.f);
    EXPECT_EQ(monster->getLaserTimerCount(), 2u);

    // a laser that ended its life and was fired again starts with a new arming
    second->toDestory();
    BulletInfo again;
    again.camp = 1;
    again.attack = 50;
    again.bulletType = BulletInfo::TypeLaser;
    ASSERT_TRUE(second->init(again));
    monster->defense(second);
    stepFrames(1, dt);
    monster->defense(second);
    EXPECT_EQ(monster->getiHP(), 75);
}

TEST_F(MonsterTest, FadedMonsterIgnoresAllButTheElectromagneticBullet) {
    RefPtr<Monster> monster = spawn(kFading, Vec2(360, 1000));
    // The fading style does its first work in an update, so the monster is faded only after one
    // frame.
    stepFrames(1);
    auto* style = dynamic_cast<MAction_FadeInout*>(monster->getActionStyle());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Faded);
    EXPECT_FALSE(monster->getisActiveCol());
    EXPECT_EQ(monster->getArmature()->getOpacity(), MAction_FadeInout::kFadedOpacity);
    const float y = monster->getPositionY();
    stepFrames(6);
    EXPECT_LT(monster->getPositionY(), y);  // a faded monster moves on

    auto* ice = dynamic_cast<BulletIce*>(bullet(BulletInfo::TypeIce, 20));
    ASSERT_NE(ice, nullptr);
    ice->setIcePower(1.f);
    ice->setSlownType(BulletSlownType::RoleIce);
    // The three kinds would otherwise hurt, freeze or arm a laser timer. None may leave a trace
    // while the monster is faded.
    for (BulletBase* b : {bullet(BulletInfo::TypeNormal, 20), static_cast<BulletBase*>(ice),
                          bullet(BulletInfo::TypeLaser, 500)})
        monster->defense(b);
    EXPECT_EQ(monster->getiHP(), 50);
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Faded);

    auto* em = dynamic_cast<BulletElectromagnetic*>(bullet(BulletInfo::TypeElectromagnetic, 20));
    ASSERT_NE(em, nullptr);
    em->setSlownType(BulletSlownType::RoleElectromagnetic);
    monster->defense(em);
    EXPECT_EQ(monster->getiHP(), 50);  // no damage
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Slowed);
    EXPECT_EQ(monster->getSlowndownType(), BulletSlownType::RoleElectromagnetic);
    // The style has let go of its monster, so it can no longer switch it between faded and
    // visible.
    EXPECT_EQ(style->getHost(), nullptr);
    EXPECT_TRUE(monster->getisActiveCol());
    // Whatever the fading had changed has to be undone here, both the collision flag and the
    // opacity, as the style will not do it later.
    EXPECT_EQ(monster->getArmature()->getOpacity(), 255);

    // the fading has ended for good: later it moves and takes hits
    stepFrames(60 * 4);
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Move);
    monster->defense(bullet(BulletInfo::TypeNormal, 20));
    EXPECT_EQ(monster->getiHP(), 30);
}

TEST_F(MonsterTest, TheElectromagneticBulletReachesAFadedMonsterThroughTheBattlesPasses) {
    RefPtr<Monster> monster = spawn(kFading, Vec2(360, 1000));
    stepFrames(1);
    ASSERT_EQ(monster->getMonsterState(), MonsterState::Faded);
    // With the collision flag off, a pass that looked only at active enemies would miss the
    // monster.
    ASSERT_FALSE(monster->getisActiveCol());
    struct Case {
        BulletInfo::BulletType type;
        bool reaches;
    };
    // The electromagnetic bullet comes last because it ends the faded state that the other two
    // cases need.
    for (const Case c : {Case{BulletInfo::TypeNormal, false}, Case{BulletInfo::TypeIce, false},
                         Case{BulletInfo::TypeElectromagnetic, true}}) {
        BulletBase* b = bullet(c.type, 20, monster->getPosition());
        ASSERT_NE(b, nullptr);
        b->setisActiveCol(true);
        // The bullet sits on the monster's position, and a 20 by 20 box around it makes the two
        // overlap without any movement.
        b->setActRect(engine::Rect(-10, -10, 20, 20));
        if (auto* em = dynamic_cast<BulletElectromagnetic*>(b)) em->setSlownType(BulletSlownType::RoleElectromagnetic);
        if (c.reaches) {
            // the battle's own pass finds the faded monster among its defenders
            battle->addPlayerBullet(b);
            // A step of zero runs the battle's pass without letting time move the bullet or the
            // monster apart.
            battle->gameUpdate(0.f);
            EXPECT_EQ(monster->getMonsterState(), MonsterState::Slowed);
        } else {
            // The refusal is read from the return value here, at the bullet's own attack(), before
            // the monster could react.
            EXPECT_FALSE(b->attack(monster.get())) << c.type;
            EXPECT_EQ(monster->getMonsterState(), MonsterState::Faded) << c.type;
        }
    }
    EXPECT_EQ(monster->getiHP(), 50);
    EXPECT_TRUE(monster->getisActiveCol());
}

TEST_F(MonsterTest, TheFadedFlightRunsOnEnemyTimeTheVisiblePhaseOnPlainTime) {
    struct Case {
        float factor;
        int framesFaded;    // 60 fps frames from faded to visible
        int framesVisible;  // and back
    };
    // The flight takes 3 s of enemy time, so its frames are 180 / factor: 360 at half speed and
    // 600 at 0.3. The visible phase stays at 180 frames throughout.
    for (const Case& c : {Case{1.f, 180, 180}, Case{0.5f, 360, 180}, Case{0.3f, 600, 180}}) {
        GameGlobal::getInstance()->setEnemySpeedFactor(c.factor);
        RefPtr<Monster> monster = spawn(kFading, Vec2(360, 1000));
        stepFrames(1);
        ASSERT_EQ(monster->getMonsterState(), MonsterState::Faded) << c.factor;
        // The checks stand about three frames before and after each change. At factor 1 the
        // monster is faded at frame 178 and visible at 184, still visible at 358 and faded again
        // at 364.
        stepFrames(c.framesFaded - 3);
        EXPECT_EQ(monster->getMonsterState(), MonsterState::Faded) << c.factor;
        stepFrames(6);
        EXPECT_EQ(monster->getMonsterState(), MonsterState::Move) << c.factor;
        EXPECT_TRUE(monster->getisActiveCol()) << c.factor;
        stepFrames(c.framesVisible - 6);
        EXPECT_EQ(monster->getMonsterState(), MonsterState::Move) << c.factor;
        stepFrames(6);
        EXPECT_EQ(monster->getMonsterState(), MonsterState::Faded) << c.factor;
        monster->toDestory();
    }
}

TEST_F(MonsterTest, IceLastsItsOwnTimeUnderTheFreezeSkill) {
    // the freeze skill slows enemies; the player's own ice keeps its length
    for (float factor : {1.f, 0.3f}) {
        GameGlobal::getInstance()->setEnemySpeedFactor(factor);
        RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
        stepFrames(1);
        auto* ice = dynamic_cast<BulletIce*>(bullet(BulletInfo::TypeIce, 10));
        ASSERT_NE(ice, nullptr);
        ice->setIcePower(0.5f);
        ice->setSlownType(BulletSlownType::PetIce);  // no block to break: it ends with its time
        monster->defense(ice);
        // Half a second is 30 frames, and the checks at 28 and 32 enclose it. On enemy time a
        // factor of 0.3 would stretch the ice to 100 frames, and the second check would still find
        // it slowed.
        stepFrames(28);
        EXPECT_EQ(monster->getMonsterState(), MonsterState::Slowed) << factor;
        stepFrames(4);
        EXPECT_EQ(monster->getMonsterState(), MonsterState::Move) << factor;
        monster->toDestory();
    }
}

TEST_F(MonsterTest, IceFreezesTheMonsterAndAnotherIceOnlyRefreshesTheTime) {
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
    stepFrames(1);
    auto* ice = dynamic_cast<BulletIce*>(bullet(BulletInfo::TypeIce, 10));
    ASSERT_NE(ice, nullptr);
    ice->setIcePower(0.5f);
    ice->setSlownType(BulletSlownType::RoleIce);
    monster->defense(ice);
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Slowed);
    EXPECT_EQ(monster->getiHP(), 90);
    const float y = monster->getPositionY();
    stepFrames(24);  // 0.4 s
    // Compared exactly, since a frozen monster must not move at all.
    EXPECT_EQ(monster->getPositionY(), y);
    monster->defense(ice);  // refreshed to 0.5 s
    // The time is set anew and not added to: about 0.1 s was left, and a sum would give 0.6.
    EXPECT_EQ(monster->getSlowndownTime(), 0.5f);
    // 48 frames since the first hit are 0.8 s, past the first half second, so only the refresh can
    // still hold the monster.
    stepFrames(24);
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Slowed);
    stepFrames(10);  // the time is up: the ice breaks before the monster goes on
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Slowed);
    // The ending flag marks the stretch in which the time is over but the breaking ice still
    // plays. Until that is done the state stays Slowed.
    EXPECT_TRUE(monster->getSlowndownEnding());
    stepFrames(60);
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Move);
    EXPECT_EQ(monster->getSlowndownType(), BulletSlownType::None);
    EXPECT_FALSE(monster->getSlowndownEnding());
    // Movement begins again from the place of the freeze, so y is compared with the value taken
    // before.
    stepFrames(2);
    EXPECT_LT(monster->getPositionY(), y);
}

TEST_F(MonsterTest, ABubbleCapturesOnceAndHearsOfTheDeath) {
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
    stepFrames(1);
    RefPtr<Bubble> bubble = Bubble::create();
    RefPtr<Bubble> other = Bubble::create();
    // The capture switches off the collision flag while the bubble shakes, so the monster takes no
    // part in collisions until it drifts along with the bubble.
    monster->attacking(bubble.get());
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Captured);
    EXPECT_FALSE(monster->getisActiveCol());
    monster->attacking(other.get());
    // The second bubble is not entered as an observer, so one monster cannot be held by two and
    // only the holder is told of its death.
    EXPECT_EQ(monster->getLifeObserverCount(), 1u);
    stepFrames(20);  // 0.33 s of shaking
    EXPECT_EQ(monster->getMonsterState(), MonsterState::CapturedMove);
    EXPECT_TRUE(monster->getisActiveCol());
    monster->defense(bullet(BulletInfo::TypeNormal, 500));
    EXPECT_EQ(bubble->deaths, 1);
    EXPECT_EQ(other->deaths, 0);
}

TEST_F(MonsterTest, TouchingTheCatEndsTheMonsterWithoutDropsOrScore) {
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
    // The drop is certain, so an empty bonus list below means that no drop was made, not that
    // chance was against it.
    monster->addBonus(ItemChance{4, 4, 1.f});
    const int shot = battle->getMonsterShot();
    monster->attacking(battle->getRole());
    EXPECT_TRUE(monster->isLifeEnded());
    EXPECT_EQ(monster->getMonsterState(), MonsterState::Dead);
    EXPECT_TRUE(bonusesOf(battle).empty());
    // The count of monsters shot is for kills, and a monster that runs into the cat ends without
    // adding to it.
    EXPECT_EQ(battle->getMonsterShot(), shot);
}

TEST_F(MonsterTest, ShootsOnlyInsideTheBandOnEnemyTime) {
    struct Case {
        const char* name;
        float y;
        bool canShot;
        float factor;
        size_t shots;  // in 2.5 s at 60 fps
    };
    // At half speed 2.5 s of frames are 1.25 s of enemy time, enough for the shot at once and the
    // one a second later. The height 1185 lies above the band, where a monster holds its fire even
    // if it may shoot.
    const Case cases[] = {
        {"in band", 1000, true, 1.f, 3},      // at once, after 1 s, after 2 s
        {"half speed", 1000, true, 0.5f, 2},  // at once, after 2 s of frames
        {"above band", 1185, true, 1.f, 0},
        {"not allowed", 1000, false, 1.f, 0},
    };
    for (const Case& c : cases) {
        GameGlobal::getInstance()->setEnemySpeedFactor(c.factor);
        // A local copy of the table's entry, so the changes below reach this monster only and not
        // the shared configuration.
        MonsterInfo info = GameConfig::getInstance()->getMonster(kPlain);
        info.canShot = c.canShot;
        // A moving monster could sink from 1185 into the band during the run and begin to shoot.
        info.speed = Vec2();
        RefPtr<Monster> monster = dynamic_cast<Monster*>(MonsterPool::getInstance()->acquireObject(info));
        ASSERT_TRUE(monster);
        // The monster is made here instead of by spawn(), so the battle's count has to be raised
        // by hand to match its enemies.
        battle->setMonsterCount(battle->getMonsterCount() + 1);
        battle->addEnemy(monster.get());
        monster->setPosition(Vec2(360, c.y));
        battle->getMonsterLayer()->addChild(monster.get());
        monster->start();
        const size_t before = battle->getMonsterBulletList().size();
        stepFrames(150);
        EXPECT_EQ(battle->getMonsterBulletList().size() - before, c.shots) << c.name;
        monster->toDestory();
        // One frame for the battle to deal with the ended monster before the next case adds its
        // own.
        stepFrames(1);
    }
}

namespace {
// The texts of the labels on the node, in child order.
std::vector<std::string> labelsOn(Node* node) {
    std::vector<std::string> out;
    for (Node* child : node->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) out.push_back(label->getString());
    return out;
}
}  // namespace

TEST_F(MonsterTest, DamageShowsItsNumberAboveTheMonsterButHealingDoesNot) {
    RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
    Node* layer = battle->getEffectLayer();
    const size_t before = labelsOn(layer).size();
    // The label shows the full hit, although only 100 hit points were there to lose. The health
    // stops at 0, so the healing of 20 that follows brings it to 20, and neither it nor the zero
    // hit makes a label.
    monster->attackedBy(250);
    monster->attackedBy(-20);
    monster->attackedBy(0);
    const std::vector<std::string> texts = labelsOn(layer);
    ASSERT_EQ(texts.size(), before + 1);
    EXPECT_EQ(texts.back(), "-250");
    EXPECT_EQ(monster->getiHP(), 20);
}

TEST_F(MonsterTest, ComboShowsFromTheThirdKillOn) {
    // The count is static and carries over between tests, so it has to start at zero for the
    // numbers below to hold.
    Toast::clearCombo();
    std::vector<int> counts;
    for (int kill = 0; kill < 4; ++kill) {
        RefPtr<Monster> monster = spawn(kPlain, Vec2(200 + 60.f * kill, 1000));
        monster->defense(bullet(BulletInfo::TypeNormal, 1000));
        ASSERT_TRUE(monster->isLifeEnded());
        counts.push_back(Toast::comboCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
    int shown = 0;
    // Combo texts are told from damage numbers and effects on the same layer by their z-order of
    // 1000. No frame is stepped between the kills, so the earlier text is still there to be
    // counted.
    for (Node* child : battle->getEffectLayer()->getChildren())
        if (child->getLocalZOrder() == 1000) ++shown;
    EXPECT_EQ(shown, 2);  // "3" and "4"
    // a monster that runs into the cat is no kill
    RefPtr<Monster> crash = spawn(kPlain, Vec2(360, 1000));
    crash->attacking(battle->getRole());
    EXPECT_EQ(Toast::comboCount, 4);
    Toast::clearCombo();
}

TEST_F(MonsterTest, SlowDownsShowTheirEffectsAndEndWithThem) {
    std::vector<IceEffect> armed;
    // The listener holds a reference to the local list, so it has to be cleared before the test
    // returns.
    EffectManager::getInstance()->setArmedListener(
        [&](IceEffect e, const Vec2&, Node*) { armed.push_back(e); });
    struct Case {
        const char* name;
        BulletInfo::BulletType bulletType;
        BulletSlownType slow;
        std::vector<IceEffect> onEntry;
    };
    const Case cases[] = {
        {"role ice", BulletInfo::TypeIce, BulletSlownType::RoleIce, {IceEffect::IceFull}},
        {"pet spit", BulletInfo::TypeIce, BulletSlownType::PetIce, {IceEffect::PetSpit}},
        {"role electric", BulletInfo::TypeElectromagnetic, BulletSlownType::RoleElectromagnetic,
         {IceEffect::Electronic}},
        {"pet electric", BulletInfo::TypeElectromagnetic, BulletSlownType::PetElectromagnetic,
         {IceEffect::ElectronicCw3}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison covers this monster's effects only.
        armed.clear();
        RefPtr<Monster> monster = spawn(kPlain, Vec2(360, 1000));
        stepFrames(1);
        BulletBase* b = bullet(c.bulletType, 1);
        // Each bullet class has its own setter for the slow-down kind, and only ice takes a
        // duration, so the concrete type is found first.
        if (auto* ice = dynamic_cast<BulletIce*>(b)) {
            ice->setIcePower(0.5f);
            ice->setSlownType(c.slow);
        } else if (auto* em = dynamic_cast<BulletElectromagnetic*>(b)) {
            em->setSlownType(c.slow);
        }
        monster->defense(b);
        monster->defense(b);  // already slowed: no second effect
        EXPECT_EQ(monster->getMonsterState(), MonsterState::Slowed) << c.name;
        // Comparing the whole list shows both that the right effect was played and that the second
        // hit added none.
        EXPECT_EQ(armed, c.onEntry) << c.name;
        stepFrames(60 * 3);  // every kind ends within its bound
        EXPECT_EQ(monster->getMonsterState(), MonsterState::Move) << c.name;
        EXPECT_EQ(monster->getSlowndownType(), BulletSlownType::None) << c.name;
        // Only the cat's ice forms a block that has to break, so only there is a closing effect
        // expected as the last entry.
        if (c.slow == BulletSlownType::RoleIce) {
            EXPECT_EQ(armed.back(), IceEffect::IcePiece) << c.name;
        }
        monster->toDestory();
    }
    EffectManager::getInstance()->setArmedListener(nullptr);
}
