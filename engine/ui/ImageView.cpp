/*
 * Shows a single picture through a sprite child placed behind the widget's other content. Loading
 * creates the sprite or swaps its picture, then offers the picture's size to the widget; size,
 * slicing and inset changes all refit the sprite in onSizeChanged.
 */
#include "engine/ui/ImageView.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

ImageView::ImageView() = default;
ImageView::~ImageView() = default;

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    return createAutoreleased<ImageView>(file, type);
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    m_ignoreSize = true;
    return true;
}

bool ImageView::init(const std::string& file, TextureResType type) {
    if (!init()) return false;
    loadTexture(file, type);
    return true;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    // An empty name keeps the current picture and its recorded file.
    if (file.empty()) return;
    m_file = file;
    m_type = type;
    if (m_renderer) {
        setPictureSprite(m_renderer, file, type);
    } else {
        m_renderer = createPictureSprite(file, type);
        m_renderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        Node::addChild(m_renderer, -1);
    }
    setContentSizeFromRenderer(m_renderer->getContentSize());
}

void ImageView::setScale9Enabled(bool on) {
    m_scale9 = on;
    if (on) m_ignoreSize = false;
    onSizeChanged();
}

void ImageView::setCapInsets(const Rect& insets) {
    m_capInsets = insets;
    onSizeChanged();
}

void ImageView::onSizeChanged() {
    // Size and slicing may be set before a picture is loaded; they are kept and used later.
    if (!m_renderer) return;
    fitPictureSprite(m_renderer, getContentSize(), m_scale9, m_capInsets);
}

Widget* ImageView::createCloneInstance() const { return ImageView::create(); }

void ImageView::copySpecialProperties(const Widget* model) {
    auto* v = dynamic_cast<const ImageView*>(model);
    if (!v) return;
    // Set before loadTexture so that they are in place when the picture is fitted.
    m_scale9 = v->m_scale9;
    m_capInsets = v->m_capInsets;
    loadTexture(v->m_file, v->m_type);
}

}  // namespace engine::ui
