/*
 * Three text widgets that each show their string through one label child. The subclasses build a
 * label from their own font source and pass it to setLabel, which replaces the old one and takes
 * the widget's size from it; onSizeChanged then centres the label in the widget. The string and
 * font settings are kept in the widget as well, so a label can be built again from them, and
 * cloning copies these fields and makes a new label instead of sharing the model's.
 */
#include "engine/ui/Text.h"

#include "engine/base/Log.h"

namespace engine::ui {

// --- shared ------------------------------------------------------------------

bool TextWidgetBase::init() {
    if (!Widget::init()) return false;
    m_ignoreSize = true;
    return true;
}

// The text is stored even without a label, so that one made later can start with it.
void TextWidgetBase::setString(const std::string& text) {
    m_text = text;
    if (m_label) {
        m_label->setString(text);
        labelChanged();
    }
}

// Without a label this counts bytes, not characters: "é" in UTF-8 gives 2.
size_t TextWidgetBase::getStringLength() const { return m_label ? m_label->getStringLength() : m_text.size(); }

// Takes the old label out first, so at most one is attached. Null leaves the widget without a
// label and with the size it had. Order -1 draws the label behind children added at 0 or above.
void TextWidgetBase::setLabel(Label* label) {
    if (m_label) Node::removeChild(m_label, true);
    m_label = label;
    if (!label) return;
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    Node::addChild(label, -1);
    labelChanged();
}

void TextWidgetBase::labelChanged() {
    if (m_label) setContentSizeFromRenderer(m_label->getContentSize());
}

void TextWidgetBase::onSizeChanged() {
    if (!m_label) return;
    const Size& s = getContentSize();
    // The label's anchor is its middle, so half the widget's size centres it: 100 x 40 puts it at
    // (50, 20).
    m_label->setPosition(s.width * 0.5f, s.height * 0.5f);
}

// --- Text --------------------------------------------------------------------

Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    return createAutoreleased<Text>(text, fontFile, fontSize);
}

bool Text::init() {
    if (!TextWidgetBase::init()) return false;
    rebuild();
    return true;
}

bool Text::init(const std::string& text, const std::string& fontFile, float fontSize) {
    if (!TextWidgetBase::init()) return false;
    m_text = text;
    m_font = fontFile;
    m_fontSize = fontSize;
    rebuild();
    return true;
}

void Text::rebuild() {
    Label* label = Label::createWithTTF(m_text, m_font, m_fontSize, m_area, m_hAlign, m_vAlign);
    if (!label) {
        // m_font keeps the name that failed, so a later rebuild or a clone tries it again.
        log("Text: cannot make a label of font \"%s\"; using the fallback font", m_font.c_str());
        label = Label::createWithSystemFont(m_text, "", m_fontSize);
    }
    // A new label knows nothing of the colour set earlier, so each rebuild applies it again. Both
    // attempts may have failed, hence the check.
    if (label) label->setTextColor(m_textColor);
    setLabel(label);
}

void Text::setFontName(const std::string& font) {
    m_font = font;
    rebuild();
}

void Text::setFontSize(float size) {
    m_fontSize = size;
    if (m_label) {
        m_label->setSystemFontSize(size);
        labelChanged();
    }
}

void Text::setTextColor(const Color4B& color) {
    m_textColor = color;
    if (m_label) m_label->setTextColor(color);
}

void Text::setTextHorizontalAlignment(TextHAlignment h) {
    m_hAlign = h;
    // The label takes both alignments in one call, so the stored vertical one goes along
    // unchanged.
    if (m_label) m_label->setAlignment(m_hAlign, m_vAlign);
}

void Text::setTextVerticalAlignment(TextVAlignment v) {
    m_vAlign = v;
    if (m_label) m_label->setAlignment(m_hAlign, m_vAlign);
}

void Text::setTextAreaSize(const Size& size) {
    m_area = size;
    if (m_label) {
        m_label->setDimensions(size.width, size.height);
        // New dimensions can change the label's size, which the widget has to follow.
        labelChanged();
    }
}

Widget* Text::createCloneInstance() const { return Text::create(); }

void Text::copySpecialProperties(const Widget* model) {
    auto* t = dynamic_cast<const Text*>(model);
    if (!t) return;
    // The fields are set directly, not through the setters, so that the single rebuild at the end
    // covers them all.
    m_text = t->m_text;
    m_font = t->m_font;
    m_fontSize = t->m_fontSize;
    m_textColor = t->m_textColor;
    m_hAlign = t->m_hAlign;
    m_vAlign = t->m_vAlign;
    m_area = t->m_area;
    rebuild();
}

// --- TextBMFont --------------------------------------------------------------

TextBMFont* TextBMFont::create() { return createAutoreleased<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    return createAutoreleased<TextBMFont>(text, fntFile);
}

bool TextBMFont::init() { return TextWidgetBase::init(); }

bool TextBMFont::init(const std::string& text, const std::string& fntFile) {
    if (!TextWidgetBase::init()) return false;
    m_text = text;
    // m_text must be set by now, since the label is created with it.
    setFntFile(fntFile);
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    m_fnt = fntFile;
    if (fntFile.empty()) return;
    Label* label = Label::createWithBMFont(fntFile, m_text);
    if (!label) log("TextBMFont: cannot load font %s", fntFile.c_str());
    // After a failed load this passes null: the label of the previous font goes, while m_text
    // stays for the next font.
    setLabel(label);
}

Widget* TextBMFont::createCloneInstance() const { return TextBMFont::create(); }

void TextBMFont::copySpecialProperties(const Widget* model) {
    auto* t = dynamic_cast<const TextBMFont*>(model);
    if (!t) return;
    m_text = t->m_text;
    setFntFile(t->m_fnt);
}

// --- TextAtlas ---------------------------------------------------------------

TextAtlas* TextAtlas::create() { return createAutoreleased<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    return createAutoreleased<TextAtlas>(text, charMapFile, itemWidth, itemHeight, startCharMap);
}

bool TextAtlas::init() { return TextWidgetBase::init(); }

bool TextAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap) {
    if (!TextWidgetBase::init()) return false;
    setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    m_text = text;
    m_charMap = charMapFile;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    // Just the first byte counts, and '0' stands in when there is none. The cast keeps bytes above
    // 127 positive: 200 stays 200 where a signed char would give -56.
    m_startChar = startCharMap.empty() ? '0' : static_cast<unsigned char>(startCharMap[0]);
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("TextAtlas: bad glyph size %d x %d for %s", itemWidth, itemHeight, charMapFile.c_str());
        // The values are stored all the same, but no label is made from a glyph size of zero or
        // less.
        setLabel(nullptr);
        return;
    }
    Label* label = Label::createWithCharMap(charMapFile, itemWidth, itemHeight, m_startChar);
    if (!label) log("TextAtlas: cannot load char map %s", charMapFile.c_str());
    // The char map label is created without text; it gets it before setLabel, which measures it
    // for the widget's size.
    if (label) label->setString(text);
    setLabel(label);
}

Widget* TextAtlas::createCloneInstance() const { return TextAtlas::create(); }

void TextAtlas::copySpecialProperties(const Widget* model) {
    auto* t = dynamic_cast<const TextAtlas*>(model);
    if (!t) return;
    // The start character is packed into a one-character string, from which setProperty reads the
    // same byte back.
    setProperty(t->m_text, t->m_charMap, t->m_itemWidth, t->m_itemHeight, std::string(1, char(t->m_startChar)));
}

}  // namespace engine::ui
