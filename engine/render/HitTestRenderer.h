// A renderer that draws nothing and answers one question: does what is drawn
// through it cover a design point? Triangles are tested in design
// coordinates; with an alpha threshold below 1, only where the texel alpha
// (times the vertex alpha) is above it, the rule stencils use. Touches ask
// it whether they land on a clipping node's stencil.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class HitTestRenderer : public Renderer {
public:
    // threshold >= 1: any covered point counts.
    HitTestRenderer(const Vec2& designPoint, float alphaThreshold);

    bool isHit() const { return m_hit; }

    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, BlendMode blend) override;
    // clip rectangles nest and cut the shape as they cut the drawing
    void pushClipRect(const Rect& designRect) override;
    void popClipRect() override;

private:
    bool coversPoint(const Texture2D* texture, const Vertex& a, const Vertex& b, const Vertex& c) const;

    Vec2 m_point;
    int m_threshold;  // -1: any coverage
    bool m_hit = false;
    int m_clipDepth = 0;
    int m_outsideFrom = -1;  // depth of the first clip that leaves the point out, -1: none
};

}  // namespace engine
