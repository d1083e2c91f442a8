// A button of up to three pictures: normal, pressed and disabled. A disabled
// (or not bright) button shows its disabled picture, or its normal one
// greyed when it has none, and a disabled one ignores touches. With the
// pressed action on, the pictures grow a little while the button is held.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Label;
class Sprite;
}

namespace engine::ui {

class Button : public Widget {
public:
    // Public for createAutoreleased and subclasses; use create().
    Button();
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              TextureResType type);

    // Empty names leave that state without a picture.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return m_normalFile; }
    const std::string& getPressedFile() const { return m_pressedFile; }
    const std::string& getDisabledFile() const { return m_disabledFile; }

    Sprite* getRendererNormal() const { return m_normal.get(); }
    Sprite* getRendererClicked() const { return m_pressed.get(); }
    Sprite* getRendererDisabled() const { return m_disabled.get(); }
    // The picture shown now (null before any picture is loaded).
    Sprite* getShownRenderer() const;

    // Nine-slices the pictures at the button's size by the cap insets (see
    // Sprite) instead of stretching them whole.
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }

    void setPressedActionEnabled(bool on) { m_pressedZoom = on; updatePressState(); }
    bool isPressedActionEnabled() const { return m_pressedZoom; }
    // Picture scale while pressed with the pressed action on (default 1.1).
    void setZoomScale(float scale) { m_zoomScale = scale; updatePressState(); }
    float getZoomScale() const { return m_zoomScale; }

    // The title: a TrueType label, or a bitmap-font one when the font file
    // ends in ".fnt"; centred on the button.
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return m_titleText; }
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const { return m_titleFont; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_titleSize; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return m_titleColor; }
    Label* getTitleRenderer() const { return m_title.get(); }

protected:
    ~Button() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void loadPicture(RefPtr<Sprite>& slot, std::string& fileSlot, const std::string& file, TextureResType type,
                     int z);
    void fitPicture(Sprite* sprite, float zoom);
    void showOnly(Sprite* shown, bool grey, float zoom);
    void rebuildTitle();

    RefPtr<Sprite> m_normal, m_pressed, m_disabled;
    std::string m_normalFile, m_pressedFile, m_disabledFile;
    TextureResType m_normalType = TextureResType::LOCAL, m_pressedType = TextureResType::LOCAL,
                   m_disabledType = TextureResType::LOCAL;
    bool m_scale9 = false;
    Rect m_capInsets;
    bool m_pressedZoom = false;
    float m_zoomScale = 1.1f;

    RefPtr<Label> m_title;
    std::string m_titleText, m_titleFont;
    float m_titleSize = 24;
    Color3B m_titleColor;
};

}  // namespace engine::ui
