// The world boxes the battle rejects pairs with: every pair the exact test
// calls a hit (touching included, beams turned about their root included)
// must have meeting boxes, and the battle's attack passes must hit exactly
// what testing every pair one by one hits, in the same order.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "battle/entity/CollisionDetector.h"
#include "battle/entity/Entity.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Checks a cheap box test against the exact collision test, first pair by pair and then inside the
// battle's own update. Piece and Beam write each hit they take through g_log as
// "attacker>defender", so two runs can be compared as lists of strings, order included. The bounds
// tests call the box getters on loose pieces; the pass tests fill a GamingScene, run one
// gameUpdate and set its log against a plain double loop over the same lists. g_log is null
// outside the pass tests, and hits are then not recorded.
std::vector<std::string>* g_log = nullptr;

// Records the hits it takes; with oneShot its attack tests end at its first hit.
class Piece : public Entity {
public:
    static Piece* create(const std::string& name) {
        Piece* p = createAutoreleased<Piece>();
        p->setName(name);
        p->setisActiveCol(true);
        return p;
    }
    void start() override {}
    void defense(Entity* attacker) override {
        // Gives entries such as "p3>e7", attacker first. The hit is logged before onHit runs, so
        // whatever onHit sets off comes later in the log.
        if (g_log) g_log->push_back(attacker->getName() + ">" + getName());
        if (onHit) onHit();
    }
    std::function<void()> onHit;
    void attacking(Entity*) override {
        // Runs on the attacker once its hit has been taken. With the flag off its later attack
        // tests fail, so it hits one defender at most until the flag is set again.
        if (oneShot) setisActiveCol(false);
    }
    bool oneShot = false;
};

// Attacks as a beam does: its act rect turned about its bottom centre.
class Beam : public Piece {
public:
    static Beam* create(const std::string& name) {
        Beam* b = createAutoreleased<Beam>();
        b->setName(name);
        b->setisActiveCol(true);
        return b;
    }
    bool attack(Entity* target) override {
        // Both sides must have their attack tests on; this is how a one-shot beam stops after its
        // first hit.
        if (!target || !getisActiveCol() || !target->getisActiveCol()) return false;
        const Rect act = getActRect(), def = target->getDefRect();
        if (act.size.width == 0 || act.size.height == 0 || def.size.width == 0 || def.size.height == 0) return false;
        const Rect a(target->getWorldPosition() + def.origin, def.size);
        const Rect b(getWorldPosition() + act.origin, act.size);
        // AxistConvert2 turns the act rect about its bottom centre, where AxistConvert serves the
        // ordinary pieces.
        const auto pts = CollisionDetector::AxistConvert2(a, target->getDefAngle(), b, getActAngle());
        // The points of both shapes share one array: the defender's four start at index 0, the
        // attacker's four at index 5, not 4.
        if (!CollisionDetector::coreDetection(pts.data(), 4, target->getDefAngle(), pts.data() + 5, 4, getActAngle()))
            return false;
        // The defender is told first and the attacker after it, so the hit is logged before a
        // one-shot beam switches itself off.
        target->defense(this);
        attacking(target);
        return true;
    }
};

Entity::WorldBox attackBox(const Entity& e) {
    Entity::WorldBox box;
    // Passes getPosition() as the world position. That holds only for pieces with no parent, as in
    // the tests that use this helper.
    EXPECT_TRUE(e.getAttackBounds(e.getPosition(), box));
    return box;
}
Entity::WorldBox defenseBox(const Entity& e) {
    Entity::WorldBox box;
    EXPECT_TRUE(e.getDefenseBounds(e.getPosition(), box));
    return box;
}

class AttackBoundsTest : public testsupport::EngineTest {};

