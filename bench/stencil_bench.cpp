// Masked drawing on the software renderer at the design size: a ranking
// page of eight round profile pictures (each a sprite in a clipping node
// whose stencil is a solid circle), and a tutorial screen dimmed all over
// but for an inverted circle. One iteration draws the frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

// Each pixel takes four bytes and has alpha 255, so any transparency at a picture's edge comes
// from the mask and not from the texture.
Texture2D* picture() {
    std::vector<uint8_t> rgba(96 * 96 * 4);
    // i is a byte offset, not a pixel index: pixel 63 starts at 252, giving red 252 % 251 = 1 and
    // green 252 / 7 = 36.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = uint8_t(i % 251);
        rgba[i + 1] = uint8_t(i / 7 % 253);
        rgba[i + 2] = 180;
        rgba[i + 3] = 255;
    }
    return Texture2D::createWithPixels(96, 96, std::move(rgba));
}

// The circle is centred on the clipping node's own origin, so callers place the mask by moving the
// returned node, and children are positioned relative to the circle's centre.
ClippingNode* circleMask(float radius, bool inverted) {
    DrawNode* circle = DrawNode::create();
    circle->drawSolidCircle(Vec2::ZERO, radius, 0, 100, Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(circle);
    clip->setInverted(inverted);
    return clip;
}

void BM_RankingPageEightRoundPictures(benchmark::State& state) {
    SoftwareRenderer renderer(720, 1280);
    RefPtr<Node> root(Node::create());
    root->addChild(LayerColor::create(Color4B(40, 40, 80, 255), 720, 1280));
    Texture2D* tex = picture();
    for (int i = 0; i < 8; ++i) {
        ClippingNode* clip = circleMask(44, false);
        // Centres run from y = 1150 down to 275. Circles 88 across at steps of 125 leave gaps of
        // 37, so no two masks overlap.
        clip->setPosition(120, 1150 - 125 * float(i));
        clip->addChild(Sprite::createWithTexture(tex));
        root->addChild(clip);
    }
    // Only this loop is timed; building the tree and the texture stays outside the measurement.
    for (auto _ : state) {
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        root->visit(&renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
    }
    // The library may call this function several times, so the pool is emptied before the next
    // call builds its own tree.
    AutoreleasePool::getInstance().drain();
}

void BM_TutorialDimmedScreenWithAHole(benchmark::State& state) {
    SoftwareRenderer renderer(720, 1280);
    RefPtr<Node> root(Node::create());
    root->addChild(LayerColor::create(Color4B(40, 40, 80, 255), 720, 1280));
    ClippingNode* veil = circleMask(60, true);
    veil->setPosition(360, 640);
    LayerColor* dark = LayerColor::create(Color4B(0, 0, 0, 127), 720, 2560);
    // Offset from the veil at (360, 640), the layer spans x 0 to 720 and y -640 to 1920, which
    // covers the whole frame around the hole.
    dark->setPosition(-360, -1280);
    veil->addChild(dark);
    root->addChild(veil);
    for (auto _ : state) {
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        root->visit(&renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
    }
    AutoreleasePool::getInstance().drain();
}

BENCHMARK(BM_RankingPageEightRoundPictures)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TutorialDimmedScreenWithAHole)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
