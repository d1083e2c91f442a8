// What nodes draw through. Nodes hand over triangles already in design
// coordinates (the 720 x 1280 area, y up); the renderer maps them onto its
// target with the viewport. Two implementations: the software rasterizer of
// the headless backend and the window renderer of the SDL backend.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

class Texture2D;

struct Vertex {
    float x = 0, y = 0;  // design coordinates
    float u = 0, v = 0;  // texture coordinates, 0..1, v = 0 at the image's top row
    Color4B color;       // multiplies the texel (straight alpha)
};

enum class BlendMode : uint8_t {
    Alpha,     // src * a + dst * (1 - a)
    Additive,  // src * a + dst
};

// Where the design area lands on the target: show-all letter-boxing.
struct Viewport {
    Size designSize{720, 1280};
    int targetWidth = 720, targetHeight = 1280;  // pixels
    float scale = 1;                             // pixels per design point
    float offsetX = 0, offsetY = 0;              // pixels, from the target's bottom left

    static Viewport showAll(const Size& design, int targetWidth, int targetHeight);
    // design point -> target pixel (y down)
    Vec2 toPixels(const Vec2& p) const { return {offsetX + p.x * scale, float(targetHeight) - (offsetY + p.y * scale)}; }
    // target pixel (y down) -> design point
    Vec2 toDesign(const Vec2& px) const {
        return {(px.x - offsetX) / scale, (float(targetHeight) - px.y - offsetY) / scale};
    }
};

struct RenderStats {
    size_t drawCalls = 0;
    size_t triangles = 0;
};

class Renderer {
public:
    virtual ~Renderer();

    void setViewport(const Viewport& viewport) { m_viewport = viewport; }
    const Viewport& getViewport() const { return m_viewport; }

    // Clears the whole target (letter-box bars included) to the colour.
    virtual void beginFrame(const Color4B& clearColor) = 0;
    virtual void endFrame() = 0;

    // A null texture draws the vertex colours alone.
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, BlendMode blend) = 0;
    // Quad corners in order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(const Texture2D* texture, const Vertex quad[4], BlendMode blend);

    // Rectangular clipping in design coordinates; nested clips intersect.
    virtual void pushClipRect(const Rect& designRect) = 0;
    virtual void popClipRect() = 0;

    // Stencil masking: what is drawn between beginStencil and endStencilShape
    // becomes the mask (texels with alpha above the threshold); what is drawn
    // until endStencil is kept inside the mask, or outside it when inverted.
    // Renderers without stencils return false and draw the content unmasked.
    virtual bool supportsStencil() const { return false; }
    virtual void beginStencil(float /*alphaThreshold*/, bool /*inverted*/) {}
    virtual void endStencilShape() {}
    virtual void endStencil() {}

    const RenderStats& getStats() const { return m_stats; }
    void resetStats() { m_stats = {}; }

protected:
    Viewport m_viewport;
    RenderStats m_stats;
};

}  // namespace engine
