// Cost of text: re-laying out a loading hint (Chinese and Latin, wrapped at
// 520) in the game's bitmap font with fallback glyphs already rasterised,
// and drawing a screenful of battle numbers.
#include <benchmark/benchmark.h>

#include "CountingRenderer.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"

namespace {

// Times two costs of bitmap-font labels: giving a wrapped label a new string, and visiting a set
// of number labels with a CountingRenderer. Neither needs a running scene, as the labels are
// called directly. RefPtrs hold the labels during the loops, and the autorelease pool is drained
// at the end of each benchmark.
const char* kHint[2] = {
    "小提示：冰冻技能可以让所有怪物减速，Boss 也不例外！Use it when the wave is thick, then switch to the laser.",
    "小提示：护盾能挡住一次攻击，连击越高，金币越多。Keep the combo going and the gold keeps coming!",
};

void BM_LayoutHint(benchmark::State& state) {
    engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithBMFont("game/guide/doalogchat.fnt", kHint[1], engine::TextHAlignment::Left, 520);
    int i = 0;
    for (auto _ : state) {
        // The index flips 1, 0, 1 and so on, so from the second pass on the text differs from the
        // one before and the old layout cannot serve again.
        label->setString(kHint[i ^= 1]);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    engine::AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_LayoutHint);

void BM_DrawNumbers(benchmark::State& state) {
    engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    std::vector<engine::RefPtr<engine::Label>> labels;
    for (int i = 0; i < int(state.range(0)); ++i)
        labels.emplace_back(
            engine::Label::createWithBMFont("res/GamingLayer/vornpawFont.fnt", "-" + std::to_string(1000 + i)));
    CountingRenderer renderer;
    for (auto _ : state)
        for (auto& l : labels) l->visit(&renderer, engine::AffineTransform::IDENTITY);
    // The renderer adds up triangles over all passes, so the total is divided by the number of
    // passes.
    state.counters["triangles/frame"] = double(renderer.triangles) / double(state.iterations());
    labels.clear();
    engine::AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_DrawNumbers)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
