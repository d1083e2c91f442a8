#include "battle/entity/CollisionDetector.h"

#include <cmath>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kDegToRad = engine::kPi / 180.f;

// r(θ) = θ − trunc(θ / 180) · 180: equal for two angles a half turn apart
// with the same sign.
// plain comparisons: the library's fmin/fmax are calls with NaN rules
inline float lo(float a, float b) { return b < a ? b : a; }
inline float hi(float a, float b) { return b > a ? b : a; }

float halfTurnRemainder(float degrees) { return degrees - std::trunc(degrees / 180.f) * 180.f; }

}  // namespace

Vec2 CollisionDetector::rotateAngle(const Vec2& c, const Vec2& p, float degrees) {
    const float r = degrees * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    const float dx = p.x - c.x, dy = p.y - c.y;
    return {dx * cs - dy * sn + c.x, dx * sn + dy * cs + c.y};
}

CollisionDetector::Corners CollisionDetector::convert(const Rect& a, float angleA, const Rect& b, float angleB,
                                                      const Vec2& pivotB) {
    Corners out;
    const float ax = a.origin.x, ay = a.origin.y, aw = a.size.width, ah = a.size.height;
    out[0] = {ax, ay};
    out[1] = {ax + aw, ay};
    out[2] = {ax + aw, ay + ah};
    out[3] = {ax, ay + ah};
    out[4] = out[0];

    // Into the world: clockwise by angleB about the pivot. Into a's frame: the
    // inverse of a's clockwise rotation, i.e. counter-clockwise by angleA about
    // a's centre. Both are one rotation by (angleA − angleB) counter-clockwise
    // plus a translation; sine and cosine are taken once.
    const Vec2 ca(ax + aw * 0.5f, ay + ah * 0.5f);
    const float rb = -angleB * kDegToRad, ra = angleA * kDegToRad;
    const float cb = std::cos(rb), sb = std::sin(rb);
    const float cA = std::cos(ra), sA = std::sin(ra);
    const float bx = b.origin.x, by = b.origin.y, bw = b.size.width, bh = b.size.height;
    const Vec2 src[4] = {{bx, by}, {bx + bw, by}, {bx + bw, by + bh}, {bx, by + bh}};
    for (int i = 0; i < 4; ++i) {
        const float dx = src[i].x - pivotB.x, dy = src[i].y - pivotB.y;
        const float wx = dx * cb - dy * sb + pivotB.x - ca.x;
        const float wy = dx * sb + dy * cb + pivotB.y - ca.y;
        out[5 + i] = {wx * cA - wy * sA + ca.x, wx * sA + wy * cA + ca.y};
    }
    out[9] = out[5];
    return out;
}

CollisionDetector::Corners CollisionDetector::AxistConvert(const Rect& a, float angleA, const Rect& b,
                                                           float angleB) {
    return convert(a, angleA, b, angleB, {b.getMidX(), b.getMidY()});
}

CollisionDetector::Corners CollisionDetector::AxistConvert2(const Rect& a, float angleA, const Rect& b,
                                                            float angleB) {
    return convert(a, angleA, b, angleB, {b.getMidX(), b.origin.y});
}

Vec2 CollisionDetector::getLeftVect(const Vec2* p, int count) {
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (p[i].x < p[best].x) best = i;
    return p[best];
}

Vec2 CollisionDetector::getRightVect(const Vec2* p, int count) {
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (p[i].x > p[best].x) best = i;
    return p[best];
}

Vec2 CollisionDetector::getTopVect(const Vec2* p, int count) {
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (p[i].y > p[best].y) best = i;
    return p[best];
}

Vec2 CollisionDetector::getBottomVect(const Vec2* p, int count) {
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (p[i].y < p[best].y) best = i;
    return p[best];
}

bool CollisionDetector::isBigger(const Vec2& p, const Vec2& a, const Vec2& b) {
    // p.y > k·p.x + m for the line through a and b, multiplied out by
    // (a.x − b.x)² so that no division is needed (and a vertical line, which
    // has no "above", answers false instead of dividing by zero)
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double side = dx * (double(p.y) - a.y) - dy * (double(p.x) - a.x);
    return dx * side > 0;
}

bool CollisionDetector::coreDetection(const Vec2* a, int countA, float angleA, const Vec2* b, int countB,
                                      float angleB) {
    if (countA < 1 || countB < 1) return false;
    // Bounding boxes first: most pairs of a frame end here.
    float aMinX = a[0].x, aMaxX = a[0].x, aMinY = a[0].y, aMaxY = a[0].y;
    for (int i = 1; i < countA; ++i) {
        aMinX = lo(aMinX, a[i].x);
        aMaxX = hi(aMaxX, a[i].x);
        aMinY = lo(aMinY, a[i].y);
        aMaxY = hi(aMaxY, a[i].y);
    }
    float bMinX = b[0].x, bMaxX = b[0].x, bMinY = b[0].y, bMaxY = b[0].y;
    for (int i = 1; i < countB; ++i) {
        bMinX = lo(bMinX, b[i].x);
        bMaxX = hi(bMaxX, b[i].x);
        bMinY = lo(bMinY, b[i].y);
        bMaxY = hi(bMaxY, b[i].y);
    }
    if (bMinX > aMaxX || bMaxX < aMinX || bMaxY < aMinY || bMinY > aMaxY) return false;

    // Rectangles a half turn apart are both axis-aligned here: the boxes decide.
    if (halfTurnRemainder(angleA) == halfTurnRemainder(angleB)) return true;

    // a is axis-aligned, so the boxes covered its axes; what is left are the
    // edge normals of b. A rectangle has two edge directions; other convex
    // polygons are tested on every edge.
    const int edges = countB == 4 ? 2 : countB;
    for (int e = 0; e < edges; ++e) {
        const Vec2& p0 = b[e];
        const Vec2& p1 = b[(e + 1) % countB];
        const float nx = p0.y - p1.y, ny = p1.x - p0.x;  // a normal of the edge
        float bLo = nx * b[0].x + ny * b[0].y, bHi = bLo;
        for (int i = 1; i < countB; ++i) {
            const float d = nx * b[i].x + ny * b[i].y;
            bLo = lo(bLo, d);
            bHi = hi(bHi, d);
        }
        float aLo = nx * a[0].x + ny * a[0].y, aHi = aLo;
        for (int i = 1; i < countA; ++i) {
            const float d = nx * a[i].x + ny * a[i].y;
            aLo = lo(aLo, d);
            aHi = hi(aHi, d);
        }
        if (aLo > bHi || aHi < bLo) return false;
    }
    return true;
}
