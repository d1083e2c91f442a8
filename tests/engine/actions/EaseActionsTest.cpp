// Ease curves: their values at the key points, and eases running actions.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Tests the ease curves first as plain functions of progress from 0 to 1, then as wrappers that
// bend the time of a running action. The function tests are tables: each row pairs a curve with
// its expected value halfway, or an "in" curve with its "out" partner. The action tests use 60
// frames a second, so the same halfway values come back as positions after half of an action's
// frames.
struct CurveCase {
    const char* name;
    // A std::function takes the plain curves as well as the lambdas that fix the extra rate or
    // period argument.
    std::function<float(float)> curve;
    float atHalf;
};

TEST(EaseCurves, StartAtZeroEndAtOneAndPassTheirMidpoint) {
    const CurveCase cases[] = {
        {"sineIn", ease::sineIn, 1.f - std::sqrt(0.5f)},
        {"sineOut", ease::sineOut, std::sqrt(0.5f)},
        {"sineInOut", ease::sineInOut, 0.5f},
        {"rateIn 2", [](float t) { return ease::rateIn(t, 2); }, 0.25f},
        {"rateOut 2", [](float t) { return ease::rateOut(t, 2); }, std::sqrt(0.5f)},
        {"rateInOut 3", [](float t) { return ease::rateInOut(t, 3); }, 0.5f},
        {"elasticIn", [](float t) { return ease::elasticIn(t, 0.3f); }, -0.015625f},
        {"elasticOut", [](float t) { return ease::elasticOut(t, 0.3f); }, 1.015625f},
        {"elasticInOut", [](float t) { return ease::elasticInOut(t, 0.3f); }, 0.5f},
        {"backIn", ease::backIn, 0.125f * (2.70158f * 0.5f - 1.70158f) * 2},
        {"backOut", ease::backOut, 1.f + 0.25f * (1.70158f - 2.70158f * 0.5f)},
        {"backInOut", ease::backInOut, 0.5f},
        {"bounceIn", ease::bounceIn, 0.234375f},
        {"bounceOut", ease::bounceOut, 0.765625f},
        {"bounceInOut", ease::bounceInOut, 0.5f},
        {"exponentialIn", ease::exponentialIn, 1.f / 32},
        {"exponentialOut", ease::exponentialOut, 1.f - 1.f / 32},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero needs care in the exponential curves: the bare formula 2^(10(t-1)) gives about
        // 0.001 there, far outside this tolerance.
        EXPECT_NEAR(c.curve(0.f), 0.f, 1e-6f);
        // The end is compared exactly, because an eased action can only land on its target if the
        // curve gives 1 itself.
        EXPECT_EQ(c.curve(1.f), 1.f);
        EXPECT_NEAR(c.curve(0.5f), c.atHalf, 1e-4f);
    }
}

TEST(EaseCurves, InAndOutMirrorEachOther) {
    const std::pair<std::function<float(float)>, std::function<float(float)>> pairs[] = {
        {ease::sineIn, ease::sineOut},
        {[](float t) { return ease::elasticIn(t, 0.4f); }, [](float t) { return ease::elasticOut(t, 0.4f); }},
        {ease::backIn, ease::backOut},
        {ease::bounceIn, ease::bounceOut},
        {ease::exponentialIn, ease::exponentialOut},
    };
    // An out curve is the in curve turned half round. The rate curves are not listed because their
    // pair is t^r and t^(1/r), which are inverses and not mirrors: at 0.5 with rate 2, out gives
    // 0.707 where a mirror would give 0.75.
    for (const auto& [in, out] : pairs)
        for (float t : {0.1f, 0.3f, 0.7f, 0.9f}) EXPECT_NEAR(out(t), 1.f - in(1.f - t), 1e-4f) << t;
}

class EaseActionsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* scene = runEmptyScene();
        m_node = Node::create();
        scene->addChild(m_node);
    }
    Node* m_node = nullptr;
};

