// The CPU rasterizer behind the headless backend: an RGBA8 framebuffer the
// size of the viewport's target, textured and colour-modulated triangles
// with alpha or additive blending, clip rectangles and stencil masks.
//
// Coverage follows the top-left rule on pixel centres with 1/256-pixel
// vertex precision, so triangles that share an edge (the two halves of a
// quad, neighbouring tiles) cover every pixel once, without seams. Textures
// marked anti-aliased are sampled bilinearly, others nearest; a texture
// drawn exactly one texel per pixel is copied without filtering either way.
// Colours are straight alpha; the framebuffer keeps coverage in its alpha.
// Where the CPU has SSE2, spans are drawn four pixels at a time, to exactly
// the bytes the one-pixel loop gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SoftwareRenderer : public Renderer {
public:
    // A target of the given pixel size showing the 720 x 1280 design area.
    explicit SoftwareRenderer(int width = 720, int height = 1280);
    ~SoftwareRenderer() override;

    // Resizes the target and shows the current design size on it (show-all).
    void setTargetSize(int width, int height);
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, BlendMode blend) override;
    void pushClipRect(const Rect& designRect) override;
    void popClipRect() override;

    bool supportsStencil() const override { return true; }
    void beginStencil(float alphaThreshold, bool inverted) override;
    void endStencilShape() override;
    void endStencil() override;

    // Where content may show under the stencils open now: one byte per
    // pixel, rows top first, 1 inside every stencil (outside the inverted
    // ones); null while no stencil's content is being drawn.
    // Only the box of each stencil's shape is kept up to date: outside a
    // non-inverted stencil's box its content is clipped away anyway.
    const uint8_t* getStencilMask() const { return m_stencilsActive > 0 ? m_drawMask.data() : nullptr; }

    // RGBA8 rows, top row first, getWidth() * getHeight() pixels.
    const uint8_t* getPixels() const { return m_pixels.data(); }
    // (0, 0) is the top-left pixel; transparent black outside the target.
    Color4B getPixel(int x, int y) const;
    // The pixel under a design point.
    Color4B getPixelAtDesign(const Vec2& designPoint) const;
    // Writes the framebuffer as a PNG file.
    bool saveToPNG(const std::string& path) const;

    // Internal: pixel bounds [x0, x1) x [y0, y1), y down.
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };

private:
    struct StencilLevel {
        int threshold = 0;      // texel alpha must exceed it; -1: any coverage
        bool inverted = false;
        bool drawingShape = true;
        bool anyShape = false;
        PixelRect box;          // what the shape may cover: its vertices' box, inside the target
        std::vector<uint8_t> saved;  // the draw mask inside the box before this level
        bool clipPushed = false;
        size_t clipIndex = 0;   // where its clip sits on the clip stack
    };
    void ensureTarget();
    PixelRect designToPixels(const Rect& designRect) const;
    PixelRect currentClip() const;
    void closeStencilLevel();

    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::vector<PixelRect> m_clipStack;
    std::vector<StencilLevel> m_stencils;
    int m_stencilsActive = 0;  // levels whose shape is done: their content is being drawn
    // 1 where content may be drawn; 1 everywhere outside the open levels' boxes
    std::vector<uint8_t> m_drawMask;
    // one shape mask per nesting depth, zero outside its dirty box
    std::vector<std::vector<uint8_t>> m_shapeMasks;
    std::vector<PixelRect> m_shapeDirty;
};

}  // namespace engine
