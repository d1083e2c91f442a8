// The rotated-rectangle test against an independent separating-axis
// reference computed in world space.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "battle/entity/CollisionDetector.h"

using engine::Rect;
using engine::Vec2;

namespace {

// Corners are stored in order around the rectangle, so entries e and e + 1 are the two ends of one
// edge. separation() relies on this.
struct Corners4 {
    double x[4], y[4];
};

// Corners of r rotated clockwise by degrees about the pivot, in double.
Corners4 worldCorners(const Rect& r, double degrees, Vec2 pivot) {
    // The matrix below turns counterclockwise for a positive angle, so the sign is flipped to get
    // a clockwise turn. With 90 degrees, cs is 0 and sn is -1, and an offset of (0, 1) goes to (1,
    // 0).
    const double rad = -degrees * 3.14159265358979323846 / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double px[4] = {r.getMinX(), r.getMaxX(), r.getMaxX(), r.getMinX()};
    const double py[4] = {r.getMinY(), r.getMinY(), r.getMaxY(), r.getMaxY()};
    Corners4 c;
    for (int i = 0; i < 4; ++i) {
        const double dx = px[i] - pivot.x, dy = py[i] - pivot.y;
        c.x[i] = dx * cs - dy * sn + pivot.x;
        c.y[i] = dx * sn + dy * cs + pivot.y;
    }
    return c;
}

Vec2 centre(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

// The largest gap between the projections over the four edge normals:
// positive means separated, negative overlapping, near zero touching.
double separation(const Corners4& a, const Corners4& b) {
    double best = -1e300;
    for (const Corners4* poly : {&a, &b}) {
        // Opposite edges of a rectangle are parallel, so two neighbouring edges of each give all
        // four distinct normals, and e + 1 stays within the array without wrapping.
        for (int e = 0; e < 2; ++e) {
            // An edge (dx, dy) has the normal (-dy, dx). It is scaled to length 1 so that the gap
            // comes out in points; otherwise the callers' 1e-2 tolerance would depend on the size
            // of the rectangle. An edge of zero length would divide by zero.
            double nx = poly->y[e] - poly->y[e + 1], ny = poly->x[e + 1] - poly->x[e];
            const double len = std::hypot(nx, ny);
            nx /= len;
            ny /= len;
            double aLo = 1e300, aHi = -1e300, bLo = 1e300, bHi = -1e300;
            for (int i = 0; i < 4; ++i) {
                const double da = nx * a.x[i] + ny * a.y[i], db = nx * b.x[i] + ny * b.y[i];
                aLo = std::min(aLo, da);
                aHi = std::max(aHi, da);
                bLo = std::min(bLo, db);
                bHi = std::max(bHi, db);
            }
            // For intervals 0..10 and 12..20 the two differences are -20 and 2, so the gap is 2.
            // The largest value over the axes wins because one separating axis is enough to prove
            // the rectangles apart.
            best = std::max(best, std::max(aLo - bHi, bLo - aHi));
        }
    }
    return best;
}

// The converted array holds the defender's four points from index 0 and the attacker's four from
// index 5; index 4 is skipped. The same angles must go to both the conversion and the detection.
bool detect(const Rect& def, float defAngle, const Rect& act, float actAngle, bool beam = false) {
    const auto pts = beam ? CollisionDetector::AxistConvert2(def, defAngle, act, actAngle)
                          : CollisionDetector::AxistConvert(def, defAngle, act, actAngle);
    return CollisionDetector::coreDetection(pts.data(), 4, defAngle, pts.data() + 5, 4, actAngle);
}

// The fixed seed makes a failing pair repeatable with the same build. Sizes start at 2, which
// keeps every edge long enough for separation() to normalise. C++ leaves the order of the draws
// inside rect() open, so another compiler may produce other rectangles from the same seed.
struct RandomPairs {
    std::mt19937 rng{20240611u};
    std::uniform_real_distribution<float> pos{0.f, 300.f}, size{2.f, 160.f}, angle{-360.f, 360.f};
    Rect rect() { return Rect(pos(rng), pos(rng), size(rng), size(rng)); }
};

}  // namespace

TEST(CollisionDetector, AgreesWithSeparatingAxesOnRandomPairsBothRotated) {
    RandomPairs gen;
    int compared = 0, overlapping = 0, wrong = 0;
    for (int i = 0; i < 200000; ++i) {
        const Rect def = gen.rect(), act = gen.rect();
        const float defAngle = gen.angle(gen.rng), actAngle = gen.angle(gen.rng);
        const double gap = separation(worldCorners(def, defAngle, centre(def)), worldCorners(act, actAngle, centre(act)));
        // single-precision rotation decides touching pairs either way
        if (std::fabs(gap) < 1e-2) continue;
        // Counted after the near-touching pairs are skipped, so the share checked at the end
        // refers only to pairs with a clear answer.
        ++compared;
        const bool expected = gap < 0;
        overlapping += expected;
        if (detect(def, defAngle, act, actAngle) != expected) {
            // Only the first five mismatches are printed in full; the total is still checked after
            // the loop.
            if (++wrong <= 5)
                ADD_FAILURE() << "def (" << def.origin.x << ", " << def.origin.y << ", " << def.size.width << ", "
                              << def.size.height << ") at " << defAngle << "°, act (" << act.origin.x << ", "
                              << act.origin.y << ", " << act.size.width << ", " << act.size.height << ") at "
                              << actAngle << "°: expected " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
    // the sample holds both answers in numbers
    EXPECT_GT(overlapping, compared / 20);
    // If all 200000 pairs were compared, the overlapping ones must number more than 10000 and
    // fewer than 190000. A detector that gives one fixed answer could not pass such a sample.
    EXPECT_LT(overlapping, compared - compared / 20);
}

TEST(CollisionDetector, BeamConversionRotatesAboutTheBottomCentre) {
    RandomPairs gen;
    int wrong = 0;
    for (int i = 0; i < 50000; ++i) {
        const Rect def = gen.rect(), beam = gen.rect();
        const float defAngle = gen.angle(gen.rng), beamAngle = gen.angle(gen.rng);
        // The beam turns about the middle of its bottom edge, while the defender still turns about
        // its own centre.
        const Vec2 root(beam.getMidX(), beam.getMinY());
        const double gap = separation(worldCorners(def, defAngle, centre(def)), worldCorners(beam, beamAngle, root));
        if (std::fabs(gap) < 1e-2) continue;
        wrong += detect(def, defAngle, beam, beamAngle, true) != (gap < 0);
    }
    EXPECT_EQ(wrong, 0);
}

TEST(CollisionDetector, HandPickedCases) {
    struct Case {
        const char* what;
        Rect def;
        float defAngle;
        Rect act;
        float actAngle;
        bool hit;
    };
    // In the first 45° row the bullet's centre is (111, 111), about 15.6 from the box corner (100,
    // 100) along the diagonal, and its side reaches only 10 that way, so it misses. In the second
    // the centre is (105, 105), about 7.1 away, so it hits.
    const Case cases[] = {
        {"edges touching", Rect(0, 0, 10, 10), 0, Rect(10, 0, 10, 10), 0, true},
        {"a gap of one point", Rect(0, 0, 10, 10), 0, Rect(11, 0, 10, 10), 0, false},
        {"half a turn apart counts as the same orientation", Rect(0, 0, 10, 10), 10, Rect(5, 5, 10, 10), 190, true},
        // the boxes overlap at the corner but the rotated bullet does not
        {"45° bullet beside a box corner", Rect(0, 0, 100, 100), 0, Rect(101, 101, 20, 20), 45, false},
        {"45° bullet reaching into a box corner", Rect(0, 0, 100, 100), 0, Rect(95, 95, 20, 20), 45, true},
        // both axis-aligned in the defender's frame, yet different angles
        {"quarter turn, boxes overlap", Rect(0, 0, 40, 10), 0, Rect(30, -20, 10, 40), 90, true},
        {"quarter turn, apart", Rect(0, 0, 40, 10), 0, Rect(60, -20, 10, 40), 90, false},
        // a long thin defender turned 90° covers (15..25, -15..35)
        {"rotated defender reaches up", Rect(0, 5, 40, 10), 90, Rect(18, 26, 4, 4), 0, true},
        {"rotated defender's old extent is empty", Rect(0, 5, 40, 10), 90, Rect(34, 8, 4, 4), 0, false},
        // equal non-zero angles: the pair is aligned in the defender's frame
        {"same 30° orientation, apart along the diagonal", Rect(0, 0, 100, 10), 30, Rect(0, 30, 100, 10), 30, false},
        {"same 30° orientation, overlapping", Rect(0, 0, 100, 10), 30, Rect(0, 5, 100, 10), 30, true},
    };
    for (const Case& c : cases) EXPECT_EQ(detect(c.def, c.defAngle, c.act, c.actAngle), c.hit) << c.what;
}

TEST(CollisionDetector, ExtremesAndLineSide) {
    // Each side of this square has two corners, so all four extremes are ties and the expected
    // point is the one that comes first in the array.
    const Vec2 pts[4] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    // ties go to the first point
    EXPECT_EQ(CollisionDetector::getLeftVect(pts, 4), Vec2(0, 0));
    EXPECT_EQ(CollisionDetector::getRightVect(pts, 4), Vec2(5, 0));
    EXPECT_EQ(CollisionDetector::getTopVect(pts, 4), Vec2(5, 5));
    EXPECT_EQ(CollisionDetector::getBottomVect(pts, 4), Vec2(0, 0));

    // The point p is held against the line through a and b. For (1, 2) and the diagonal, the line
    // has y = 1 at x = 1, and 2 is above it.
    struct Side {
        Vec2 p, a, b;
        bool above;
    };
    const Side sides[] = {
        {{1, 2}, {0, 0}, {2, 2}, true},
        {{1, 1}, {0, 0}, {2, 2}, false},  // on the line
        {{1, 0}, {0, 0}, {2, 2}, false},
        {{1, 2}, {2, 2}, {0, 0}, true},   // the order of a and b does not matter
        {{5, 5}, {1, 0}, {1, 9}, false},  // a vertical line has no above
    };
    for (const Side& s : sides) EXPECT_EQ(CollisionDetector::isBigger(s.p, s.a, s.b), s.above);
}

TEST(CollisionDetector, RotateAngleIsCounterClockwise) {
    // The offset from the centre is (1, 0); a quarter turn makes it (0, 1), giving (1, 2). A
    // positive angle here turns the opposite way from worldCorners().
    const Vec2 r = CollisionDetector::rotateAngle({1, 1}, {2, 1}, 90);
    EXPECT_NEAR(r.x, 1, 1e-5);
    EXPECT_NEAR(r.y, 2, 1e-5);
}
