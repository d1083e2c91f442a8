/*
 * Creates images that start with one autoreleased reference and either own their pixel bytes or
 * carry only a size.
 */
#include "engine/render/Texture2D.h"

namespace engine {

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& path) {
    // The casts widen before multiplying, so large sizes do not overflow int; a 2 x 3 image must
    // bring exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return nullptr;
    auto* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_pixels = std::move(rgba);
    t->m_path = path;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createSizeOnly(int width, int height, const std::string& path) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_path = path;
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() = default;

void Texture2D::updatePixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return;
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    // Reached only after a valid replacement, so a rejected call keeps the old pixels and version.
    ++m_version;
}

}  // namespace engine
