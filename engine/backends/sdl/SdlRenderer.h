// Draws through an SDL_Renderer: every batch of triangles becomes one
// SDL_RenderGeometry call with per-vertex colours, so rotated, scaled,
// tinted, faded and partly drawn (radial) shapes come out exactly as the
// nodes built them. Textures are uploaded on first use and again whenever
// their pixels change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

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

private:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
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
    SDL_Texture* m_white = nullptr;
    std::vector<float> m_xy;  // scratch, reused between draws
};

}  // namespace engine
