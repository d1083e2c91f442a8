/*
 * Shows a fraction of a picture through a single child sprite. Changes of percent, direction,
 * slicing and size lead to updateCrop(), which works out the sprite's anchor, position, texture
 * rect and scale afresh from the stored fields. Until loadTexture() has made the sprite, the
 * setters only store their values. The uncropped rect and size are kept at loading, so each crop
 * starts from the whole picture and not from the previous crop.
 */
#include "engine/ui/LoadingBar.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

LoadingBar::LoadingBar() = default;
LoadingBar::~LoadingBar() = default;

LoadingBar* LoadingBar::create() { return createAutoreleased<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    return createAutoreleased<LoadingBar>(file, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& file, TextureResType type, float percent) {
    return createAutoreleased<LoadingBar>(file, type, percent);
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    m_ignoreSize = true;
    return true;
}

bool LoadingBar::init(const std::string& file, TextureResType type, float percent) {
    if (!init()) return false;
    loadTexture(file, type);
    setPercent(percent);
    return true;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    // An empty name keeps the current picture, if there is one.
    if (file.empty()) return;
    m_file = file;
    m_type = type;
    if (m_renderer) {
        setPictureSprite(m_renderer, file, type);
    } else {
        m_renderer = createPictureSprite(file, type);
        Node::addChild(m_renderer, -1);
    }
    m_fullRect = m_renderer->getTextureRect();
    m_fullSize = m_renderer->getContentSize();
    setContentSizeFromRenderer(m_fullSize);
}

void LoadingBar::setPercent(float percent) {
    // std::clamp would let a NaN through, since both of its comparisons are false, and the crop
    // width would become NaN too.
    if (std::isnan(percent)) {
        log("LoadingBar: percent is not a number; using 0");
        percent = 0;
    }
    m_percent = std::clamp(percent, 0.f, 100.f);
    updateCrop();
}

void LoadingBar::setDirection(Direction direction) {
    m_direction = direction;
    updateCrop();
}

void LoadingBar::setScale9Enabled(bool on) {
    m_scale9 = on;
    // Switching slicing off again does not restore this flag.
    if (on) m_ignoreSize = false;
    updateCrop();
}

void LoadingBar::setCapInsets(const Rect& insets) {
    m_capInsets = insets;
    updateCrop();
}

void LoadingBar::onSizeChanged() { updateCrop(); }

void LoadingBar::updateCrop() {
    if (!m_renderer) return;
    const float f = m_percent / 100.f;
    const Size& s = getContentSize();
    const bool left = m_direction == Direction::LEFT;
    m_renderer->setAnchorPoint(left ? Vec2::ANCHOR_MIDDLE_LEFT : Vec2::ANCHOR_MIDDLE_RIGHT);
    m_renderer->setPosition(left ? 0.f : s.width, s.height * 0.5f);
    if (m_renderer->isPlaceholder() || m_fullRect.size.width <= 0) {
        // nothing to crop: squeeze the placeholder instead
        m_renderer->setScale(f, 1.f);
        return;
    }
    if (m_scale9) {
        // the whole picture, sliced at the filled length
        if (!(m_renderer->getTextureRect() == m_fullRect)) m_renderer->setTextureRect(m_fullRect);
        m_renderer->setScale9Enabled(true);
        m_renderer->setCapInsets(m_capInsets);
        m_renderer->setContentSize(Size(s.width * f, s.height));
        m_renderer->setScale(1.f);
        return;
    }
    // With a full rect at x 10, 200 wide, and 25 percent, the crop is 50 wide; growing from the
    // right it starts at 10 + 200 - 50 = 160.
    m_renderer->setScale9Enabled(false);
    // the visible part of the picture, taken from the side the bar grows from
    Rect crop = m_fullRect;
    crop.size.width = m_fullRect.size.width * f;
    if (!left) crop.origin.x = m_fullRect.origin.x + m_fullRect.size.width - crop.size.width;
    m_renderer->setTextureRect(crop);
    // The scale comes from the whole picture's size, not the crop's, so a low percent shortens the
    // bar without stretching what is left.
    const float sx = m_fullSize.width > 0 ? s.width / m_fullSize.width : 1.f;
    const float sy = m_fullSize.height > 0 ? s.height / m_fullSize.height : 1.f;
    m_renderer->setScale(sx, sy);
}

Widget* LoadingBar::createCloneInstance() const { return LoadingBar::create(); }

// The fields are set directly, without a crop each; setPercent() comes last and applies them all
// at once.
void LoadingBar::copySpecialProperties(const Widget* model) {
    auto* bar = dynamic_cast<const LoadingBar*>(model);
    if (!bar) return;
    m_direction = bar->m_direction;
    m_scale9 = bar->m_scale9;
    m_capInsets = bar->m_capInsets;
    loadTexture(bar->m_file, bar->m_type);
    setPercent(bar->m_percent);
}

}  // namespace engine::ui
