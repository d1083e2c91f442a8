// Progress timers, draw nodes, clipping nodes, colour layers and frame
// animations, drawn on the rasterizer or driven by the engine clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ProgressActions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

const Color4B K(0, 0, 0, 255), W(255, 255, 255, 255), R(255, 0, 0, 255);

// All bytes are 255, so on the black background the lit pixels measure exactly what was drawn.
Texture2D* whiteTexture(int w, int h) {
    return Texture2D::createWithPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255));
}

// Gives the tests a 16 x 16 pixel surface over an equally large design area, so one point is one
// pixel and areas can be checked by counting. Design y runs upwards while getPixel rows run
// downwards from the top. SetUp clears the surface once; a test that draws again has to call
// beginFrame(K) itself, or old pixels stay in the count.
class RenderNodesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_renderer.setViewport(Viewport::showAll(Size(16, 16), 16, 16));
        m_renderer.beginFrame(K);
    }
    void draw(Node* n) { n->visit(&m_renderer, AffineTransform::IDENTITY); }
    // the lit pixels, by quadrant of the 16 x 16 area: tl, tr, bl, br
    std::vector<int> litByQuadrant() const {
        // The lower half adds 2 to the index and the right half adds 1, so pixel (10, 3) counts in
        // q[1], top right. A full quadrant holds 64.
        std::vector<int> q(4, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (m_renderer.getPixel(x, y) != K) ++q[size_t((y >= 8) * 2 + (x >= 8))];
        return q;
    }
    SoftwareRenderer m_renderer{16, 16};
};

}  // namespace

TEST_F(RenderNodesTest, RadialProgressSweepsClockwiseFromTwelve) {
    // A quarter turn covers one 8 x 8 quadrant, so 25 percent lights 64 pixels: top right
    // normally, top left when reversed.
    struct Case {
        float percent;
        bool reverse;
        std::vector<int> quadrants;  // tl, tr, bl, br
    } cases[] = {
        {0, false, {0, 0, 0, 0}},     {25, false, {0, 64, 0, 0}},   {50, false, {0, 64, 0, 64}},
        {75, false, {0, 64, 64, 64}}, {100, false, {64, 64, 64, 64}}, {25, true, {64, 0, 0, 0}},
        {50, true, {64, 0, 64, 0}},
    };
    for (const Case& c : cases) {
        m_renderer.beginFrame(K);
        ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(whiteTexture(16, 16)));
        timer->setType(ProgressTimer::Type::Radial);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percent);
        timer->setAnchorPoint(Vec2::ZERO);
        draw(timer);
        EXPECT_EQ(litByQuadrant(), c.quadrants) << c.percent << (c.reverse ? " reversed" : "");
    }
}

TEST_F(RenderNodesTest, BarProgressGrowsFromItsMidpoint) {
    // The rate selects the axes along which the bar grows, and the midpoint is the spot it grows
    // from. With rate {1, 0}, 50 percent gives 8 columns of full height, 64 pixels in each of two
    // quadrants; with {1, 1} both sides are halved, which leaves 4 x 4 = 16 per quadrant.
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        std::vector<int> quadrants;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 50, {64, 0, 64, 0}},  // left to right
        {{1, 0.5f}, {1, 0}, 50, {0, 64, 0, 64}},  // right to left
        {{0.5f, 0}, {0, 1}, 50, {0, 0, 64, 64}},  // bottom up
        {{0.5f, 0.5f}, {1, 1}, 100, {64, 64, 64, 64}},
        {{0.5f, 0.5f}, {1, 1}, 50, {16, 16, 16, 16}},  // the middle 8 x 8
    };
    for (const Case& c : cases) {
        m_renderer.beginFrame(K);
        ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(whiteTexture(16, 16)));
        timer->setType(ProgressTimer::Type::Bar);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        timer->setAnchorPoint(Vec2::ZERO);
        draw(timer);
        EXPECT_EQ(litByQuadrant(), c.quadrants) << c.midpoint.x << "," << c.midpoint.y;
    }
}

TEST_F(RenderNodesTest, ProgressActionsMoveThePercentage) {
    Scene* scene = runEmptyScene();
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(whiteTexture(4, 4)));
    scene->addChild(timer);
    timer->setPercentage(20);
    // Starts from the percentage the timer has now: after 30 of 60 frames it is 20 + (70 - 20) / 2
    // = 45.
    timer->runAction(ProgressTo::create(1.f, 70));
    stepFrames(30, 1.f / 60);
    EXPECT_NEAR(timer->getPercentage(), 45, 1e-3);
    stepFrames(30, 1.f / 60);
    EXPECT_NEAR(timer->getPercentage(), 70, 1e-4);
    timer->runAction(ProgressFromTo::create(0.5f, 100, 0)->reverse());
    stepFrames(15, 1.f / 60);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3);
    // ProgressTo is created from a target without a start value, and its reverse() is null, so the
    // result must not be run unchecked.
    EXPECT_EQ(ProgressTo::create(1, 5)->reverse(), nullptr);
}

