// Overlap of two rotated rectangles. Both are expressed as corner lists in
// the frame of the first (the defender's) rectangle, where it is axis-aligned;
// a bounding-box rejection comes first, then a separating-axis decision on
// the second rectangle's edges. Touching rectangles overlap.
#pragma once

#include <array>

#include "engine/base/Types.h"

class CollisionDetector {
public:
    // Five corners of each rectangle (lower-left, lower-right, upper-right,
    // upper-left, lower-left again): a's first, then b's.
    using Corners = std::array<engine::Vec2, 10>;

    // a stays axis-aligned; b's corners are rotated clockwise by angleB about
    // b's centre into the world, then into a's frame (a is rotated clockwise
    // by angleA about its centre in the world). Angles in degrees.
    static Corners AxistConvert(const engine::Rect& a, float angleA, const engine::Rect& b, float angleB);
    // The same, with b rotated about its bottom centre (the root of a beam).
    static Corners AxistConvert2(const engine::Rect& a, float angleA, const engine::Rect& b, float angleB);

    // Whether the polygons overlap; a must be axis-aligned (as AxistConvert
    // makes it), b convex with its corners in order. Called with 4 corners each.
    static bool coreDetection(const engine::Vec2* a, int countA, float angleA, const engine::Vec2* b, int countB,
                              float angleB);

    // Extreme points; the first such point wins ties.
    static engine::Vec2 getLeftVect(const engine::Vec2* points, int count);
    static engine::Vec2 getRightVect(const engine::Vec2* points, int count);
    static engine::Vec2 getTopVect(const engine::Vec2* points, int count);
    static engine::Vec2 getBottomVect(const engine::Vec2* points, int count);

    // Whether p lies strictly above the straight line through a and b. A point
    // on the line is not above it, and nothing is above a vertical line.
    static bool isBigger(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b);

    // p rotated about c by degrees counter-clockwise (single precision).
    static engine::Vec2 rotateAngle(const engine::Vec2& c, const engine::Vec2& p, float degrees);

private:
    static Corners convert(const engine::Rect& a, float angleA, const engine::Rect& b, float angleB,
                           const engine::Vec2& pivotB);
};
