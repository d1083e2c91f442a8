/*
 * Fits the design area into a target and turns quads into indexed triangles for the concrete
 * renderer.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

Viewport Viewport::showAll(const Size& design, int targetWidth, int targetHeight) {
    Viewport vp;
    vp.designSize = design;
    vp.targetWidth = std::max(1, targetWidth);
    vp.targetHeight = std::max(1, targetHeight);
    // Avoids dividing by zero; scale stays 1 and the offsets 0.
    if (design.width <= 0 || design.height <= 0) return vp;
    // The tighter axis decides: 720 x 1280 on 1000 x 1280 gives scale 1 and offsetX 140.
    vp.scale = std::min(vp.targetWidth / design.width, vp.targetHeight / design.height);
    vp.offsetX = (vp.targetWidth - design.width * vp.scale) * 0.5f;
    vp.offsetY = (vp.targetHeight - design.height * vp.scale) * 0.5f;
    return vp;
}

Renderer::~Renderer() = default;

void Renderer::drawQuad(const Texture2D* texture, const Vertex quad[4], BlendMode blend) {
    static const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, quad, 4, kIndices, 6, blend);
}

}  // namespace engine
