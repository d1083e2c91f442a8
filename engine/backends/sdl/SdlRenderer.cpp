#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// An upload of a Texture2D into one SDL_Renderer.
struct SdlTextureData : Texture2D::BackendData {
    SDL_Texture* texture = nullptr;
    const SDL_Renderer* owner = nullptr;
    std::shared_ptr<bool> ownerAlive;
    ~SdlTextureData() override {
        // the renderer frees its textures itself when it goes first
        if (texture && ownerAlive && *ownerAlive) SDL_DestroyTexture(texture);
    }
};

static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer), m_alive(std::make_shared<bool>(true)) {}

SdlRenderer::~SdlRenderer() {
    if (m_white) SDL_DestroyTexture(m_white);
    *m_alive = false;
}

SDL_Texture* SdlRenderer::whiteTexture() {
    if (m_white) return m_white;
    m_white = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!m_white) {
        log("sdl: cannot make the white texture (%s)", SDL_GetError());
        return nullptr;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    SDL_UpdateTexture(m_white, nullptr, white, 4);
    return m_white;
}

void SdlRenderer::getOutputSize(int& width, int& height) const {
    width = height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) log("sdl: no output size (%s)", SDL_GetError());
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    getOutputSize(width, height);
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        log("sdl: cannot read pixels (%s)", SDL_GetError());
        return false;
    }
    return true;
}

void SdlRenderer::beginFrame(const Color4B& clearColor) {
    m_clips.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::endFrame() {
    // presenting is the backend's job; a clip left open must not leak into
    // the next frame
    m_clips.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    auto* data = dynamic_cast<SdlTextureData*>(texture->getBackendData());
    if (data && data->owner == m_renderer && data->ownerAlive == m_alive && data->version == texture->getVersion())
        return data->texture;
    if (!data || data->owner != m_renderer || data->ownerAlive != m_alive) {
        auto fresh = std::make_unique<SdlTextureData>();
        fresh->owner = m_renderer;
        fresh->ownerAlive = m_alive;
        data = fresh.get();
        texture->setBackendData(std::move(fresh));
    }
    data->version = texture->getVersion();
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (data->texture) {
        int tw = 0, th = 0;
        SDL_QueryTexture(data->texture, nullptr, nullptr, &tw, &th);
        if (tw != w || th != h) {
            SDL_DestroyTexture(data->texture);
            data->texture = nullptr;
        }
    }
    if (w <= 0 || h <= 0) return nullptr;
    if (!data->texture) {
        data->texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!data->texture) {
            // remembered under this version, so the log line comes once
            log("sdl: cannot make a %dx%d texture for %s (%s)", w, h, texture->getPath().c_str(), SDL_GetError());
            return nullptr;
        }
    }
    SDL_UpdateTexture(data->texture, nullptr, texture->getPixels(), w * 4);
    SDL_SetTextureScaleMode(data->texture, texture->isAntiAliased() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return data->texture;
}

void SdlRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                const uint16_t* indices, size_t indexCount, BlendMode blend) {
    if (!vertices || vertexCount == 0 || !indices || indexCount < 3) return;
    if (!m_clips.empty() && (m_clips.back().w <= 0 || m_clips.back().h <= 0)) return;
    SDL_Texture* sdlTexture = texture ? textureFor(texture) : whiteTexture();
    if (!sdlTexture) return;
    const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(sdlTexture, mode);

    m_xy.resize(vertexCount * 2);
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vec2 p = m_viewport.toPixels(Vec2(vertices[i].x, vertices[i].y));
        m_xy[2 * i] = p.x;
        m_xy[2 * i + 1] = p.y;
    }
    const int stride = static_cast<int>(sizeof(Vertex));
    const size_t triangles = indexCount / 3;
    if (SDL_RenderGeometryRaw(m_renderer, sdlTexture, m_xy.data(), 2 * static_cast<int>(sizeof(float)),
                              reinterpret_cast<const SDL_Color*>(&vertices[0].color), stride, &vertices[0].u, stride,
                              static_cast<int>(vertexCount), indices, static_cast<int>(triangles * 3),
                              static_cast<int>(sizeof(uint16_t))) != 0) {
        log("sdl: draw failed (%s)", SDL_GetError());
        return;
    }
    ++m_stats.drawCalls;
    m_stats.triangles += triangles;
}

void SdlRenderer::pushClipRect(const Rect& designRect) {
    // design y grows up, pixels grow down: the rect's top edge is its max y
    const Vec2 topLeft = m_viewport.toPixels(Vec2(designRect.getMinX(), designRect.getMaxY()));
    const Vec2 bottomRight = m_viewport.toPixels(Vec2(designRect.getMaxX(), designRect.getMinY()));
    int x0 = static_cast<int>(std::lround(topLeft.x)), y0 = static_cast<int>(std::lround(topLeft.y));
    int x1 = static_cast<int>(std::lround(bottomRight.x)), y1 = static_cast<int>(std::lround(bottomRight.y));
    if (!m_clips.empty()) {
        const PixelRect& outer = m_clips.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    m_clips.push_back(PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlRenderer::popClipRect() {
    if (m_clips.empty()) {
        log("sdl: popClipRect without a clip");
        return;
    }
    m_clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const PixelRect& c = m_clips.back();
    const SDL_Rect rect{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

}  // namespace engine
