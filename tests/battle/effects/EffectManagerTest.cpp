// Battle effects on the engine clock: where each effect lands, that it goes
// away again, the looping warnings, the armed effects on monsters, the skill
// icon flight and the bubble burst.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "battle/effects/EffectTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "services/LocaleManager.h"

using namespace engine;
using effecttest::EffectTest;

namespace {

// Plays battle effects through the shared EffectManager and reads the node tree to see what hangs
// there at once, after some frames and at the end. Control goes from a play call to runFor, which
// steps int(seconds * 60) + 1 frames, and then to checks on child counts, z-orders, names,
// positions and logs. Effects given the fixture's plain parent need no battle; those that use the
// effect layer, the item manager or the bubble list need makeBattle() first. End callbacks count
// into local ints by reference, so the frames that may fire them are run while those ints are
// still in scope.
struct PlacementCase {
    EffectType type;
    const char* what;
    size_t childrenAtOnce;  // what the parent gets at the first moment
    float stillThereAt;     // seconds: something of it is still shown (0: not checked)
    float goneBy;           // seconds: the parent is empty again
};

}  // namespace

TEST_F(EffectTest, EachEffectLandsAtItsPlaceAndRemovesItself) {
    // A row pins an effect's length from both sides: BossComing adds one child, must still show
    // something after 2.1 s and must be gone by 2.4 s. A stillThereAt of 0 drops the lower bound,
    // for effects whose only promise is that they end.
    const PlacementCase cases[] = {
        {EffectType::BulletBoom, "bullet spark", 1, 0, 1.0f},
        {EffectType::BulletCollision, "bullet on bullet", 1, 0, 1.0f},
        {EffectType::MissileBoom, "missile", 1, 0, 1.0f},
        {EffectType::MissileEffect, "bomb shot down", 1, 0, 1.0f},
        {EffectType::MeteoriteBoom, "meteorite", 1, 0, 1.0f},
        {EffectType::MonsterDead, "death puff and its particles' carrier", 2, 0, 4.0f},
        {EffectType::BossComing, "boss banner", 1, 2.1f, 2.4f},
        {EffectType::Warning, "meteorite sign", 1, 1.6f, 1.9f},
        {EffectType::BossDeath, "five boss blasts", 5, 0, 1.5f},
        {EffectType::Ghost, "ghost", 1, 3.2f, 3.5f},
    };
    const Vec2 at(300, 500);
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers of a row that failed its last check would otherwise be counted in the next
        // row.
        parent->removeAllChildren();
        effects()->playEffect(c.type, at, parent);
        // This has to be an ASSERT, since front() below needs at least one child.
        ASSERT_EQ(parent->getChildrenCount(), c.childrenAtOnce);
        for (Node* child : parent->getChildren()) {
            EXPECT_EQ(child->getLocalZOrder(), 100);
        }
        // The five boss blasts stand around the point and not on it; their places are checked in a
        // test of their own.
        if (c.type != EffectType::BossDeath) {
            EXPECT_EQ(parent->getChildren().front()->getPosition(), at);
        }
        if (c.stillThereAt > 0) {
            runFor(c.stillThereAt);
            EXPECT_GT(parent->getChildrenCount(), 0u);
            // The clock has already run for stillThereAt, so only the rest is added: 2.4 - 2.1
            // leaves 0.3 s for the boss banner. Each runFor may overshoot by a frame, so the end
            // is checked slightly after goneBy.
            runFor(c.goneBy - c.stillThereAt);
        } else {
            runFor(c.goneBy);
        }
        EXPECT_EQ(parent->getChildrenCount(), 0u);
    }
}

TEST_F(EffectTest, MonsterDeathAddsItsParticlesBelowThePuffAfterATenth) {
    effects()->playEffect(EffectType::MonsterDead, Vec2(200, 300), parent);
    // Three frames are 0.05 s, half of the delay before the particles appear.
    stepFrames(3);
    size_t particles = 0;
    // The comparison adds 1 for a child at z-order 99 and 0 for others; the puff and the carrier
    // sit at 100 and are not counted.
    for (Node* child : parent->getChildren()) particles += child->getLocalZOrder() == 99;
    EXPECT_EQ(particles, 0u);
    // With the three frames before it, this takes the clock safely past 0.1 s while the particles
    // are still alive to be counted.
    runFor(0.1f);
    for (Node* child : parent->getChildren()) {
        if (child->getLocalZOrder() != 99) continue;
        ++particles;
        EXPECT_EQ(child->getPosition(), Vec2(200, 300));
    }
    EXPECT_EQ(particles, 3u);
}

