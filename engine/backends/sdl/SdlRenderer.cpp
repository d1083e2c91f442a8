/*
 * Maps batches of design-space triangles to output pixels and hands them to SDL, uploading a
 * texture's pixels when its version has changed. A frame runs from beginFrame to endFrame, and
 * both empty the clip and stencil stacks. SDL holds a single clip rectangle, so applyClip computes
 * it anew from those stacks. A stencil runs through beginStencil, shape draws, endStencilShape,
 * content draws and endStencil: shapes go to a CPU rasterizer, content goes straight to the
 * target, and endStencil undoes what fell outside the mask.
 */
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
    // Shared with the SdlRenderer that made the texture. Comparing the pointer as well as `owner`
    // catches a new renderer whose SDL_Renderer happens to sit at the old address.
    std::shared_ptr<bool> ownerAlive;
    ~SdlTextureData() override {
        // the renderer frees its textures itself when it goes first
        if (texture && ownerAlive && *ownerAlive) SDL_DestroyTexture(texture);
    }
};

static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");

}  // namespace

// A null renderer or a failed query leaves pixel snapping off.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer), m_alive(std::make_shared<bool>(true)) {
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        m_snapToPixels = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Uploads held by Texture2D objects are not destroyed here. Once the flag is false their
// destructors leave the SDL textures alone, and those go with the SDL_Renderer.
SdlRenderer::~SdlRenderer() {
    if (m_white) SDL_DestroyTexture(m_white);
    if (m_restore) SDL_DestroyTexture(m_restore);
    *m_alive = false;
}

// Made once and kept; after a failure the next untextured draw tries again.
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
    // Zeroed first so that a failed query reads as an empty output, which readPixels and
    // restoreTexture both check for.
    width = height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) log("sdl: no output size (%s)", SDL_GetError());
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    getOutputSize(width, height);
    if (width <= 0 || height <= 0) return false;
    // Widened before multiplying: 32768 x 32768 x 4 is 4294967296, too large for a 32-bit int.
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        log("sdl: cannot read pixels (%s)", SDL_GetError());
        return false;
    }
    return true;
}

// The viewport must be set before this call, because the closing applyClip derives the design area
// from it. Resetting m_maskFrameStarted makes the frame's first stencil start the rasterizer
// afresh with the current viewport.
void SdlRenderer::beginFrame(const Color4B& clearColor) {
    m_clips.clear();
    m_designClips.clear();
    m_stencils.clear();
    m_maskFrameStarted = false;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(m_renderer);
    // drawing stays inside the design area, as on the headless renderer:
    // the letter-box bars keep the clear colour
    applyClip();
}