TEST_F(AttackBoundsTest, EveryExactHitHasMeetingBoxes) {
    // A fixed seed gives the same pairs on each run, so the pair number in a failure message can
    // be found again.
    std::mt19937 rng(11);
    // Places within 300 points and sides up to 120 make hits common, and angles up to 400 degrees
    // either way include more than a full turn.
    std::uniform_real_distribution<float> pos(0, 300), side(1, 120), off(-60, 20), angle(-400, 400);
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        RefPtr<Piece> d = Piece::create("d");
        RefPtr<Piece> a = Piece::create("a");
        d->setPosition(Vec2(pos(rng), pos(rng)));
        a->setPosition(Vec2(pos(rng), pos(rng)));
        d->setDefRect(Rect(off(rng), off(rng), side(rng), side(rng)));
        a->setActRect(Rect(off(rng), off(rng), side(rng), side(rng)));
        // every fourth pair upright, where edges meet exactly
        if (i % 4 != 0) {
            d->setDefAngle(angle(rng));
            a->setActAngle(angle(rng));
        }
        const Rect def(d->getPosition() + d->getDefRect().origin, d->getDefRect().size);
        const Rect act(a->getPosition() + a->getActRect().origin, a->getActRect().size);
        // Each pair is tested with both ways of turning the act rect, since the one attack box has
        // to cover them both.
        for (bool beam : {false, true}) {
            const auto pts = beam ? CollisionDetector::AxistConvert2(def, d->getDefAngle(), act, a->getActAngle())
                                  : CollisionDetector::AxistConvert(def, d->getDefAngle(), act, a->getActAngle());
            // Only pairs that really hit are held to the rule. Boxes that meet without a hit are
            // allowed; they merely cost an exact test.
            if (!CollisionDetector::coreDetection(pts.data(), 4, d->getDefAngle(), pts.data() + 5, 4, a->getActAngle()))
                continue;
            ++hits;
            ASSERT_TRUE(attackBox(*a).meets(defenseBox(*d))) << "pair " << i << (beam ? " (beam)" : "");
        }
    }
    // Without enough hits the loop would pass while checking next to nothing.
    EXPECT_GT(hits, 1000);
}

TEST_F(AttackBoundsTest, TouchingRectanglesKeepMeetingBoxes) {
    // a 40 x 40 def rect at the origin; a 20 x 20 act rect touching it at an
    // edge or a corner
    const Vec2 cases[] = {{40, 0}, {-20, 0}, {0, 40}, {0, -20}, {40, 40}, {-20, -20}, {1000, 1000}};
    for (const Vec2& c : cases) {
        RefPtr<Piece> d = Piece::create("d");
        RefPtr<Piece> a = Piece::create("a");
        d->setDefRect(Rect(0, 0, 40, 40));
        a->setActRect(Rect(0, 0, 20, 20));
        // The last case moves the defender too, away from the origin: it then spans y 1020 to 1060
        // and the attacker y 1000 to 1020, so they share the line y = 1020.
        d->setPosition(c == Vec2(1000, 1000) ? Vec2(980, 1020) : Vec2());
        a->setPosition(c);
        // Makes sure first that touching counts as a hit in the exact test; otherwise the box
        // check would prove nothing.
        ASSERT_TRUE(a->attack(d.get())) << c.x << "," << c.y;
        EXPECT_TRUE(attackBox(*a).meets(defenseBox(*d))) << c.x << "," << c.y;
    }
}

TEST_F(AttackBoundsTest, NothingToHitWithAttackTestsOffOrAnEmptyRect) {
    RefPtr<Piece> p = Piece::create("p");
    p->setActRect(Rect(0, 0, 10, 10));
    p->setDefRect(Rect(0, 0, 10, 0));
    Entity::WorldBox box;
    EXPECT_TRUE(p->getAttackBounds(Vec2(), box));
    // The def rect has a width of 10 but no height, which is enough to leave nothing to hit.
    EXPECT_FALSE(p->getDefenseBounds(Vec2(), box));
    p->setisActiveCol(false);
    EXPECT_FALSE(p->getAttackBounds(Vec2(), box));
    // a shape that is not finite is left to the exact test: its box meets anything
    p->setisActiveCol(true);
    // Lies well clear of the act rect's box, which runs from 0 to 10 when the position is finite.
    const Entity::WorldBox far{50, 50, 60, 60};
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        ASSERT_TRUE(p->getAttackBounds(Vec2(bad, 0), box));
        // Asked both ways round, because comparisons with NaN are false and swapping the two boxes
        // could change the answer.
        EXPECT_TRUE(box.meets(far));
        EXPECT_TRUE(far.meets(box));
    }
    ASSERT_TRUE(p->getAttackBounds(Vec2(), box));
    // With a finite position the same box variable no longer meets the far one, so nothing is left
    // over from the loop.
    EXPECT_FALSE(box.meets(far));
}

