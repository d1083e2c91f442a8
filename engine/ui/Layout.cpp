/*
 * Supplies the sprite helpers shared by the picture widgets, and a panel with background, clipping
 * and automatic arrangement. The helpers resolve a name to a file or a sprite frame and fit the
 * sprite to a box. The panel keeps its background image as an ordinary child node, so the
 * arrangement has to step over it. Size changes refit that image and then arrange the children
 * again. Drawing covers just the solid colour; the image is drawn as a child.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine::ui {

namespace {
bool isFrameName(const std::string& name, TextureResType type) {
    return type == TextureResType::PLIST || (!name.empty() && name[0] == '#');
}
std::string frameName(const std::string& name) { return !name.empty() && name[0] == '#' ? name.substr(1) : name; }
}  // namespace

Sprite* createPictureSprite(const std::string& name, TextureResType type) {
    Sprite* s = isFrameName(name, type) ? Sprite::createWithSpriteFrameName(frameName(name)) : Sprite::create(name);
    // a sprite that failed outright still gives the widget something to hold
    return s ? s : Sprite::create();
}

void setPictureSprite(Sprite* sprite, const std::string& name, TextureResType type) {
    if (!sprite) return;
    if (isFrameName(name, type))
        sprite->setSpriteFrame(frameName(name));
    else
        sprite->setTexture(name);
}

// Example without slicing: a 50 by 50 picture in a 200 by 100 box at zoom 1.1 gets scale 4.4 by
// 2.2. If either the picture or the box has an empty side there is no stretching and the scale is
// the zoom alone, which also avoids a division by zero.
void fitPictureSprite(Sprite* sprite, const Size& box, bool scale9, const Rect& capInsets, float zoom) {
    if (!sprite) return;
    sprite->setPosition(box.width * 0.5f, box.height * 0.5f);
    sprite->setScale9Enabled(scale9);
    sprite->setCapInsets(capInsets);
    if (scale9 && box.width > 0 && box.height > 0) {
        // the slices are laid out at the box's size; only the zoom scales
        sprite->setContentSize(box);
        sprite->setScale(zoom);
        return;
    }
    // pictures of another size than the box are stretched to it
    const Size image = sprite->getContentSize();
    float sx = 1, sy = 1;
    if (image.width > 0 && image.height > 0 && box.width > 0 && box.height > 0) {
        sx = box.width / image.width;
        sy = box.height / image.height;
    }
    sprite->setScale(sx * zoom, sy * zoom);
}

Layout::Layout() = default;
Layout::~Layout() = default;

Layout* Layout::create() { return createAutoreleased<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    m_backgroundColor = color;
    m_colorType = BackGroundColorType::SOLID;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    m_backgroundFile = file;
    m_backgroundType = type;
    if (file.empty()) {
        if (m_backgroundImage) Node::removeChild(m_backgroundImage, true);
        m_backgroundImage = nullptr;
        return;
    }
    if (!m_backgroundImage) {
        m_backgroundImage = createPictureSprite(file, type);
        m_backgroundImage->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // Added through Node:: so that the panel's own addChild does not run doLayout; the low z
        // order keeps it behind the children.
        Node::addChild(m_backgroundImage, -100);
    } else {
        setPictureSprite(m_backgroundImage, file, type);
    }
    onSizeChanged();
}

Rect Layout::getClippingRect() const {
    const Size& s = getContentSize();
    return getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
}

bool Layout::clipContainsPoint(const Vec2& worldPoint) const {
    return !m_clipping || getClippingRect().containsPoint(worldPoint);
}

void Layout::setLayoutType(Type type) {
    m_layoutType = type;
    doLayout();
}

// Works from content sizes and anchors in m_children order, and hidden children take up room too.
// In a vertical panel 100 high, children 30 and 20 high with centre anchors land at y 85 and 60.
void Layout::doLayout() {
    if (m_layoutType == Type::ABSOLUTE) return;
    const Size& size = getContentSize();
    // y grows upward, so a vertical stack starts at the top edge and counts down, while a row
    // starts at x 0 and counts up.
    float cursor = m_layoutType == Type::VERTICAL ? size.height : 0.f;
    for (Node* child : m_children) {
        if (child == m_backgroundImage.get()) continue;
        const Size cs = child->getContentSize();
        const Vec2 a = child->getAnchorPoint();
        if (m_layoutType == Type::VERTICAL) {
            child->setPosition(a.x * cs.width, cursor - cs.height + a.y * cs.height);
            cursor -= cs.height;
        } else {
            child->setPosition(cursor + a.x * cs.width, size.height - cs.height + a.y * cs.height);
            cursor += cs.width;
        }
    }
}

// The base class adds first, because doLayout places only what is already in m_children. The other
// overloads follow the same order.
void Layout::addChild(Node* child, int localZOrder) {
    Widget::addChild(child, localZOrder);
    doLayout();
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    Widget::addChild(child, localZOrder, tag);
    doLayout();
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    Widget::addChild(child, localZOrder, name);
    doLayout();
}

void Layout::onSizeChanged() {
    if (m_backgroundImage) fitPictureSprite(m_backgroundImage, getContentSize(), m_backgroundScale9, m_backgroundInsets);
    doLayout();
}

void Layout::setBackGroundImageScale9Enabled(bool on) {
    m_backgroundScale9 = on;
    onSizeChanged();
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    m_backgroundInsets = insets;
    onSizeChanged();
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (!m_clipping || !renderer) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    const Size& s = getContentSize();
    // The clip rectangle comes from the transform handed down in this traversal. Widget::visit
    // still receives the parent transform, since it is the panel's visit that is being wrapped.
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    renderer->pushClipRect(world.applyRect(Rect(0, 0, s.width, s.height)));
    Widget::visit(renderer, parentTransform);
    // Must match the push on this path; the early returns above happen before anything is pushed.
    renderer->popClipRect();
}

void Layout::draw(Renderer* renderer, const AffineTransform& transform) {
    if (m_colorType != BackGroundColorType::SOLID || !renderer) return;
    const Size& s = getContentSize();
    const Color3B& shown = getDisplayedColor();
    // Multiplies the background by the displayed colour and opacity, so a channel of 200 under a
    // tint of 128 gives 100.
    Color4B c(uint8_t(m_backgroundColor.r * shown.r / 255), uint8_t(m_backgroundColor.g * shown.g / 255),
              uint8_t(m_backgroundColor.b * shown.b / 255),
              uint8_t(m_backgroundOpacity * getDisplayedOpacity() / 255));
    Vertex quad[4];
    // Bottom left, bottom right, top left, top right; the corners are transformed here, before the
    // quad is handed to the renderer.
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        quad[i].x = p.x;
        quad[i].y = p.y;
        quad[i].color = c;
    }
    renderer->drawQuad(nullptr, quad, BlendMode::Alpha);
}

Widget* Layout::createCloneInstance() const { return Layout::create(); }

void Layout::copySpecialProperties(const Widget* model) {
    auto* layout = dynamic_cast<const Layout*>(model);
    if (!layout) return;
    m_colorType = layout->m_colorType;
    m_backgroundColor = layout->m_backgroundColor;
    m_backgroundOpacity = layout->m_backgroundOpacity;
    m_clipping = layout->m_clipping;
    m_layoutType = layout->m_layoutType;
    m_backgroundScale9 = layout->m_backgroundScale9;
    m_backgroundInsets = layout->m_backgroundInsets;
    // Comes last so that the image is fitted with the slicing and insets copied above.
    if (!layout->m_backgroundFile.empty()) setBackGroundImage(layout->m_backgroundFile, layout->m_backgroundType);
}

}  // namespace engine::ui