void SdlRenderer::endFrame() {
    // presenting is the backend's job; a clip left open must not leak into
    // the next frame
    if (!m_stencils.empty()) log("sdl: frame ended with %zu stencils open", m_stencils.size());
    m_clips.clear();
    m_designClips.clear();
    m_stencils.clear();
    m_maskFrameStarted = false;
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

// An upload is reused while renderer, alive flag and version all match. A changed version
// refreshes it in place; data from another renderer or another backend (the cast gives null) is
// replaced by a new record.
SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    auto* data = dynamic_cast<SdlTextureData*>(texture->getBackendData());
    if (data && data->owner == m_renderer && data->ownerAlive == m_alive && data->version == texture->getVersion())
        return data->texture;
    if (!data || data->owner != m_renderer || data->ownerAlive != m_alive) {
        auto fresh = std::make_unique<SdlTextureData>();
        fresh->owner = m_renderer;
        fresh->ownerAlive = m_alive;
        // Taken before the move empties `fresh`; from then on the Texture2D owns the record.
        data = fresh.get();
        texture->setBackendData(std::move(fresh));
    }
    data->version = texture->getVersion();
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (data->texture) {
        int tw = 0, th = 0;
        SDL_QueryTexture(data->texture, nullptr, nullptr, &tw, &th);
        // An SDL texture cannot change its size, so only a same-sized one can take the new pixels.
        if (tw != w || th != h) {
            SDL_DestroyTexture(data->texture);
            data->texture = nullptr;
        }
    }
    if (w <= 0 || h <= 0 || !texture->getPixels()) return nullptr;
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

// Sends a batch to one of two places: the mask rasterizer while the innermost stencil is still
// drawing its shape, otherwise the SDL target.
void SdlRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                const uint16_t* indices, size_t indexCount, BlendMode blend) {
    if (!vertices || vertexCount == 0 || !indices || indexCount < 3) return;
    if (!m_stencils.empty() && m_stencils.back().drawingShape) {
        // a stencil's shape only makes the mask; its bounds say what the
        // content can reach
        StencilLevel& level = m_stencils.back();
        // Vertices that no index uses widen the bounds too, so the box can be larger than the
        // shape but not smaller. The first vertex seeds all four bounds; otherwise the initial
        // zeros would stretch the box to the origin.
        for (size_t i = 0; i < vertexCount; ++i) {
            const Vec2 p = m_viewport.toPixels(Vec2(vertices[i].x, vertices[i].y));
            if (!level.anyShape) {
                level.minX = level.maxX = p.x;
                level.minY = level.maxY = p.y;
                level.anyShape = true;
            }
            level.minX = std::min(level.minX, p.x);
            level.maxX = std::max(level.maxX, p.x);
            level.minY = std::min(level.minY, p.y);
            level.maxY = std::max(level.maxY, p.y);
        }
        maskRasterizer()->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    bool clipped = false;
    // applyClip switches SDL's clip off when the clip is empty, so without this return the batch
    // would show everywhere. `clipped` is filled in by the call on the left and must be read after
    // it.
    if (effectiveClip(clipped).empty() && clipped) return;
    SDL_Texture* sdlTexture = texture ? textureFor(texture) : whiteTexture();
    if (!sdlTexture) return;
    // Set on each draw because the SDL texture remembers its mode, and one texture may be drawn
    // both ways.
    const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(sdlTexture, mode);

    m_xy.resize(vertexCount * 2);
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vec2 p = m_viewport.toPixels(Vec2(vertices[i].x, vertices[i].y));
        // SDL's software rasterizer leaves hairline gaps between triangles
        // that share an edge off the pixel grid (the pieces of a nine-slice
        // picture, tiles); on whole pixels they meet exactly
        m_xy[2 * i] = m_snapToPixels ? std::round(p.x) : p.x;
        m_xy[2 * i + 1] = m_snapToPixels ? std::round(p.y) : p.y;
    }
    // Only positions are copied. Colours and texture coordinates are read in place from the Vertex
    // array by stepping sizeof(Vertex), which relies on v lying directly after u.
    const int stride = static_cast<int>(sizeof(Vertex));
    // Leftover indices are dropped: 8 indices give 2 triangles, and 6 are passed on.
    const size_t triangles = indexCount / 3;
    if (SDL_RenderGeometryRaw(m_renderer, sdlTexture, m_xy.data(), 2 * static_cast<int>(sizeof(float)),
                              reinterpret_cast<const SDL_Color*>(&vertices[0].color), stride, &vertices[0].u, stride,
                              static_cast<int>(vertexCount), indices, static_cast<int>(triangles * 3),
                              static_cast<int>(sizeof(uint16_t))) != 0) {
        log("sdl: draw failed (%s)", SDL_GetError());
        return;
    }
    // Skipped or failed batches and stencil shapes have returned before this point and are not
    // counted here.
    ++m_stats.drawCalls;
    m_stats.triangles += triangles;
}

