// Untextured shapes collected in the node's content space and drawn as one
// batch of triangles: dots, circles, segments, lines, rectangles, polygons.
// Shapes stay until clear().
#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A filled square `size` points wide.
    void drawPoint(const Vec2& position, float size, const Color4F& color);
    // Outline; `angle` turns the segments (degrees, counter-clockwise, as
    // the polygon is built), drawLineToCenter adds a radius line.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                         float scaleY, const Color4F& color);
    // A thick line with round ends, `radius` half its thickness.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A line of the current line width (1 point by default).
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Outline of the axis-aligned rectangle between two corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A convex polygon: filled, with a border of the given width (0: none).
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPolygon(const Vec2* vertices, int count, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    void clear();

    void setLineWidth(float width) { m_lineWidth = width; }
    float getLineWidth() const { return m_lineWidth; }
    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }
    size_t getVertexCount() const { return m_vertices.size(); }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addFan(const std::vector<Vec2>& convex, const Color4B& color);
    // a band of the given width along the segment, without ends
    void addBand(const Vec2& from, const Vec2& to, float width, const Color4B& color);

    struct Point {
        Vec2 p;
        Color4B color;
    };
    std::vector<Point> m_vertices;  // three per triangle
    float m_lineWidth = 1;
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace engine