// A crowded field on moved layers: the battle's passes against every pair
// tested one by one in the order of the passes.
class AttackPassTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* scene = runEmptyScene();
        battle = GamingScene::create();
        scene->addChild(battle, 1);
        // The layers are shifted and scaled so that a piece's own position differs from its world
        // position. A pass that mixed up the two would find other hits than the exact test.
        battle->getMonsterLayer()->setPosition(Vec2(7, -13));
        battle->getLogicLayer()->setScale(1.25f);
        g_log = &log;
    }
    void TearDown() override {
        // Cleared before the battle is taken down, since g_log points at a member of this fixture.
        g_log = nullptr;
        battle->removeFromParent();
        stepFrames(1);
        GameGlobal::getInstance()->setGamingScene(nullptr);
        GameGlobal::getInstance()->setBattleWorld(nullptr);
        EngineTest::TearDown();
    }
    // Draws a random piece, puts it on the layer and then enters it through addTo into one of the
    // battle's lists. The tree and the list both need it: the layer gives the world position, the
    // list the place in the passes.
    Piece* add(const std::string& name, bool beam, void (GamingScene::*addTo)(Entity*), Node* layer) {
        Piece* p = beam ? Beam::create(name) : Piece::create(name);
        p->setPosition(Vec2(x(rng), y(rng)));
        p->setActRect(Rect(-12, -12, 24, size(rng)));
        p->setDefRect(Rect(-15, -15, size(rng), 30));
        p->setActAngle(angle(rng));
        p->setDefAngle(angle(rng));
        // now and then one that cannot take part
        if (rng() % 17 == 0) p->setisActiveCol(false);
        if (rng() % 19 == 0) p->setDefRect(Rect());
        layer->addChild(p);
        (battle->*addTo)(p);
        pieces.push_back(p);
        return p;
    }
    // Puts in 246 pieces, of which 5 enemies (0, 9, 18, 27, 36) and 18 player bullets (0, 7 and so
    // on to 119) are beams.
    void fill(bool oneShot) {
        Node* logic = battle->getLogicLayer();
        Node* monsters = battle->getMonsterLayer();
        for (int i = 0; i < 6; ++i) add("r" + std::to_string(i), false, &GamingScene::addRoleSide, logic);
        for (int i = 0; i < 40; ++i) add("e" + std::to_string(i), i % 9 == 0, &GamingScene::addEnemy, monsters);
        for (int i = 0; i < 10; ++i) add("u" + std::to_string(i), false, &GamingScene::addBubble, monsters);
        for (int i = 0; i < 120; ++i)
            add("p" + std::to_string(i), i % 7 == 0, &GamingScene::addPlayerBullet, logic)->oneShot = oneShot;
        for (int i = 0; i < 60; ++i)
            add("m" + std::to_string(i), false, &GamingScene::addMonsterBullet, logic)->oneShot = oneShot;
        for (int i = 0; i < 10; ++i) add("b" + std::to_string(i), false, &GamingScene::addBonus, logic);
        // Saved before any hit, because one-shot attackers lose their flag during the update.
        for (Piece* p : pieces) active.push_back(p->getisActiveCol());
    }
    std::vector<std::string> onePairAtATime() {
        // Puts back the flags from before the update; otherwise the one-shot attackers already
        // spent there would hit nothing here.
        for (size_t i = 0; i < pieces.size(); ++i) pieces[i]->setisActiveCol(active[i]);
        std::vector<std::string> out;
        // Sends the hits to a local list so that the battle's own log stays as it was for the
        // comparison.
        g_log = &out;
        auto pass = [](const GamingScene::EntityList& as, const GamingScene::EntityList& ds) {
            for (const auto& a : as)
                for (const auto& d : ds) a->attack(d.get());
        };
        pass(battle->getMonsterBulletList(), battle->getRoleSideList());
        // Not two calls of pass: each enemy tests the bubbles and then the role side before the
        // next enemy gets its turn, and the order of the log depends on it.
        for (const auto& e : battle->getEnemyList()) {
            for (const auto& u : battle->getBubbleList()) e->attack(u.get());
            for (const auto& r : battle->getRoleSideList()) e->attack(r.get());
        }
        // The flags are not reset between passes, so a one-shot bullet that has hit an enemy is
        // out of the two passes below.
        pass(battle->getPlayerBulletList(), battle->getEnemyList());
        pass(battle->getPlayerBulletList(), battle->getMonsterBulletList());
        pass(battle->getPlayerBulletList(), battle->getBubbleList());
        pass(battle->getBonusList(), battle->getRoleSideList());
        g_log = &log;
        return out;
    }

    GamingScene* battle = nullptr;
    std::vector<std::string> log;
    std::vector<Piece*> pieces;
    // Runs parallel to pieces: active[i] is the starting flag of pieces[i].
    std::vector<bool> active;
    // Not seeded again between the two rounds of a test, so the second round gets a different
    // field.
    std::mt19937 rng{5};
    std::uniform_real_distribution<float> x{0, 400}, y{0, 500}, size{10, 90}, angle{-180, 180};
};

