/*
 * Builds sprite frames as autoreleased objects; whole-texture frames and clones pass through the
 * same factory, so its rule for a missing untrimmed size covers them too.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/Texture2D.h"

namespace engine {

// An original size with either side at zero counts as missing: 40 x 0 given with a 30 x 16 region
// is stored as 30 x 16.
SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    // an untrimmed frame is as large as its region
    frame->m_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    const Size size = texture ? texture->getContentSize() : Size::ZERO;
    return create(texture, Rect(Vec2::ZERO, size));
}

SpriteFrame* SpriteFrame::clone() const {
    return create(m_texture.get(), m_rect, m_rotated, m_offset, m_originalSize);
}

}  // namespace engine