TEST_F(EffectTest, BossDeathBlastsStandOnTheDiagonalsWithRandomScale) {
    const Vec2 at(360, 800);
    effects()->playEffect(EffectType::BossDeath, at, parent);
    const std::vector<Node*> blasts = childrenNamed(parent, EffectManager::kBossDeadName);
    ASSERT_EQ(blasts.size(), 5u);
    // About 70.71 on each axis, so that every blast centre is 100 points from the given place, at
    // 45 degrees to the axes.
    const float d = 100.f / std::sqrt(2.f);
    // The corners go round counter-clockwise from the upper right. With five blasts on four
    // corners, the fifth stands on the first one's place again.
    const Vec2 expected[5] = {at + Vec2(d, d), at + Vec2(-d, d), at + Vec2(-d, -d), at + Vec2(d, -d),
                              at + Vec2(d, d)};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(blasts[k]->getPosition().x, expected[k].x, 0.01f) << k;
        EXPECT_NEAR(blasts[k]->getPosition().y, expected[k].y, 0.01f) << k;
        // The scale is random, so only its range can be tested: from 1.4 up to, but not including,
        // 1.9.
        EXPECT_GE(blasts[k]->getScaleX(), 1.4f);
        EXPECT_LT(blasts[k]->getScaleX(), 1.9f);
    }
}

TEST_F(EffectTest, EffectsWithoutAPlaceDoNothingAndTheBattleLayerStandsIn) {
    // no battle, no parent: nothing anywhere, no crash
    for (int type = 0; type <= 12; ++type) effects()->playEffect(static_cast<EffectType>(type), Vec2(1, 1), nullptr);
    // Stopping a warning that was never started, with no node to look in, has to be harmless too.
    effects()->stopEffect(EffectType::HeroHpWarning, nullptr);
    effects()->stopEffect(EffectType::BulletsWarning, nullptr);
    effects()->playAddSkillEffect(SkillInfo::SkillBomb, Vec2(0, 0), Vec2(10, 10));
    effects()->playGenerateBubble(3, Vec2(360, 900));
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // in a battle the boss blasts and the ghost go to its effect layer
    Node* layer = makeBattle()->getEffectLayer();
    effects()->playEffect(EffectType::BossDeath, Vec2(100, 100), nullptr);
    effects()->playEffect(EffectType::Ghost, Vec2(100, 100), nullptr);
    effects()->playEffect(EffectType::BulletBoom, Vec2(100, 100), nullptr);
    // Five blasts and one ghost make the six. The bullet spark adds nothing: without a parent it
    // does not fall back on the effect layer.
    EXPECT_EQ(layer->getChildrenCount(), 6u);
}

