// A renderer that draws nothing and counts the triangles it is handed, for
// the benchmarks that measure a frame's work without a framebuffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/Renderer.h"

class CountingRenderer : public engine::Renderer {
public:
    size_t triangles = 0;
    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const engine::Texture2D*, const engine::Vertex*, size_t, const uint16_t*, size_t indexCount,
                       engine::BlendMode) override {
        triangles += indexCount / 3;
    }
    void pushClipRect(const engine::Rect&) override {}
    void popClipRect() override {}
};