TEST_F(RenderNodesTest, InvertedCircleStencilDrawsAroundTheHole) {
    DrawNode* hole = DrawNode::create();
    hole->drawSolidCircle(Vec2(8, 8), 5, 0, 64, Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(hole);
    clip->setInverted(true);
    // The layer fills the whole surface, so a black pixel can only come from clipping. The circle
    // serves as the stencil and its own white does not appear.
    clip->addChild(LayerColor::create(R, 16, 16));
    draw(clip);
    EXPECT_EQ(m_renderer.getPixel(8, 8), K) << "inside the hole";
    EXPECT_EQ(m_renderer.getPixel(10, 6), K);
    EXPECT_EQ(m_renderer.getPixel(0, 0), R);
    EXPECT_EQ(m_renderer.getPixel(15, 8), R);
    EXPECT_EQ(m_renderer.getPixel(8, 1), R);

    // The first pass left red outside the circle; without clearing, the black expected at (0, 0)
    // would fail.
    m_renderer.beginFrame(K);
    clip->setInverted(false);
    draw(clip);
    EXPECT_EQ(m_renderer.getPixel(8, 8), R);
    EXPECT_EQ(m_renderer.getPixel(0, 0), K);
}

TEST_F(RenderNodesTest, ClippingRectangleFollowsTheNode) {
    // The rectangle is in the node's own coordinates: moved to (8, 8) it covers 8..12 both ways,
    // 16 pixels in the top right quadrant.
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0, 0, 4, 4));
    clip->setPosition(8, 8);
    clip->addChild(LayerColor::create(R, 16, 16));
    draw(clip);
    EXPECT_EQ(litByQuadrant(), (std::vector<int>{0, 16, 0, 0}));
    m_renderer.beginFrame(K);
    // Unclipped, the child starts at (8, 8) and runs off the surface, so it fills the top right
    // quadrant and nothing else.
    clip->setClippingEnabled(false);
    draw(clip);
    EXPECT_EQ(litByQuadrant(), (std::vector<int>{0, 64, 0, 0}));
}

TEST_F(RenderNodesTest, DrawNodeShapesCoverTheirArea) {
    // Expected is the number of lit pixels. The solid rectangle is 4 x 3 = 12 and the outline is
    // the ring of a 6 x 6 box, 36 - 16 = 20. The triangle counts pixel centres strictly inside it,
    // 7 + 6 + ... + 1 = 28, without the 8 on the diagonal. The line at y 8.5 runs through the
    // centres of a single row.
    struct Case {
        const char* what;
        std::function<void(DrawNode*)> build;
        int expected;
    } cases[] = {
        {"solid rect", [](DrawNode* d) { d->drawSolidRect({2, 2}, {6, 5}, Color4F(1, 0, 0, 1)); }, 12},
        {"rect outline", [](DrawNode* d) { d->drawRect({2, 2}, {8, 8}, Color4F(1, 0, 0, 1)); }, 20},
        {"triangle", [](DrawNode* d) { d->drawTriangle({0, 0}, {8, 0}, {0, 8}, Color4F(1, 0, 0, 1)); }, 28},
        {"polygon with border",
         [](DrawNode* d) {
             const Vec2 v[4] = {{4, 4}, {12, 4}, {12, 12}, {4, 12}};
             // A border of 2 is centred on the edge, so it adds one point on each side and the 8 x
             // 8 square lights 10 x 10 = 100 pixels.
             d->drawPolygon(v, 4, Color4F(1, 0, 0, 1), 2, Color4F(0, 1, 0, 1));
         },
         100},
        {"line", [](DrawNode* d) { d->drawLine({0, 8.5f}, {16, 8.5f}, Color4F(1, 0, 0, 1)); }, 16},
        {"empty after clear",
         [](DrawNode* d) {
             d->drawDot({8, 8}, 4, Color4F(1, 0, 0, 1));
             d->clear();
         },
         0},
    };
    for (const Case& c : cases) {
        m_renderer.beginFrame(K);
        DrawNode* d = DrawNode::create();
        c.build(d);
        draw(d);
        const auto q = litByQuadrant();
        EXPECT_EQ(q[0] + q[1] + q[2] + q[3], c.expected) << c.what;
    }
    // a dot is round: its centre lit, the corners of its box not
    m_renderer.beginFrame(K);
    DrawNode* dot = DrawNode::create();
    // Pixel (2, 2) has its centre 5.5 points from the middle on both axes, about 7.8 away, and so
    // lies outside the radius of 6.
    dot->drawDot({8, 8}, 6, Color4F(1, 1, 1, 1));
    dot->drawSegment({0, 0}, {0, 0}, 0, Color4F(1, 1, 1, 1));  // nothing
    draw(dot);
    EXPECT_EQ(m_renderer.getPixel(8, 8), W);
    EXPECT_EQ(m_renderer.getPixel(2, 2), K);
}

