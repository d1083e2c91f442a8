/*
 * Draws a button from up to three sprite children and an optional title label. The loaders record
 * a file name and type, create or update the matching sprite, and then refresh the press state.
 * The state hooks choose a picture and pass it to showOnly, which sets visibility, fit, tint and
 * zoom together. The stored names, types and title settings outlive the child nodes, so a clone or
 * a new title can be built from them.
 */
#include "engine/ui/Button.h"

#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

Button::Button() = default;
Button::~Button() = default;

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    return createAutoreleased<Button>(normal, pressed, disabled, type);
}

bool Button::init() {
    if (!Widget::init()) return false;
    m_ignoreSize = true;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled, type);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// An empty name removes the sprite, an existing sprite is given the new picture in place, and
// otherwise one is created. The Node:: calls are bound statically, so overrides of addChild and
// removeChild do not run for these internal children.
void Button::loadPicture(RefPtr<Sprite>& slot, std::string& fileSlot, const std::string& file, TextureResType type,
                         int z) {
    fileSlot = file;
    if (file.empty()) {
        if (slot) Node::removeChild(slot, true);
        slot = nullptr;
    } else if (slot) {
        setPictureSprite(slot, file, type);
    } else {
        slot = createPictureSprite(file, type);
        slot->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        Node::addChild(slot, z);
    }
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    m_normalType = type;
    loadPicture(m_normal, m_normalFile, file, type, -2);
    // The normal picture alone supplies the button's natural size; the pressed and disabled ones
    // are fitted to whatever size the button has.
    setContentSizeFromRenderer(m_normal ? m_normal->getContentSize() : Size::ZERO);
    updatePressState();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    m_pressedType = type;
    loadPicture(m_pressed, m_pressedFile, file, type, -2);
    onSizeChanged();
    updatePressState();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    m_disabledType = type;
    loadPicture(m_disabled, m_disabledFile, file, type, -2);
    onSizeChanged();
    updatePressState();
}

Sprite* Button::getShownRenderer() const {
    for (Sprite* s : {m_normal.get(), m_pressed.get(), m_disabled.get()})
        if (s && s->isVisible()) return s;
    return nullptr;
}

void Button::setScale9Enabled(bool on) {
    m_scale9 = on;
    // Slicing needs a size independent of the picture. Turning it off again does not set the flag
    // back.
    if (on) m_ignoreSize = false;
    onSizeChanged();
}

void Button::fitPicture(Sprite* sprite, float zoom) {
    fitPictureSprite(sprite, getContentSize(), m_scale9, m_capInsets, zoom);
}

void Button::setCapInsets(const Rect& insets) {
    m_capInsets = insets;
    onSizeChanged();
}

// A null `shown` hides all the pictures. Hidden ones are still fitted, at zoom 1, so they have the
// right size when their state comes.
void Button::showOnly(Sprite* shown, bool grey, float zoom) {
    for (Sprite* s : {m_normal.get(), m_pressed.get(), m_disabled.get()}) {
        if (!s) continue;
        s->setVisible(s == shown);
        fitPicture(s, s == shown ? zoom : 1.f);
    }
    // Resetting to white in the other cases clears the grey left by a disabled state, but it also
    // replaces a tint set on this sprite from outside.
    if (m_normal) m_normal->setColor(grey && shown == m_normal.get() ? Color3B(128, 128, 128) : Color3B::WHITE);
    if (m_title) m_title->setScale(zoom);
}

void Button::onPressStateChangedToNormal() { showOnly(m_normal, false, 1.f); }

void Button::onPressStateChangedToPressed() {
    const float zoom = m_pressedZoom ? m_zoomScale : 1.f;
    // Without a pressed picture the normal one stays up, so the zoom can be the sole feedback: at
    // 1.1 a 100 wide picture is drawn 110 wide.
    showOnly(m_pressed ? m_pressed.get() : m_normal.get(), false, zoom);
}

void Button::onPressStateChangedToDisabled() {
    if (m_disabled)
        showOnly(m_disabled, false, 1.f);
    else
        showOnly(m_normal, true, 1.f);
}

void Button::onSizeChanged() {
    updatePressState();
    if (m_title) {
        const Size& s = getContentSize();
        m_title->setPosition(s.width * 0.5f, s.height * 0.5f);
    }
}

// Builds the label from the stored text, font, size and colour. If creation fails the text is kept
// and m_title stays null.
void Button::rebuildTitle() {
    if (m_title) Node::removeChild(m_title, true);
    m_title = nullptr;
    if (m_titleText.empty()) return;
    Label* label = endsWith(m_titleFont, ".fnt") ? Label::createWithBMFont(m_titleFont, m_titleText)
                                                 : Label::createWithTTF(m_titleText, m_titleFont, m_titleSize);
    if (!label) return;
    m_title = label;
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setColor(m_titleColor);
    Node::addChild(label, 1);
    // Centres the new label, for instance at (100, 40) on a 200 by 80 button.
    onSizeChanged();
}

void Button::setTitleText(const std::string& text) {
    // Unchanged text is skipped only if its label exists or none is needed, so setting the same
    // text again retries a label that could not be made.
    if (text == m_titleText && (m_title || text.empty())) return;
    m_titleText = text;
    if (m_title)
        m_title->setString(text);
    else
        rebuildTitle();
}

void Button::setTitleFontName(const std::string& font) {
    m_titleFont = font;
    rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    m_titleSize = size;
    // The size is stored even for a bitmap font, and takes effect if a later rebuild makes a
    // TrueType label.
    if (m_title && !endsWith(m_titleFont, ".fnt")) m_title->setSystemFontSize(size);
}

void Button::setTitleColor(const Color3B& color) {
    m_titleColor = color;
    if (m_title) m_title->setColor(color);
}

Widget* Button::createCloneInstance() const { return Button::create(); }

void Button::copySpecialProperties(const Widget* model) {
    auto* b = dynamic_cast<const Button*>(model);
    if (!b) return;
    // Slicing and zoom settings go first because the loads below fit the pictures with them. The
    // title fields are assigned directly so that the label is built once, by rebuildTitle.
    m_scale9 = b->m_scale9;
    m_capInsets = b->m_capInsets;
    m_pressedZoom = b->m_pressedZoom;
    m_zoomScale = b->m_zoomScale;
    loadTextureNormal(b->m_normalFile, b->m_normalType);
    loadTexturePressed(b->m_pressedFile, b->m_pressedType);
    loadTextureDisabled(b->m_disabledFile, b->m_disabledType);
    m_titleFont = b->m_titleFont;
    m_titleSize = b->m_titleSize;
    m_titleColor = b->m_titleColor;
    m_titleText = b->m_titleText;
    rebuildTitle();
}

}  // namespace engine::ui
