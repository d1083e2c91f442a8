/*
 * Keeps one picture from a texture as a scene node and turns it into vertices at draw time.
 * Textures, image names and frame names all end up as a frame passed to the pointer form of
 * setSpriteFrame, which also resets the content size; a name that cannot be found makes the sprite
 * a visible placeholder instead. Drawing picks the placeholder, a nine-piece grid or a single
 * quad, and the texture coordinates of the last two come from one corner routine that handles
 * rotation and flips. An enabled effect tint multiplies the colour and can add a second pass with
 * a cached silhouette of the picture.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <array>
#include <set>

#include "engine/base/Log.h"
#include "engine/render/DebugFont.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

constexpr float kPlaceholderSize = 64.f;

// A missing file is reported once, not once per sprite or frame.
void logMissingOnce(const char* format, const std::string& name) {
    // Keyed by the name alone and kept for the whole run, so a name already reported under one
    // message is not reported again under another.
    static std::set<std::string> reported;
    if (reported.insert(name).second) log(format, name.c_str());
}

// Gives the placeholder its label: "ui/icon.big.png" becomes "icon.big". Only the last extension
// goes, and a leading dot is kept, so ".png" stays whole instead of becoming empty.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Clamping before the cast keeps a factor above 1 from wrapping round: 200 * 1.5 = 300 gives 255,
// and a negative factor gives 0.
uint8_t scaleByte(uint8_t v, float f) { return uint8_t(std::lround(std::clamp(float(v) * f, 0.f, 255.f))); }

}  // namespace

Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Sprite::~Sprite() = default;

// The factories share one ownership pattern: a sprite that initialises is returned autoreleased,
// so a caller that keeps it must hold its own reference; one that fails is released here and null
// is returned.
Sprite* Sprite::create() {
    auto* s = new Sprite();
    if (s->init()) return static_cast<Sprite*>(s->autorelease());
    s->release();
    return nullptr;
}
// A missing image does not give null: initWithFile still succeeds and the sprite shows the
// placeholder.
Sprite* Sprite::create(const std::string& filename) {
    auto* s = new Sprite();
    if (s->initWithFile(filename)) return static_cast<Sprite*>(s->autorelease());
    s->release();
    return nullptr;
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto* s = new Sprite();
    if (s->initWithSpriteFrameName(frameName)) return static_cast<Sprite*>(s->autorelease());
    s->release();
    return nullptr;
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (s->initWithSpriteFrame(frame)) return static_cast<Sprite*>(s->autorelease());
    s->release();
    return nullptr;
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture)) return static_cast<Sprite*>(s->autorelease());
    s->release();
    return nullptr;
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture, rectInPixels)) return static_cast<Sprite*>(s->autorelease());
    s->release();
    return nullptr;
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& filename) {
    if (!init()) return false;
    setTexture(filename);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    if (!init()) return false;
    setSpriteFrame(frameName);
    return true;
}

// Unlike an unknown name, a null pointer is a failure, so the matching factory returns null and no
// placeholder is made.
bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: null sprite frame");
        return false;
    }
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: null texture");
        return false;
    }
    if (!init()) return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    if (!texture) {
        log("Sprite: null texture");
        return false;
    }
    if (!init()) return false;
    setSpriteFrame(SpriteFrame::create(texture, rectInPixels));
    return true;
}

// Dropping the frame makes getTexture() return null, while the name is kept to label the box. The
// size set here replaces any earlier content size.
void Sprite::becomePlaceholder(const std::string& filename) {
    m_frame = nullptr;
    m_placeholder = true;
    m_fileName = filename;
    setContentSize(Size(kPlaceholderSize, kPlaceholderSize));
}

void Sprite::setTexture(const std::string& filename) {
    // An empty name skips the cache and goes straight to the placeholder.
    Texture2D* texture = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logMissingOnce("Sprite: image not found: %s", filename);
        becomePlaceholder(filename);
        return;
    }
    setTexture(texture);
    // Must come after setTexture, because setSpriteFrame clears the name on the way.
    m_fileName = filename;
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: null texture");
        return;
    }
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
}

// The common end of the setters. It leaves the placeholder state and sets the content size to the
// frame's untrimmed size, so a caller that wants a stretched sprite must set its size after this
// call. Null leaves the present picture as it was.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: null sprite frame");
        return;
    }
    m_frame = frame;
    m_placeholder = false;
    m_fileName.clear();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        logMissingOnce("Sprite: sprite frame not found: %s", frameName);
        becomePlaceholder(frameName);
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const { return m_frame.get(); }

Texture2D* Sprite::getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }

Rect Sprite::getTextureRect() const { return m_frame ? m_frame->getRect() : Rect::ZERO; }

// Cuts a new frame from the current texture, so it needs a picture already set; the content size
// follows the new frame.
void Sprite::setTextureRect(const Rect& rectInPixels) {
    Texture2D* texture = getTexture();
    if (!texture) {
        log("Sprite: setTextureRect without a texture");
        return;
    }
    setSpriteFrame(SpriteFrame::create(texture, rectInPixels));
}

// Builds a white texture of the frame's region that carries only the picture's alpha, so a vertex
// colour drawn through it fills the silhouette with that colour. Null means there is nothing to
// flash, and callers skip the pass.
Texture2D* Sprite::flashMask() {
    Texture2D* texture = getTexture();
    if (!texture) return nullptr;
    // The mask is reused until the frame or the texture's version changes, which saves copying the
    // pixels on each draw.
    if (m_flashMask && m_flashFrame == m_frame.get() && m_flashVersion == texture->getVersion())
        return m_flashMask.get();
    const Rect& r = m_frame->getRect();
    const bool rot = m_frame->isRotated();
    const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
    const int x0 = std::clamp(int(std::lround(r.origin.x)), 0, tw), y0 = std::clamp(int(std::lround(r.origin.y)), 0, th);
    // The frame's size is that of the upright picture, so a rotated one swaps its sides in the
    // sheet: a 30 x 50 picture takes 50 x 30 texels. The clamp keeps the copy inside the texture:
    // 10 wide from x = 250 of 256 leaves 6.
    const int w = std::clamp(int(std::lround(rot ? r.size.height : r.size.width)), 0, tw - x0);
    const int h = std::clamp(int(std::lround(rot ? r.size.width : r.size.height)), 0, th - y0);
    if (w <= 0 || h <= 0) return nullptr;
    const uint8_t* src = texture->getPixels();
    if (!src) return nullptr;
    // Filled with 255 so that red, green and blue stay white; the loop overwrites only each fourth
    // byte, the alpha.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba[(size_t(y) * w + x) * 4 + 3] = src[(size_t(y0 + y) * tw + size_t(x0 + x)) * 4 + 3];
    m_flashMask = Texture2D::createWithPixels(w, h, std::move(rgba));
    // Filtered like the picture, so the edges of the flash match the edges beneath it.
    if (m_flashMask) m_flashMask->setAntiAliased(texture->isAntiAliased());
    m_flashFrame = m_frame.get();
    m_flashVersion = texture->getVersion();
    return m_flashMask.get();
}

// Maps a region of a texture to the picture's corners; v0 is the region's top edge and v1 its
// bottom. Both the sheet region and the 0 to 1 range of the flash mask pass through here, since
// the mask keeps the region's stored orientation.
void Sprite::cornerTexCoords(float u0, float u1, float v0, float v1, Vec2 uv[4]) const {
    // quad corners: bottom-left, bottom-right, top-left, top-right
    if (!m_frame || !m_frame->isRotated()) {
        uv[0] = {u0, v1}; uv[1] = {u1, v1}; uv[2] = {u0, v0}; uv[3] = {u1, v0};
    } else {
        // stored turned 90 degrees clockwise: the picture's bottom-left is
        // the region's top-left
        uv[0] = {u0, v0}; uv[1] = {u0, v1}; uv[2] = {u1, v0}; uv[3] = {u1, v1};
    }
    // Flips swap the picture's corners after rotation is resolved, so a rotated frame mirrors
    // along the same axes as an upright one.
    if (m_flipX) { std::swap(uv[0], uv[1]); std::swap(uv[2], uv[3]); }
    if (m_flipY) { std::swap(uv[0], uv[2]); std::swap(uv[1], uv[3]); }
}

// Fills corners in node space, y up, ordered bottom-left, bottom-right, top-left, top-right. On
// false the arrays are left unwritten and must not be used.
bool Sprite::getQuad(Vec2 positions[4], Vec2 texCoords[4]) const {
    Texture2D* texture = getTexture();
    if (m_placeholder || !texture) return false;
    const Size content = getContentSize();
    const Size original = m_frame->getOriginalSize();
    const Rect& rect = m_frame->getRect();
    const Vec2& offset = m_frame->getOffset();
    if (original.width <= 0 || original.height <= 0) return false;
    // the trimmed region sits at its offset from the untrimmed centre; a
    // content size other than the frame's stretches the picture
    const float sx = content.width / original.width, sy = content.height / original.height;
    // With an original width of 100, a trimmed width of 60, an offset of 5 and a content width of
    // 200, sx is 2, x0 is (20 + 5) * 2 = 50 and x1 is 170.
    float x0 = ((original.width - rect.size.width) * 0.5f + offset.x) * sx;
    float y0 = ((original.height - rect.size.height) * 0.5f + offset.y) * sy;
    float x1 = x0 + rect.size.width * sx, y1 = y0 + rect.size.height * sy;
    // Mirrors the box within the content so the trimmed margins change sides: 50 to 170 of 200
    // becomes 30 to 150. x0 stays the left edge, because the picture itself is mirrored by the
    // texture coordinates.
    if (m_flipX) {
        const float a = content.width - x1, b = content.width - x0;
        x0 = a;
        x1 = b;
    }
    if (m_flipY) {
        const float a = content.height - y1, b = content.height - y0;
        y0 = a;
        y1 = b;
    }
    positions[0] = {x0, y0};
    positions[1] = {x1, y0};
    positions[2] = {x0, y1};
    positions[3] = {x1, y1};

    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    const bool rot = m_frame->isRotated();
    const float regionW = rot ? rect.size.height : rect.size.width;
    const float regionH = rot ? rect.size.width : rect.size.height;
    cornerTexCoords(rect.origin.x / tw, (rect.origin.x + regionW) / tw, rect.origin.y / th,
                    (rect.origin.y + regionH) / th, texCoords);
    return true;
}

namespace {
// the two triangles of each of the nine pieces, corners numbered row by row
// from the bottom left, four to a row
const uint16_t* nineSliceIndices() {
    // Built on the first call and kept, so the returned pointer stays valid. Nine pieces of two
    // triangles need 54 indices.
    static const auto table = [] {
        std::array<uint16_t, 54> idx{};
        size_t k = 0;
        for (uint16_t row = 0; row < 3; ++row)
            for (uint16_t col = 0; col < 3; ++col) {
                // Row 1, column 2 gives corners 6, 7, 10 and 11, hence the triangles 6, 7, 10 and
                // 10, 7, 11.
                const uint16_t bl = uint16_t(row * 4 + col), br = uint16_t(bl + 1), tl = uint16_t(bl + 4),
                               tr = uint16_t(bl + 5);
                for (uint16_t i : {bl, br, tl, tl, br, tr}) idx[k++] = i;
            }
        return idx;
    }();
    return table.data();
}
}  // namespace

// Lays a 4 x 4 grid over the whole content box: the corner pieces keep their size while the middle
// ones stretch. The trim offset used by getQuad plays no part here.
bool Sprite::buildNineSlice(const AffineTransform& transform, const Vec2 uv[4], const Color4B& color,
                            Vertex out[16]) const {
    if (!m_frame) return false;
    const Size content = getContentSize();
    const Size& picture = m_frame->getRect().size;
    if (picture.width <= 0 || picture.height <= 0) return false;
    Rect centre = m_capInsets;
    // Insets left at zero mean the picture is cut into equal thirds.
    if (centre.size.width <= 0 && centre.size.height <= 0 && centre.origin.x <= 0 && centre.origin.y <= 0)
        centre = Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3);
    // caps in picture points, inside the picture
    const float left = std::clamp(centre.origin.x, 0.f, picture.width);
    // Limited to what the left cap leaves, so the two caps together never exceed the picture's
    // width.
    const float right = std::clamp(picture.width - centre.origin.x - centre.size.width, 0.f, picture.width - left);
    const float top = std::clamp(centre.origin.y, 0.f, picture.height);
    const float bottom = std::clamp(picture.height - centre.origin.y - centre.size.height, 0.f, picture.height - top);
    // caps that do not fit the content shrink together
    const float fitX = left + right > content.width && left + right > 0 ? content.width / (left + right) : 1.f;
    const float fitY = top + bottom > content.height && top + bottom > 0 ? content.height / (top + bottom) : 1.f;
    // Two caps of 30 in a content width of 40 shrink by 40 / 60 to 20 each, giving 0, 20, 20, 40:
    // the middle column closes up and the caps do not cross.
    const float xs[4] = {0, left * fitX, content.width - right * fitX, content.width};
    const float ys[4] = {0, bottom * fitY, content.height - top * fitY, content.height};
    // fractions across the picture: s from its left, t from its bottom
    const float ss[4] = {0, left / picture.width, 1 - right / picture.width, 1};
    // Taken from the caps before shrinking, so a cap that had to shrink shows its whole corner
    // squeezed, not cropped. Rows start at the bottom, hence bottom before top.
    const float ts[4] = {0, bottom / picture.height, 1 - top / picture.height, 1};
    // the picture's own corner uv (bottom-left, bottom-right, top-left,
    // top-right, rotation in the sheet included): undo the flips the quad's
    // corners carry, the positions are mirrored instead
    Vec2 c[4] = {uv[0], uv[1], uv[2], uv[3]};
    // Swapping the same pairs a second time restores the unflipped order.
    if (m_flipX) { std::swap(c[0], c[1]); std::swap(c[2], c[3]); }
    if (m_flipY) { std::swap(c[0], c[2]); std::swap(c[1], c[3]); }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const float s = ss[col], t = ts[row];
            // Blends between the four corners instead of using u and v directly, so a picture
            // stored rotated needs no case of its own.
            const Vec2 bottomUv = c[0] * (1 - s) + c[1] * s, topUv = c[2] * (1 - s) + c[3] * s;
            const Vec2 texel = bottomUv * (1 - t) + topUv * t;
            const Vec2 p = transform.apply(Vec2(m_flipX ? content.width - xs[col] : xs[col],
                                                m_flipY ? content.height - ys[row] : ys[row]));
            out[row * 4 + col] = {p.x, p.y, texel.x, texel.y, color};
        }
    return true;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer) return;
    if (m_placeholder) {
        drawPlaceholder(renderer, transform);
        return;
    }
    Vec2 pos[4], uv[4];
    // Needed for nine-slice sprites too: it rejects frames that cannot be drawn and supplies the
    // corner coordinates, though the grid computes its own positions.
    if (!getQuad(pos, uv)) return;
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = transform.apply(pos[i]);

    const Color3B& c = getDisplayedColor();
    Color4B color(c, getDisplayedOpacity());
    // The tint's red, green and blue multiply the displayed colour, while its alpha is left for
    // the strength of the flash pass below.
    if (m_effectTintEnabled) {
        color.r = scaleByte(color.r, m_effectTint.r);
        color.g = scaleByte(color.g, m_effectTint.g);
        color.b = scaleByte(color.b, m_effectTint.b);
    }
    const float strength = std::clamp(m_effectTint.a, 0.f, 1.f);
    if (m_scale9) {
        Vertex grid[16];
        if (!buildNineSlice(transform, uv, color, grid)) return;
        renderer->drawTriangles(getTexture(), grid, 16, nineSliceIndices(), 54, m_blend);
        // The grid array is refilled for this pass, so the renderer must be done with the vertices
        // when drawTriangles returns.
        if (m_effectTintEnabled && strength > 0) {
            if (Texture2D* mask = flashMask()) {
                Vec2 muv[4];
                // The mask holds just this region, so its coordinates run from 0 to 1 instead of
                // the sheet's fractions.
                cornerTexCoords(0, 1, 0, 1, muv);
                const Color4B flash(Color4F(m_effectTint.r, m_effectTint.g, m_effectTint.b,
                                            strength * getDisplayedOpacity() / 255.f)
                                        .toColor4B());
                if (buildNineSlice(transform, muv, flash, grid))
                    renderer->drawTriangles(mask, grid, 16, nineSliceIndices(), 54, BlendMode::Alpha);
            }
        }
        return;
    }
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {corners[i].x, corners[i].y, uv[i].x, uv[i].y, color};
    renderer->drawQuad(getTexture(), quad, m_blend);

    // The flash goes over the same corners with alpha blending, whatever the sprite's own blend
    // mode. It fades with the sprite: strength 0.5 at opacity 128 gives an alpha of about 0.25.
    if (m_effectTintEnabled && strength > 0) {
        if (Texture2D* mask = flashMask()) {
            Vec2 muv[4];
            cornerTexCoords(0, 1, 0, 1, muv);
            const Color4B flash(Color4F(m_effectTint.r, m_effectTint.g, m_effectTint.b,
                                        strength * getDisplayedOpacity() / 255.f)
                                    .toColor4B());
            for (int i = 0; i < 4; ++i) quad[i] = {corners[i].x, corners[i].y, muv[i].x, muv[i].y, flash};
            renderer->drawQuad(mask, quad, BlendMode::Alpha);
        }
    }
}

void Sprite::drawPlaceholder(Renderer* renderer, const AffineTransform& transform) {
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const uint8_t opacity = getDisplayedOpacity();
    auto quad = [&](float x0, float y0, float x1, float y1, const Color4B& color) {
        const Vec2 p[4] = {transform.apply({x0, y0}), transform.apply({x1, y0}), transform.apply({x0, y1}),
                           transform.apply({x1, y1})};
        Vertex q[4];
        for (int i = 0; i < 4; ++i) q[i] = {p[i].x, p[i].y, 0, 0, color};
        renderer->drawQuad(nullptr, q, BlendMode::Alpha);
    };
    const float w = size.width, h = size.height;
    // An eighth of the shorter side, held between 1 and 2: a 64-point box gets 2, a 12-point box
    // 1.5.
    const float line = std::max(1.f, std::min(2.f, std::min(w, h) / 8.f));
    quad(0, 0, w, h, Color4B(40, 0, 40, uint8_t(opacity / 2)));
    const Color4B border(255, 0, 255, opacity);
    quad(0, 0, w, line, border);
    quad(0, h - line, w, h, border);
    // The side bars stop short of the top and bottom bars; overlapping corners would blend twice
    // and stand out when the sprite is translucent.
    quad(0, line, line, h - line, border);
    quad(w - line, line, w, h - line, border);

    const std::string name = baseName(m_fileName);
    if (name.empty()) return;
    const Size text = DebugFont::measureText(name, 1.f);
    // Leaves two line widths free at each side: 64 - 4 * 2 = 56, so a name 112 wide is drawn at
    // scale 0.5. Below 0.25 it shrinks no further, and a very long name runs past the box.
    const float room = std::max(1.f, w - 4 * line);
    const float scale = std::clamp(room / std::max(1.f, text.width), 0.25f, 2.f);
    // Measured again at the final scale so that the centring uses the size actually drawn.
    const Size drawn = DebugFont::measureText(name, scale);
    DebugFont::drawText(renderer, transform, name, Vec2((w - drawn.width) * 0.5f, (h - drawn.height) * 0.5f), scale,
                        Color4B(255, 255, 255, opacity));
}

}  // namespace engine