TEST_F(RenderNodesTest, LayersFillWithColourAndGradient) {
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 128), 16, 16);
    draw(layer);
    // Blue at alpha 128 over opaque black gives 255 * 128 / 255 = 128, and the surface stays
    // opaque.
    EXPECT_EQ(m_renderer.getPixel(3, 3), Color4B(0, 0, 128, 255));
    m_renderer.beginFrame(K);
    LayerGradient* g = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    g->setContentSize(Size(16, 16));
    draw(g);
    // The centre of the first row is 1/32 of the way down, where a linear ramp still has about 247
    // red, so 230 leaves room for rounding.
    EXPECT_GT(m_renderer.getPixel(8, 0).r, 230) << "start colour at the top";
    EXPECT_GT(m_renderer.getPixel(8, 15).b, 230);
    EXPECT_EQ(LayerColor::create()->getOpacity(), 0);
}

TEST_F(RenderNodesTest, AnimateSwitchesFramesOnTheBoundaries) {
    Scene* scene = runEmptyScene();
    Texture2D* tex = whiteTexture(8, 2);
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(SpriteFrame::create(tex, Rect(float(i * 2), 0, 2, 2)));
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    AnimationCache::getInstance()->addAnimation(animation, "three");
    ASSERT_EQ(AnimationCache::getInstance()->getAnimation("three"), animation);

    // Cut at x = 6, outside the three animation frames at 0, 2 and 4, so the restored frame cannot
    // be mistaken for one of them.
    Sprite* sprite = Sprite::createWithTexture(tex, Rect(6, 0, 2, 2));
    SpriteFrame* original = sprite->getSpriteFrame();
    scene->addChild(sprite);
    Animate* animate = Animate::create(AnimationCache::getInstance()->getAnimation("three"));
    ASSERT_TRUE(animate);
    EXPECT_NEAR(animate->getDuration(), 0.3f, 1e-6);
    sprite->runAction(animate);

    // record the frame shown at each elapsed time
    struct Seen {
        double elapsed;
        SpriteFrame* frame;
    };
    std::vector<Seen> seen;
    // Seventeen steps reach at most 0.283 s, so the 0.3 s animation is still running; the two
    // steps after the checks take it past the end.
    for (int i = 0; i < 17; ++i) {
        // The elapsed time is read from the action itself, so the expectation does not depend on
        // how the first step after runAction counts.
        stepFrames(1, 1.f / 60);
        seen.push_back({animate->getElapsed(), sprite->getSpriteFrame()});
    }
    for (const Seen& s : seen) {
        // The small margin treats a time that rounding leaves just under 0.1 or 0.2 as having
        // reached the boundary.
        const int expected = s.elapsed < 0.1 - 1e-6 ? 0 : s.elapsed < 0.2 - 1e-6 ? 1 : 2;
        EXPECT_EQ(s.frame, frames[size_t(expected)]) << "at " << s.elapsed;
    }
    stepFrames(2, 1.f / 60);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getSpriteFrame(), original) << "restored at the end";

    AnimationCache::getInstance()->removeAnimation("three");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("three"), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(RenderNodesTest, AnimateLoopsAndReverse) {
    Texture2D* tex = whiteTexture(4, 2);
    std::vector<SpriteFrame*> frames = {SpriteFrame::create(tex, Rect(0, 0, 2, 2)),
                                        SpriteFrame::create(tex, Rect(2, 0, 2, 2))};
    // Two frames of 0.25 s played twice make 1 s, so the times passed to update() below are both
    // fractions and seconds.
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.25f, 2);
    Sprite* sprite = Sprite::createWithTexture(tex);
    Animate* a = Animate::create(animation);
    EXPECT_NEAR(a->getDuration(), 1.f, 1e-6);
    a->startWithTarget(sprite);
    // At 0.5 the second loop begins with frame 0 again, while at 1 the last frame stays instead of
    // wrapping round to the first.
    const struct {
        float t;
        int frame;
    } steps[] = {{0.f, 0}, {0.2f, 0}, {0.25f, 1}, {0.49f, 1}, {0.5f, 0}, {0.75f, 1}, {1.f, 1}};
    for (const auto& s : steps) {
        a->update(s.t);
        EXPECT_EQ(sprite->getSpriteFrame(), frames[size_t(s.frame)]) << s.t;
    }
    Animate* back = a->reverse();
    back->startWithTarget(sprite);
    back->update(0);
    // Reversed, the animation opens with what was its last frame.
    EXPECT_EQ(sprite->getSpriteFrame(), frames[1]);
}
