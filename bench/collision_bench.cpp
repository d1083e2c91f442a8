// The battle's rotated-rectangle test beside Box2D's polygon overlap test
// (b2TestOverlap) on the same random pairs of rotated rectangles.
//
// Both sides start from what the battle has: two rectangles (origin, size)
// and their angles in degrees. The "prepared" Box2D variant is given its
// shapes and transforms ready-made, as a physics world would hold them.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cmath>
#include <random>
#include <vector>

#include "battle/entity/CollisionDetector.h"

using engine::Rect;

namespace {

struct Pair {
    Rect def, act;
    float defAngle, actAngle;
};

const std::vector<Pair>& pairs() {
    static const std::vector<Pair> all = [] {
        std::mt19937 rng(4242);
        // a battle-sized neighbourhood: about a quarter of the pairs overlap
        std::uniform_real_distribution<float> pos(0.f, 300.f), size(8.f, 150.f), angle(-180.f, 180.f);
        std::vector<Pair> v(4096);
        for (Pair& p : v) {
            p.def = Rect(pos(rng), pos(rng), size(rng), size(rng));
            p.act = Rect(pos(rng), pos(rng), size(rng), size(rng));
            p.defAngle = angle(rng);
            p.actAngle = angle(rng);
        }
        return v;
    }();
    return all;
}

bool ours(const Pair& p) {
    const auto pts = CollisionDetector::AxistConvert(p.def, p.defAngle, p.act, p.actAngle);
    return CollisionDetector::coreDetection(pts.data(), 4, p.defAngle, pts.data() + 5, 4, p.actAngle);
}

// Box2D's angles grow counter-clockwise, ours clockwise.
b2Transform transformOf(const Rect& r, float degrees) {
    b2Transform xf;
    xf.Set(b2Vec2(r.getMidX(), r.getMidY()), -degrees * b2_pi / 180.f);
    return xf;
}

b2PolygonShape boxOf(const Rect& r) {
    b2PolygonShape shape;
    shape.SetAsBox(r.size.width * 0.5f, r.size.height * 0.5f);
    shape.m_radius = 0.f;  // no skin: the exact rectangle
    return shape;
}

void BM_RectangleTest(benchmark::State& state) {
    const auto& all = pairs();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += ours(all[i]);
        i = (i + 1) & (all.size() - 1);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RectangleTest);

void BM_Box2DOverlap(benchmark::State& state) {
    const auto& all = pairs();
    std::vector<b2PolygonShape> defs, acts;
    for (const Pair& p : all) {
        defs.push_back(boxOf(p.def));
        acts.push_back(boxOf(p.act));
    }
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Pair& p = all[i];
        hits += b2TestOverlap(&defs[i], 0, &acts[i], 0, transformOf(p.def, p.defAngle), transformOf(p.act, p.actAngle));
        i = (i + 1) & (all.size() - 1);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Box2DOverlap);

void BM_Box2DOverlapPrepared(benchmark::State& state) {
    const auto& all = pairs();
    std::vector<b2PolygonShape> defs, acts;
    std::vector<b2Transform> defXf, actXf;
    for (const Pair& p : all) {
        defs.push_back(boxOf(p.def));
        acts.push_back(boxOf(p.act));
        defXf.push_back(transformOf(p.def, p.defAngle));
        actXf.push_back(transformOf(p.act, p.actAngle));
    }
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += b2TestOverlap(&defs[i], 0, &acts[i], 0, defXf[i], actXf[i]);
        i = (i + 1) & (all.size() - 1);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Box2DOverlapPrepared);

// Both tests answer the same on these pairs (apart from touching ones).
void BM_Agreement(benchmark::State& state) {
    const auto& all = pairs();
    int disagree = 0, overlapping = 0;
    for (auto _ : state) {
        disagree = overlapping = 0;
        for (const Pair& p : all) {
            const b2PolygonShape a = boxOf(p.def), b = boxOf(p.act);
            const bool ref = b2TestOverlap(&a, 0, &b, 0, transformOf(p.def, p.defAngle), transformOf(p.act, p.actAngle));
            overlapping += ref;
            disagree += ref != ours(p);
        }
    }
    state.counters["pairs"] = static_cast<double>(all.size());
    state.counters["overlapping"] = overlapping;
    state.counters["disagree"] = disagree;
}
BENCHMARK(BM_Agreement)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
