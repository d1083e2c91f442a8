// A renderer that keeps every quad it is handed, for checks on where and
// with what texture and colour a label draws.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace texttest {

struct DrawnQuad {
    const engine::Texture2D* texture = nullptr;
    engine::Vertex v[4];  // bottom-left, bottom-right, top-left, top-right
    engine::Rect bounds() const {
        float x0 = v[0].x, y0 = v[0].y, x1 = v[0].x, y1 = v[0].y;
        for (const auto& p : v) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Whether any texel under the quad's texture rectangle is not transparent.
    bool hasInk() const {
        if (!texture) return false;
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        const int x0 = int(v[0].u * w + 0.5f), x1 = int(v[1].u * w + 0.5f);
        const int y0 = int(v[2].v * h + 0.5f), y1 = int(v[0].v * h + 0.5f);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (texture->getPixels()[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 0) return true;
        return false;
    }
};

class RecordingRenderer : public engine::Renderer {
public:
    std::vector<DrawnQuad> quads;
    size_t calls = 0;

    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const engine::Texture2D* texture, const engine::Vertex* vertices, size_t vertexCount,
                       const uint16_t*, size_t, engine::BlendMode) override {
        ++calls;
        for (size_t i = 0; i + 3 < vertexCount; i += 4) {
            DrawnQuad q;
            q.texture = texture;
            for (int k = 0; k < 4; ++k) q.v[k] = vertices[i + size_t(k)];
            quads.push_back(q);
        }
    }
    void pushClipRect(const engine::Rect&) override {}
    void popClipRect() override {}
};

}  // namespace texttest