TEST_F(AttackPassTest, HitsWhatEveryPairHitsInTheSameOrder) {
    for (bool oneShot : {false, true}) {
        SCOPED_TRACE(oneShot ? "attackers stop at their first hit" : "attackers hit on");
        // Taken off the layers before the pointers are forgotten; the layers would otherwise keep
        // the first round's pieces.
        for (Piece* p : pieces) p->removeFromParent();
        pieces.clear();
        active.clear();
        log.clear();
        battle->removeRunningData(true);
        fill(oneShot);
        battle->changeState(GameState::Playing);
        battle->gameUpdate(1.f / 60);
        // Must come after the update, as it works on the same pieces and changes their flags.
        const std::vector<std::string> expected = onePairAtATime();
        // Two empty or nearly empty logs would be equal and prove little.
        EXPECT_GT(expected.size(), 30u);
        EXPECT_EQ(log, expected);
    }
}

TEST_F(AttackPassTest, AHitThatMovesOrAddsDefendersIsSeenInTheSamePass) {
    Node* layer = battle->getMonsterLayer();
    auto place = [&](const std::string& name, Vec2 pos) {
        Piece* p = Piece::create(name);
        p->setPosition(pos);
        p->setActRect(Rect(-10, -10, 20, 20));
        p->setDefRect(Rect(-10, -10, 20, 20));
        layer->addChild(p);
        return p;
    };
    Piece* bullet = place("a", Vec2(100, 100));
    battle->addPlayerBullet(bullet);
    Piece* first = place("d0", Vec2(105, 100));
    // At (400, 400) it is far out of the bullet's reach, so a pass that chose its defenders once
    // at the start would miss it after the move.
    Piece* far = place("d1", Vec2(400, 400));
    battle->addEnemy(first);
    battle->addEnemy(far);
    // the first hit brings the far one over and adds a third on the spot
    bool done = false;
    first->onHit = [&] {
        // Acts on the first hit only, so that d2 is added once.
        if (done) return;
        done = true;
        far->setPosition(Vec2(95, 100));
        // Adds to the enemy list while the pass is walking it. The pass must therefore cope with a
        // list that grows, and must reach d2, whose rect spans y 85 to 105 against the bullet's 90
        // to 110.
        battle->addEnemy(place("d2", Vec2(100, 95)));
    };
    battle->changeState(GameState::Playing);
    battle->gameUpdate(1.f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a>d0", "a>d1", "a>d2"}));
}

}  // namespace