void SdlRenderer::pushClipRect(const Rect& designRect) {
    // design y grows up, pixels grow down: the rect's top edge is its max y
    const Vec2 topLeft = m_viewport.toPixels(Vec2(designRect.getMinX(), designRect.getMaxY()));
    const Vec2 bottomRight = m_viewport.toPixels(Vec2(designRect.getMaxX(), designRect.getMinY()));
    int x0 = static_cast<int>(std::lround(topLeft.x)), y0 = static_cast<int>(std::lround(topLeft.y));
    int x1 = static_cast<int>(std::lround(bottomRight.x)), y1 = static_cast<int>(std::lround(bottomRight.y));
    // Each stored clip is already cut to the one around it, so looking at the last is enough. An
    // outer clip from 10 to 60 and a new one from 40 to 100 leave 40 to 60, width 20.
    if (!m_clips.empty()) {
        const PixelRect& outer = m_clips.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    // Pushed even when nothing is left, so that the matching popClipRect removes this entry and
    // not an outer one.
    m_clips.push_back(PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    m_designClips.push_back(designRect);
    // Before the rasterizer has started there is nothing to keep in step; maskRasterizer replays
    // m_designClips when it starts.
    if (m_maskFrameStarted) m_mask->pushClipRect(designRect);
    applyClip();
}

void SdlRenderer::popClipRect() {
    if (m_clips.empty()) {
        log("sdl: popClipRect without a clip");
        return;
    }
    m_clips.pop_back();
    m_designClips.pop_back();
    if (m_maskFrameStarted) m_mask->popClipRect();
    applyClip();
}

namespace {
SDL_Rect toSdl(int x, int y, int w, int h) { return SDL_Rect{x, y, w, h}; }
}  // namespace

SdlRenderer::PixelRect SdlRenderer::outputRect() const {
    int w = 0, h = 0;
    getOutputSize(w, h);
    return PixelRect{0, 0, w, h};
}

SdlRenderer::PixelRect SdlRenderer::effectiveClip(bool& any) const {
    any = false;
    PixelRect r;
    // The first rectangle is taken as it is, later ones can only shrink it; disjoint ones end with
    // size 0, not a negative one.
    auto intersect = [&](const PixelRect& c) {
        if (!any) {
            r = c;
            any = true;
            return;
        }
        const int x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
        const int x1 = std::min(r.x + r.w, c.x + c.w), y1 = std::min(r.y + r.h, c.y + c.h);
        r = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    };
    // the design area, rounded as the software renderer rounds it
    const Vec2 a = m_viewport.toPixels(Vec2(0, m_viewport.designSize.height));
    const Vec2 b = m_viewport.toPixels(Vec2(m_viewport.designSize.width, 0));
    // Rounds to the nearest pixel edge with halves going down: 10.5 gives 10 and 10.6 gives 11, so
    // a pixel counts from the edge at or before its centre.
    auto edge = [](float p) { return static_cast<int>(std::ceil(double(p) - 0.5)); };
    const int ax0 = edge(std::min(a.x, b.x)), ax1 = edge(std::max(a.x, b.x));
    const int ay0 = edge(std::min(a.y, b.y)), ay1 = edge(std::max(a.y, b.y));
    intersect(PixelRect{ax0, ay0, std::max(0, ax1 - ax0), std::max(0, ay1 - ay0)});
    if (!m_clips.empty()) intersect(m_clips.back());
    // the innermost clipping stencil carries the ones around it
    for (auto it = m_stencils.rbegin(); it != m_stencils.rend(); ++it)
        if (it->clips) {
            intersect(it->clip);
            break;
        }
    return r;
}

void SdlRenderer::applyClip() {
    bool any = false;
    const PixelRect c = effectiveClip(any);
    if (!any || c.empty()) {
        // an empty clip draws nothing: drawTriangles skips it
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const SDL_Rect rect = toSdl(c.x, c.y, c.w, c.h);
    SDL_RenderSetClipRect(m_renderer, &rect);
}

// Created with the first stencil, kept across frames and started at most once in each. The pointer
// stays owned by m_mask.
SoftwareRenderer* SdlRenderer::maskRasterizer() {
    if (!m_mask) m_mask = std::make_unique<SoftwareRenderer>(1, 1);
    if (!m_maskFrameStarted) {
        // the window's own mapping, so the mask lands on the window's pixels
        m_mask->setViewport(m_viewport);
        m_mask->beginFrame(Color4B(0, 0, 0, 0));
        // Clips opened before the first stencil are replayed outermost first; from here on
        // pushClipRect and popClipRect forward theirs.
        for (const Rect& r : m_designClips) m_mask->pushClipRect(r);
        m_maskFrameStarted = true;
    }
    return m_mask.get();
}

// Expects a non-empty rectangle already cut to the output. Rows are packed without padding, which
// endStencil's indexing relies on.
bool SdlRenderer::readRegion(const PixelRect& r, std::vector<uint8_t>& rgba) {
    rgba.assign(static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4, 0);
    const SDL_Rect rect = toSdl(r.x, r.y, r.w, r.h);
    if (SDL_RenderReadPixels(m_renderer, &rect, SDL_PIXELFORMAT_RGBA32, rgba.data(), r.w * 4) != 0) {
        // Logged once in this renderer's life, since a target that cannot be read would otherwise
        // repeat it for each stencil.
        if (!m_readFailureLogged) log("sdl: cannot read pixels for a stencil (%s); drawn unmasked", SDL_GetError());
        m_readFailureLogged = true;
        return false;
    }
    return true;
}

// Kept until the output size changes; null when the output is empty or creation fails.
SDL_Texture* SdlRenderer::restoreTexture() {
    const PixelRect out = outputRect();
    if (m_restore && (m_restoreW != out.w || m_restoreH != out.h)) {
        SDL_DestroyTexture(m_restore);
        m_restore = nullptr;
    }
    if (!m_restore && !out.empty()) {
        m_restore = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, out.w, out.h);
        if (!m_restore) {
            log("sdl: cannot make the stencil texture (%s)", SDL_GetError());
            return nullptr;
        }
        m_restoreW = out.w;
        m_restoreH = out.h;
        // The copy must replace the target's pixels, alpha included, not mix with them.
        SDL_SetTextureBlendMode(m_restore, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(m_restore, SDL_ScaleModeNearest);
    }
    return m_restore;
}

// From here until endStencilShape, draws feed the mask. The target is not read yet, because the
// area to save is known only once the shape is complete.
void SdlRenderer::beginStencil(float alphaThreshold, bool inverted) {
    StencilLevel level;
    level.inverted = inverted;
    maskRasterizer()->beginStencil(alphaThreshold, inverted);
    m_stencils.push_back(std::move(level));
}

void SdlRenderer::endStencilShape() {
    if (m_stencils.empty() || !m_stencils.back().drawingShape) {
        log("sdl: endStencilShape without beginStencil");
        return;
    }
    StencilLevel& level = m_stencils.back();
    level.drawingShape = false;
    maskRasterizer()->endStencilShape();

    // what the content may change and the mask may have to put back: the
    // shape's box (a pixel of margin for rounding), inside the clip
    PixelRect box;
    // With no shape drawn the box stays empty: a normal stencil then hides all its content, while
    // an inverted one restores nothing and shows it whole.
    if (level.anyShape) {
        // Bounds of 10.2 to 20.3 become 9 to 22, width 13.
        const int x0 = static_cast<int>(std::floor(level.minX)) - 1, y0 = static_cast<int>(std::floor(level.minY)) - 1;
        const int x1 = static_cast<int>(std::ceil(level.maxX)) + 1, y1 = static_cast<int>(std::ceil(level.maxY)) + 1;
        box = PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
    const PixelRect out = outputRect();
    auto intersect = [](const PixelRect& a, const PixelRect& b) {
        const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    };
    bool clipped = false;
    // This level's own `clips` is still false, so the result covers only what lies around it.
    // Cutting the region to it is what lets effectiveClip stop at the innermost clipping level.
    const PixelRect clip = effectiveClip(clipped);
    PixelRect region = intersect(box, out);
    if (clipped) region = intersect(region, clip);
    level.region = region;
    if (!level.inverted) {
        // outside the shape's box nothing of the content may show
        level.clip = region;
        level.clips = true;
    }
    // Must happen before any content is drawn. If it fails, endStencil puts nothing back.
    if (!region.empty() && !readRegion(region, level.before)) level.unmasked = true;
    applyClip();
}

// Inner levels end first, so an outer level reads back pixels that inner masks have already
// corrected.
void SdlRenderer::endStencil() {
    if (m_stencils.empty()) {
        log("sdl: endStencil without beginStencil");
        return;
    }
    StencilLevel& level = m_stencils.back();
    // A shape left open is closed here, so that the region is set and both stencil stacks stay in
    // step.
    if (level.drawingShape) endStencilShape();
    const PixelRect r = level.region;
    // Fetched before the rasterizer's own endStencil below, while this level's mask is still the
    // current one.
    const uint8_t* mask = m_mask ? m_mask->getStencilMask() : nullptr;
    std::vector<uint8_t> after;
    if (!r.empty() && !level.unmasked && mask && readRegion(r, after)) {
        // where the mask leaves content out, the pixels from before come back
        const int stride = m_mask->getWidth();
        for (int y = 0; y < r.h; ++y) {
            const int py = r.y + y;
            if (py < 0 || py >= m_mask->getHeight()) continue;
            for (int x = 0; x < r.w; ++x) {
                const int px = r.x + x;
                // A nonzero mask byte keeps the content's pixel. Inversion needs no handling here,
                // as the flag went to the rasterizer in beginStencil.
                if (px < 0 || px >= stride || mask[static_cast<size_t>(py) * static_cast<size_t>(stride) + static_cast<size_t>(px)])
                    continue;
                // With a region 13 wide, x = 2 and y = 1 give byte (13 + 2) * 4 = 60, the same in
                // both buffers.
                const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(r.w) + static_cast<size_t>(x)) * 4;
                std::copy_n(&level.before[i], 4, &after[i]);
            }
        }
        if (SDL_Texture* restore = restoreTexture()) {
            // The texture is as large as the output, so one rectangle serves as source and
            // destination and pixels return to where they were read.
            const SDL_Rect rect = toSdl(r.x, r.y, r.w, r.h);
            SDL_UpdateTexture(restore, &rect, after.data(), r.w * 4);
            SDL_RenderSetClipRect(m_renderer, nullptr);
            if (SDL_RenderCopy(m_renderer, restore, &rect, &rect) != 0) log("sdl: stencil copy failed (%s)", SDL_GetError());
        }
    }
    // Runs even when nothing was restored, to match the beginStencil passed on earlier.
    if (m_mask) m_mask->endStencil();
    m_stencils.pop_back();
    // Needed after the pop, both to drop this level's clip and to bring back the one switched off
    // for the copy.
    applyClip();
}

}  // namespace engine
