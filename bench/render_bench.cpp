// The software rasterizer at full size: a 720 x 1280 frame with a
// background and 500 sprites of 64 x 64 (a quarter rotated, a third
// translucent, some additive), as the battle draws it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

Texture2D* makeTexture(int w, int h, bool opaque, uint32_t seed) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(rng());
            p[1] = uint8_t(x * 4);
            p[2] = uint8_t(y * 4);
            // sprites: a round picture with soft edges, transparent corners
            const float dx = x - w / 2.f + 0.5f, dy = y - h / 2.f + 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / (w / 2.f);
            p[3] = opaque ? 255 : uint8_t(std::clamp((1.f - d) * 4.f, 0.f, 1.f) * 255);
        }
    Texture2D* t = Texture2D::createWithPixels(w, h, std::move(px));
    t->retain();
    return t;
}

struct Frame {
    SoftwareRenderer renderer{720, 1280};
    RefPtr<Node> root;

    explicit Frame(bool allFloat) {
        renderer.setViewport(Viewport::showAll(Size(720, 1280), 720, 1280));
        root = Node::create();
        Sprite* bg = Sprite::createWithTexture(makeTexture(720, 1280, true, 1));
        bg->setAnchorPoint(Vec2::ZERO);
        root->addChild(bg);
        Texture2D* textures[4] = {makeTexture(64, 64, false, 2), makeTexture(64, 64, false, 3),
                                  makeTexture(64, 64, false, 4), makeTexture(64, 64, false, 5)};
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> x(0, 720), y(0, 1280), angle(0, 360);
        for (int i = 0; i < 500; ++i) {
            Sprite* s = Sprite::createWithTexture(textures[i % 4]);
            // most sprites sit on whole points, as game objects at rest do
            const bool onGrid = !allFloat && i % 2 == 0;
            s->setPosition(onGrid ? std::floor(x(rng)) : x(rng), onGrid ? std::floor(y(rng)) : y(rng));
            if (i % 4 == 1) s->setRotation(angle(rng));
            if (i % 3 == 2) s->setOpacity(160);
            if (i % 10 == 7) s->setBlendMode(BlendMode::Additive);
            root->addChild(s);
        }
    }
    void draw() {
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        root->visit(&renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
    }
};

void BM_Frame500Sprites(benchmark::State& state) {
    Frame frame(state.range(0) != 0);
    for (auto _ : state) {
        frame.draw();
        benchmark::DoNotOptimize(frame.renderer.getPixels());
    }
}
// 0: half the sprites on whole points; 1: every sprite between pixels
BENCHMARK(BM_Frame500Sprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// many small turned sprites: the cost of setting up triangles and rows
// against the pixels they fill
void BM_SmallTurnedSprites(benchmark::State& state) {
    SoftwareRenderer renderer(720, 1280);
    RefPtr<Node> root = Node::create();
    Texture2D* texture = makeTexture(16, 16, false, 7);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, 720), y(0, 1280), angle(0, 360);
    for (int i = 0; i < 4000; ++i) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(x(rng), y(rng));
        s->setRotation(angle(rng));
        root->addChild(s);
    }
    for (auto _ : state) {
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        root->visit(&renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getPixels());
    }
}
BENCHMARK(BM_SmallTurnedSprites)->Unit(benchmark::kMillisecond);

void BM_FullScreenBackground(benchmark::State& state) {
    SoftwareRenderer renderer(720, 1280);
    RefPtr<Sprite> bg = Sprite::createWithTexture(makeTexture(720, 1280, true, 9));
    bg->setAnchorPoint(Vec2::ZERO);
    for (auto _ : state) {
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        bg->visit(&renderer, AffineTransform::IDENTITY);
        benchmark::DoNotOptimize(renderer.getPixels());
    }
}
BENCHMARK(BM_FullScreenBackground)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