TEST_F(EaseActionsTest, EasedMoveFollowsItsCurveAndLandsExactly) {
    m_node->setPosition(0, 0);
    m_node->runAction(EaseSineOut::create(MoveBy::create(0.5f, Vec2(100, 0))));
    stepFrames(15);
    // Half the time gives sin(45 degrees), so the node is already at about 70.7 of 100.
    EXPECT_NEAR(m_node->getPositionX(), 100 * std::sqrt(0.5f), 1e-3f);
    stepFrames(15);
    EXPECT_EQ(m_node->getPositionX(), 100.f);
}

TEST_F(EaseActionsTest, ElasticOvershootsThenSettles) {
    m_node->setPosition(0, 0);
    m_node->runAction(EaseElasticOut::create(MoveTo::create(1.f, Vec2(0, 100))));
    stepFrames(30);
    // With a period of 0.3 the curve is at 1.015625 halfway, which puts the node 1.5625 past its
    // target.
    EXPECT_NEAR(m_node->getPositionY(), 101.5625f, 1e-2f);
    stepFrames(30);
    EXPECT_EQ(m_node->getPositionY(), 100.f);
}

TEST_F(EaseActionsTest, OvershootOverASequenceRunsPastTheLastPart) {
    m_node->setPosition(0, 0);
    m_node->runAction(EaseBackOut::create(Sequence::create(MoveBy::create(0.25f, Vec2(0, 50)), MoveBy::create(0.25f, Vec2(0, 50)))));
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        stepFrames(1);
        highest = std::max(highest, m_node->getPositionY());
    }
    // The curve peaks at about 1.1, so y should come near 110; a sequence that cut progress off at
    // its end would never exceed 100.
    EXPECT_GT(highest, 105.f);
    EXPECT_EQ(m_node->getPositionY(), 100.f);
}

TEST_F(EaseActionsTest, ReversedEaseRetracesThePath) {
    m_node->setPosition(0, 0);
    auto* eased = EaseSineIn::create(MoveBy::create(0.5f, Vec2(90, 0)));
    auto* back = eased->reverse();
    ASSERT_NE(dynamic_cast<EaseSineOut*>(back), nullptr);
    m_node->runAction(Sequence::create(eased, back));
    // Ten of 30 frames are a third of the way: 1 - cos(30 degrees) is 0.134, so x is about 12.
    stepFrames(10);
    const float third = m_node->getPositionX();
    stepFrames(20);
    EXPECT_NEAR(m_node->getPositionX(), 90.f, 1e-3f);
    stepFrames(20);  // two thirds of the way back is where a third of the way out was
    EXPECT_NEAR(m_node->getPositionX(), third, 1e-3f);
    stepFrames(10);
    EXPECT_NEAR(m_node->getPositionX(), 0.f, 1e-4f);
    // The ease can only be reversed if the action inside it can, and a MoveTo cannot.
    EXPECT_EQ(EaseSineIn::create(MoveTo::create(1, Vec2()))->reverse(), nullptr);
    auto* rate = dynamic_cast<EaseIn*>(EaseIn::create(MoveBy::create(1, Vec2(1, 0)), 4)->reverse());
    ASSERT_NE(rate, nullptr);
    // The reverse uses the inverse rate, 1/4, since t^(1/4) undoes t^4.
    EXPECT_EQ(rate->getRate(), 0.25f);
}

TEST_F(EaseActionsTest, BadParametersFallBackWithALogLine) {
    LogCapture logs;
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("ActionEase: null action"));
    auto* e = EaseElasticIn::create(MoveBy::create(1, Vec2()), 0);
    ASSERT_NE(e, nullptr);
    // A period of 0 would be divided by in the elastic formula, so 0.3 takes its place.
    EXPECT_EQ(e->getPeriod(), 0.3f);
    auto* r = EaseIn::create(MoveBy::create(1, Vec2()), -2);
    ASSERT_NE(r, nullptr);
    // Rate 1 leaves progress unchanged, so the action still runs, only without easing.
    EXPECT_EQ(r->getRate(), 1.f);
    EXPECT_TRUE(logs.contains("EaseIn: rate -2 is not positive"));
}

}  // namespace
