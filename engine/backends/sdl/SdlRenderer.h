// Draws through an SDL_Renderer: every batch of triangles becomes one
// SDL_RenderGeometry call with per-vertex colours, so rotated, scaled,
// tinted, faded and partly drawn (radial) shapes come out exactly as the
// nodes built them. Textures are uploaded on first use and again whenever
// their pixels change.
//
// Stencils work on every SDL renderer, the software one included: the
// stencil's shape is rasterized on the CPU by the software renderer's own
// mask rules (so the window masks exactly the pixels the headless renderer
// masks, alpha thresholds and inversion included); the pixels the content
// may cover are read back before and after the content is drawn, and where
// the mask leaves content out the pixels from before are put back. Content
// of a non-inverted stencil is also clipped to the shape's bounds, so only
// that box is read and written; an inverted one needs only the box of its
// hole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
public:
    // Draws into `renderer` (not owned; it must outlive this object).
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* getSdlRenderer() const { return m_renderer; }
    // The target's size in pixels (on high-DPI screens larger than the window).
    void getOutputSize(int& width, int& height) const;
    // The frame drawn so far as RGBA8, top row first; call before presenting.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount, BlendMode blend) override;
    void pushClipRect(const Rect& designRect) override;
    void popClipRect() override;

    bool supportsStencil() const override { return true; }
    void beginStencil(float alphaThreshold, bool inverted) override;
    void endStencilShape() override;
    void endStencil() override;

private:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
    };
    struct StencilLevel {
        bool inverted = false;
        bool drawingShape = true;
        bool unmasked = false;  // the target could not be read: content shows unmasked
        float minX = 0, minY = 0, maxX = 0, maxY = 0;  // the shape's pixel bounds
        bool anyShape = false;
        PixelRect region;       // the pixels this level may put back
        PixelRect clip;         // content clip of a non-inverted level (and the ones around it)
        bool clips = false;
        std::vector<uint8_t> before;  // the region's pixels before the content, RGBA8
    };
    // The clip in force: the design area, the innermost clip rectangle and
    // the bounds of the non-inverted stencils around; `any` is always true
    // now that the design area clips.
    PixelRect effectiveClip(bool& any) const;
    PixelRect outputRect() const;
    bool readRegion(const PixelRect& r, std::vector<uint8_t>& rgba);
    SDL_Texture* restoreTexture();
    // The CPU rasterizer of stencil shapes, started for this frame.
    SoftwareRenderer* maskRasterizer();
    // The SDL texture for `texture`, uploaded or refreshed as needed; null
    // when it cannot be made.
    SDL_Texture* textureFor(const Texture2D* texture);
    void applyClip();
    // A 1x1 white texture: untextured shapes draw with it, because the
    // software renderer's fast path for plain rectangles ignores additive
    // blending.
    SDL_Texture* whiteTexture();

    SDL_Renderer* m_renderer;
    // Lets uploads that outlive this renderer know their textures are gone.
    std::shared_ptr<bool> m_alive;
    std::vector<PixelRect> m_clips;
    std::vector<Rect> m_designClips;  // the same clips in design points, for the mask rasterizer
    std::vector<StencilLevel> m_stencils;
    std::unique_ptr<SoftwareRenderer> m_mask;
    bool m_maskFrameStarted = false;
    SDL_Texture* m_restore = nullptr;  // streaming, the output's size: pixels put back
    int m_restoreW = 0, m_restoreH = 0;
    bool m_readFailureLogged = false;
    SDL_Texture* m_white = nullptr;
    std::vector<float> m_xy;  // scratch, reused between draws
    bool m_snapToPixels = false;  // SDL's software renderer: vertices on whole pixels
};

}  // namespace engine
