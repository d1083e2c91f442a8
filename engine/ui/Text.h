// The text widgets, each showing an engine::Label sized to its text:
//  - Text: a TrueType font file (or the fallback font) at a size;
//  - TextBMFont: a bitmap font (.fnt);
//  - TextAtlas: a character-map strip of fixed-size glyphs (digits).
// The label sits at the widget's centre; the widget's content size follows
// the text unless a size was set explicitly.
#pragma once

#include <string>

#include "engine/text/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// What the three text widgets share: the label and the sizing.
class TextWidgetBase : public Widget {
public:
    const std::string& getString() const { return m_text; }
    virtual void setString(const std::string& text);
    // The label that draws the text (null until a font is known).
    Label* getVirtualRenderer() const { return m_label.get(); }
    size_t getStringLength() const;

protected:
    bool init() override;
    void setLabel(Label* label);
    void labelChanged();
    void onSizeChanged() override;

    RefPtr<Label> m_label;
    std::string m_text;
};

class Text : public TextWidgetBase {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontFile, float fontSize);

    // "" or a name without a file uses the fallback font.
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return m_font; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }
    void setTextHorizontalAlignment(TextHAlignment h);
    TextHAlignment getTextHorizontalAlignment() const { return m_hAlign; }
    void setTextVerticalAlignment(TextVAlignment v);
    TextVAlignment getTextVerticalAlignment() const { return m_vAlign; }
    // A fixed text box (0 x 0: fit the text).
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return m_area; }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void rebuild();
    std::string m_font;
    float m_fontSize = 20;
    Color4B m_textColor = Color4B::WHITE;
    TextHAlignment m_hAlign = TextHAlignment::Left;
    TextVAlignment m_vAlign = TextVAlignment::Top;
    Size m_area;
};

class TextBMFont : public TextWidgetBase {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;
    bool init(const std::string& text, const std::string& fntFile);

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fnt; }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    std::string m_fnt;
};

class TextAtlas : public TextWidgetBase {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    bool init() override;
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
              const std::string& startCharMap);

    // startCharMap: its first character is the strip's first glyph.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    const std::string& getCharMapFile() const { return m_charMap; }
    int getItemWidth() const { return m_itemWidth; }
    int getItemHeight() const { return m_itemHeight; }
    int getStartChar() const { return m_startChar; }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    std::string m_charMap;
    int m_itemWidth = 0, m_itemHeight = 0, m_startChar = '0';
};

}  // namespace engine::ui