TEST_F(EffectTest, LowHealthWarningShowsOnceUntilStopped) {
    Node* layer = makeBattle()->getEffectLayer();
    effects()->playEffect(EffectType::HeroHpWarning, Vec2(5, 5), parent);
    EXPECT_EQ(parent->getChildrenCount(), 0u);  // the place given is not used
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    Node* screen = layer->getChildByName(EffectManager::kHeroHpScreenName);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getLocalZOrder(), 101);
    EXPECT_EQ(screen->getPosition(), Vec2(360, 640));
    // The layer holds exactly two children here, so the one that is not the screen is the label,
    // whichever of them comes first.
    Node* label = layer->getChildren()[0] == screen ? layer->getChildren()[1] : layer->getChildren()[0];
    EXPECT_EQ(label->getLocalZOrder(), 102);
    // Two thirds of 1280 is about 853.33, hence the tolerance.
    EXPECT_NEAR(label->getPosition().y, 1280.f * 2 / 3, 0.01f);

    // again while shown: no second screen, no second label
    effects()->playEffect(EffectType::HeroHpWarning, Vec2(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 2u);
    runFor(2.1f);  // the label has gone, the screen pulses on
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    // The screen alone marks the warning as running: while it is up, a new call does not bring the
    // label back either, so the count stays at 1.
    effects()->playEffect(EffectType::HeroHpWarning, Vec2(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 1u);

    effects()->stopEffect(EffectType::HeroHpWarning, nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // Stopping must clear that mark as well, or the next warning would be taken for a repeat and
    // show nothing.
    effects()->playEffect(EffectType::HeroHpWarning, Vec2(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 2u);
    EXPECT_NE(layer->getChildByName(EffectManager::kHeroHpScreenName), nullptr);
}

TEST_F(EffectTest, AmmunitionWarningIsOnePerNodeAndStopsWithoutTouchingOthers) {
    Node* frame = Node::create();
    parent->addChild(frame);
    // An action that has nothing to do with the warning. At 10 s it outlasts the 3 s run below, so
    // if it is missing at the end, stopping the warning removed it.
    parent->runAction(MoveBy::create(10.f, Vec2(100, 0)));
    effects()->playEffect(EffectType::BulletsWarning, Vec2(50, 60), frame);
    effects()->playEffect(EffectType::BulletsWarning, Vec2(50, 60), frame);
    ASSERT_EQ(frame->getChildrenCount(), 1u);
    // The frame is set 5 points left of the given place: x 50 becomes 45, y is kept.
    EXPECT_EQ(frame->getChildByName(EffectManager::kBulletsFrameName)->getPosition(), Vec2(45, 60));
    runFor(3.f);
    EXPECT_EQ(frame->getChildrenCount(), 1u);  // it loops

    effects()->stopEffect(EffectType::BulletsWarning, frame);
    EXPECT_EQ(frame->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getNumberOfRunningActions(), 1u);
}

// ---------------------------------------------------------------- armed

TEST_F(EffectTest, IceBlockTakesTheTargetsSizeAndIsAddedOnce) {
    struct Case {
        Node* target;
        const char* block;
    };
    Entity* boss = effecttest::Target::create(ObjType::Boss);
    Entity* monster = effecttest::Target::create(ObjType::Monster);
    Node* plain = Node::create();
    // The casts give the braced list a single element type; with Entity* and Node* mixed it could
    // not be deduced.
    for (Node* n : {static_cast<Node*>(boss), static_cast<Node*>(monster), plain}) parent->addChild(n);
    // Only the boss gets the big block. A plain node, which has no entity type to ask for, gets
    // the small one like the monster.
    const Case cases[] = {{boss, "big_ice_full"}, {monster, "small_ice_full"}, {plain, "small_ice_full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        int ends = 0;
        effects()->playArmedEffect(IceEffect::IceFull, Vec2(3, 4), c.target, 7, [&] { ++ends; });
        // A second freeze on a target that still has its block adds nothing, so the count below
        // stays at 1.
        effects()->playArmedEffect(IceEffect::IceFull, Vec2(3, 4), c.target, 7, [&] { ++ends; });
        ASSERT_EQ(c.target->getChildrenCount(), 1u);
        Node* block = c.target->getChildByName(c.block);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getLocalZOrder(), 7);
        EXPECT_EQ(block->getPosition(), Vec2(3, 4));
        runFor(1.f);
        EXPECT_EQ(c.target->getChildrenCount(), 1u);  // it stays until it breaks
        // Freezing has no end of its own: neither call has run its callback after a second.
        EXPECT_EQ(ends, 0);
    }
}

TEST_F(EffectTest, IceBreaksOnlyWhereThereIsIceAndReportsItsEndOnce) {
    Entity* monster = effecttest::Target::create(ObjType::Monster);
    parent->addChild(monster);
    int ends = 0;
    // With no block to break, and then with no target at all, the call shows nothing and drops the
    // callback. A caller that waits for the end must know that there is ice.
    effects()->playArmedEffect(IceEffect::IcePiece, Vec2(), monster, 1, [&] { ++ends; });
    effects()->playArmedEffect(IceEffect::IcePiece, Vec2(), nullptr, 1, [&] { ++ends; });
    runFor(1.f);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(monster->getChildrenCount(), 0u);

    effects()->playArmedEffect(IceEffect::IceFull, Vec2(10, 20), monster, 1);
    effects()->playArmedEffect(IceEffect::IcePiece, Vec2(), monster, 1, [&] { ++ends; });
    // a second break while the first runs finds no ice of the monster's
    effects()->playArmedEffect(IceEffect::IcePiece, Vec2(), monster, 1, [&] { ++ends; });
    // and a new freeze meanwhile gets its own block
    effects()->playArmedEffect(IceEffect::IceFull, Vec2(10, 20), monster, 1);
    // One child is the block that is breaking, the other the fresh one. The breaking block no
    // longer counts as the monster's ice, otherwise the new freeze would have been refused as a
    // repeat.
    EXPECT_EQ(monster->getChildrenCount(), 2u);
    runFor(0.1f);
    // The break is still running after 0.1 s; the callback belongs to its end, not its start.
    EXPECT_EQ(ends, 0);
    runFor(1.f);
    // Two breaks were asked for while the ice was there, but only the first found any, so one end
    // is reported.
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(monster->getChildrenCount(), 1u);
    // The child left over answers to the block's name, which shows that the end of the break
    // removed the broken ice and not the new block.
    EXPECT_NE(monster->getChildByName("small_ice_full"), nullptr);
}

TEST_F(EffectTest, ElectricCrackleEndsAfterTwoRoundsOrAtOnceWithoutTarget) {
    struct Case {
        IceEffect effect;
        ObjType type;
        const char* child;
    };
    const Case cases[] = {{IceEffect::Electronic, ObjType::Monster, "small_electronic"},
                          {IceEffect::Electronic, ObjType::Boss, "big_electronic"},
                          {IceEffect::ElectronicCw3, ObjType::Monster, EffectManager::kCw3Name}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        int ends = 0;
        // No frame is run before the check, so the callback must be called inside playArmedEffect
        // itself. Breaking ice without a target differs: there the callback is dropped.
        effects()->playArmedEffect(c.effect, Vec2(), nullptr, 1, [&] { ++ends; });
        EXPECT_EQ(ends, 1);

        ends = 0;
        Entity* target = effecttest::Target::create(c.type);
        // The size is what the sparks' place is worked out from: half of 80 by 60 gives the (40,
        // 30) checked below.
        target->setContentSize(Size(80, 60));
        parent->addChild(target);
        effects()->playArmedEffect(c.effect, Vec2(5, 6), target, 9, [&] { ++ends; });
        // played again: the same crackle starts over
        effects()->playArmedEffect(c.effect, Vec2(5, 6), target, 9, [&] { ++ends; });
        ASSERT_EQ(target->getChildrenCount(), 1u);
        Node* crackle = target->getChildByName(c.child);
        ASSERT_NE(crackle, nullptr);
        EXPECT_EQ(crackle->getLocalZOrder(), 9);
        if (c.effect == IceEffect::ElectronicCw3) {
            // Guards the front() on the next line.
            ASSERT_GE(crackle->getChildrenCount(), 1u);  // the sparks
            EXPECT_EQ(crackle->getChildren().front()->getPosition(), Vec2(40, 30));
        }
        runFor(0.3f);
        EXPECT_EQ(ends, 0);
        runFor(0.5f);  // two rounds of four frames at 0.06 s
        // Two rounds take 2 * 4 * 0.06 = 0.48 s, so the end falls between the check at 0.3 s and
        // this one at about 0.8 s.
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(target->getChildrenCount(), 0u);
    }
}

TEST_F(EffectTest, PetSpitFadesAway) {
    Node* target = Node::create();
    parent->addChild(target);
    int ends = 0;
    effects()->playArmedEffect(IceEffect::PetSpit, Vec2(1, 2), target, 4, [&] { ++ends; });
    effects()->playArmedEffect(IceEffect::PetSpit, Vec2(1, 2), nullptr, 4, [&] { ++ends; });
    ASSERT_EQ(target->getChildrenCount(), 1u);
    EXPECT_EQ(target->getChildren().front()->getLocalZOrder(), 4);
    runFor(1.05f);
    EXPECT_EQ(target->getChildrenCount(), 0u);
    // Neither call runs its callback, not even the one without a target, unlike the crackle.
    // Nothing that must happen can be hung on the end of this effect.
    EXPECT_EQ(ends, 0);
}

TEST_F(EffectTest, MissingPacksAreLoggedAndEffectsStillEnd) {
    // Pointing the asset root at the test's writable folder puts the packs out of reach. It has to
    // come before the first play call.
    FileUtils::getInstance()->setAssetRoot(writableDir());
    LogCapture logs;
    Node* target = Node::create();
    parent->addChild(target);
    int ends = 0;
    effects()->playEffect(EffectType::BulletBoom, Vec2(), parent);
    effects()->playEffect(EffectType::MonsterDead, Vec2(), parent);
    effects()->playArmedEffect(IceEffect::Electronic, Vec2(), target, 1, [&] { ++ends; });
    EXPECT_TRUE(logs.contains("bullet_boom")) << logs.text();
    runFor(0.5f);
    // The crackle has no frames to show but must still report its end and remove its node; a
    // caller waiting on the callback would hang otherwise.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(target->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 1u);  // only the target is left
}

// ---------------------------------------------------------------- skill icon

TEST_F(EffectTest, SkillIconFliesToItsButtonAndGrantsOneCharge) {
    GamingScene* fight = makeBattle();
    fight->removeChildByName("ItemManager");
    effecttest::RecordingItems* items = effecttest::RecordingItems::create();
    fight->addChild(items, 8, "ItemManager");

    const Vec2 from(500, 700), to(120, 80);
    effects()->playAddSkillEffect(SkillInfo::SkillFreeze, from, to);
    Node* layer = fight->getEffectLayer();
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    Node* icon = layer->getChildren().front();
    EXPECT_EQ(icon->getPosition(), from);
    EXPECT_EQ(icon->getLocalZOrder(), 100);
    runFor(0.5f);
    // The charge belongs to the arrival: halfway through, the icon has left its start but nothing
    // is granted yet.
    EXPECT_TRUE(items->charges.empty());
    EXPECT_NE(icon->getPosition(), from);
    // About 1.05 s in all, just past the end of the flight, by which time the charge is given and
    // the icon removed.
    runFor(0.55f);
    ASSERT_EQ(items->charges.size(), 1u);
    EXPECT_EQ(items->charges[0].first, SkillInfo::SkillFreeze);
    EXPECT_EQ(items->charges[0].second, 1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(EffectTest, SkillIconWithoutAnItemManagerOrBattleGrantsNothing) {
    GamingScene* fight = makeBattle();
    // a battle whose item manager has gone
    fight->removeChildByName("ItemManager");
    LogCapture logs;
    effects()->playAddSkillEffect(SkillInfo::SkillBomb, Vec2(300, 300), Vec2(0, 0));
    runFor(1.1f);
    // The lookup happens when the icon lands, so a missing manager shows up as a log line after
    // the flight and the icon is still cleaned away.
    EXPECT_TRUE(logs.contains("no item manager")) << logs.text();
    EXPECT_EQ(fight->getEffectLayer()->getChildrenCount(), 0u);

    // the battle ends during the flight: nothing is looked up any more
    fight->removeChildByName("ItemManager");
    effecttest::RecordingItems* items = effecttest::RecordingItems::create();
    fight->addChild(items, 8, "ItemManager");
    effects()->playAddSkillEffect(SkillInfo::SkillBomb, Vec2(300, 300), Vec2(0, 0));
    // The recorder still hangs in the scene under the right name. That it gets no charge shows
    // that the landing asks GameGlobal for the current battle and does not hold on to the one it
    // started in.
    GameGlobal::getInstance()->setGamingScene(nullptr);
        GameGlobal::getInstance()->setBattleWorld(nullptr);
    runFor(1.1f);
    EXPECT_TRUE(items->charges.empty());
}

// ---------------------------------------------------------------- bubbles

TEST_F(EffectTest, BubbleBurstSendsBubblesRoundTheRingAndArmsThemOnArrival) {
    GamingScene* fight = makeBattle();
    const Vec2 at(360, 900);
    effects()->playGenerateBubble(4, at);
    // A reference to the battle's own list, not a copy; it is read again after the flight.
    const auto& bubbles = fight->getBubbleList();
    ASSERT_EQ(bubbles.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        Entity* b = bubbles[i].get();
        EXPECT_EQ(b->getParent(), fight->getMonsterLayer());
        // Each bubble gets its own z-order, 600 to 603, in the order of creation.
        EXPECT_EQ(b->getLocalZOrder(), 600 + static_cast<int>(i));
        EXPECT_EQ(b->getName(), "bubble");
        EXPECT_EQ(b->getPosition(), at);
        // A bubble takes no part in hits while it flies out. StillBubble switches this on in
        // start(), so the true value after the flight shows the bubble was started on arrival.
        EXPECT_FALSE(b->getisActiveCol());
    }
    // Just over half a second, so the flights are done; nothing else moves a StillBubble, and its
    // position is then where the burst put it.
    runFor(0.51f);
    // 0, 90, 180 and 270 degrees, 40 to 200 points out
    const Vec2 dirs[4] = {Vec2(1, 0), Vec2(0, 1), Vec2(-1, 0), Vec2(0, -1)};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Entity* b = bubbles[i].get();
        EXPECT_TRUE(b->getisActiveCol());
        const Vec2 moved = b->getPosition() - at;
        // The distance is random, so the move is split into its part along the expected direction
        // and its part across it. For i = 1, a move of (0, 120) gives along 120 and across 0; a
        // bubble sent the wrong way would show a negative along or an across that is not 0.
        const float along = moved.x * dirs[i].x + moved.y * dirs[i].y;
        const float across = moved.x * dirs[i].y - moved.y * dirs[i].x;
        EXPECT_GE(along, 40.f - 0.01f);
        EXPECT_LE(along, 200.f + 0.01f);
        EXPECT_NEAR(across, 0.f, 0.01f);
    }
}

TEST_F(EffectTest, BubblesNearTheBandsEdgesAreHeldIn) {
    struct Case {
        Vec2 at;
        float dxLow, dxHigh;  // the range of the move across
        float dy;             // the move up (one bubble goes straight right)
    };
    // The shift is added to the random 40 to 200 points. At x 99 the range becomes 40 + 99 = 139
    // to 200 + 99 = 299; at x 700 it becomes 40 - 80 = -40 to 200 - 80 = 120. At y 1160 the shift
    // is 1180 - 1160 = 20 down, at y 680 it is 680 - 660 = 20 up.
    const Case cases[] = {
        {Vec2(360, 900), 40, 200, 0},     // nothing near
        {Vec2(360, 1160), 40, 200, -20},  // near the top: pulled down by the distance to 1180
        {Vec2(360, 680), 40, 200, 20},    // near the bottom of the band: pushed up by its distance to 660
        {Vec2(99, 900), 139, 299, 0},     // near the left: pushed right by its x
        {Vec2(700, 900), -40, 120, 0},    // near the right: pulled back 80
    };
    GamingScene* fight = makeBattle();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        // The cases share one battle and its bubbles pile up, so the test compares with the count
        // before the burst and takes the newest from the back.
        const size_t before = fight->getBubbleList().size();
        // A single bubble leaves at 0 degrees and has no upward move of its own; whatever it moves
        // in y is the holding-in alone.
        effects()->playGenerateBubble(1, c.at);
        ASSERT_EQ(fight->getBubbleList().size(), before + 1);
        Entity* b = fight->getBubbleList().back().get();
        runFor(0.51f);
        const Vec2 moved = b->getPosition() - c.at;
        EXPECT_GE(moved.x, c.dxLow - 0.01f);
        EXPECT_LE(moved.x, c.dxHigh + 0.01f);
        EXPECT_NEAR(moved.y, c.dy, 0.01f);
    }
}

TEST_F(EffectTest, BubbleBurstStopsWhenTheDefinitionIsNoBubble) {
    // Redefines id 53, which the fixture sets up as a bubble of type 4, as an object of type 3.
    // This must be done before the burst, which reads the definition.
    GameConfig::getInstance()->loadMonstersFromText(
        "<m><object id=\"53\" name=\"rock\" type=\"3\" level=\"1\" hp=\"8\" speed=\"0,0\" attnum=\"3\"/></m>");
    GamingScene* fight = makeBattle();
    LogCapture logs;
    effects()->playGenerateBubble(5, Vec2(360, 900));
    EXPECT_TRUE(logs.contains("the giving monster id is not a bubble object,please check the monster id"));
    // Five were asked for, and none may remain in the list or on the layer.
    EXPECT_TRUE(fight->getBubbleList().empty());
    EXPECT_EQ(fight->getMonsterLayer()->getChildrenCount(), 0u);
}

TEST_F(EffectTest, SpriteSheetsLoadAndClear) {
    const std::string sheet = "game/animpacker/effect_ice_piece.plist";
    // Clears first, so that a frame left by an earlier test cannot pass for the result of this
    // load.
    effects()->clearTexture(sheet);
    effects()->loadTexture(sheet);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("big_ice_full.png"), nullptr);
    effects()->clearTexture(sheet);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("big_ice_full.png"), nullptr);

    LogCapture logs;
    effects()->loadTexture("game/animpacker/no_such_sheet.plist");
    // Only that something is logged is required; the wording is left open.
    EXPECT_FALSE(logs.text().empty());
}

TEST_F(EffectTest, LocalisedPicturesAreTakenWhereTheLanguageHasThem) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(writableDir()) / "en_US/game/animation/warnring";
    fs::create_directories(folder);
    // A copy of the plain picture is enough, since the test compares the path that was chosen and
    // not the image.
    fs::copy_file(fs::path(VORNPAW_TEST_ASSETS) / "game/animation/warnring/effect_herohp_warning_label.png",
                  folder / "effect_herohp_warning_label.png");
    FileUtils::getInstance()->addSearchPath(writableDir());
    LocaleManager::getInstance()->setLocaleLanguage("en_US");

    Node* layer = makeBattle()->getEffectLayer();
    effects()->playEffect(EffectType::HeroHpWarning, Vec2(), nullptr);
    effects()->playEffect(EffectType::BossComing, Vec2(), parent);
    // The language is global state. It is set back before the checks, so that a failure cannot
    // carry it into other tests.
    LocaleManager::getInstance()->setLocaleLanguage("");

    std::string label;
    // Z-order 102 picks out the label, as against 101 for the warning's screen.
    for (Node* child : layer->getChildren())
        if (child->getLocalZOrder() == 102) label = static_cast<Sprite*>(child)->getFileName();
    EXPECT_EQ(label, "en_US/game/animation/warnring/effect_herohp_warning_label.png");
    // the banner's title has its English picture in the asset tree's en_US/
    std::string title;
    // The banner is the parent's only child and keeps its parts as children of its own; the title
    // is the one at z-order 3.
    for (Node* child : parent->getChildren().front()->getChildren())
        if (child->getLocalZOrder() == 3) title = static_cast<Sprite*>(child)->getFileName();
    EXPECT_EQ(title, "en_US/game/animation/bosscoming/effect_bosscoming_title.png");

    // a language without the picture keeps the plain one
    LocaleManager::getInstance()->setLocaleLanguage("fr_FR");
    // A new node, because the English banner is still the first child of parent and front() would
    // find that one again.
    Node* other = Node::create();
    layer->addChild(other);
    effects()->playEffect(EffectType::BossComing, Vec2(), other);
    LocaleManager::getInstance()->setLocaleLanguage("");
    std::string plain;
    for (Node* child : other->getChildren().front()->getChildren())
        if (child->getLocalZOrder() == 3) plain = static_cast<Sprite*>(child)->getFileName();
    EXPECT_EQ(plain, "game/animation/bosscoming/effect_bosscoming_title.png");
}
