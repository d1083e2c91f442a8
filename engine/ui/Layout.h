// A panel: a widget that holds other widgets, with an optional background
// colour or image, an optional clipping rectangle for its children (drawing
// and touches), and a simple automatic arrangement of its children.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Layout : public Widget {
public:
    // Public for createAutoreleased and subclasses; use create().
    Layout();
    enum class Type {
        ABSOLUTE,    // children stay where they are put
        VERTICAL,    // children stacked from the top down, left aligned
        HORIZONTAL,  // children in a row from the left, top aligned
    };
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { m_colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return m_colorType; }
    // Setting a colour also turns the solid background on.
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return m_backgroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { m_backgroundOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return m_backgroundOpacity; }

    // Stretched over the whole panel; "" removes it.
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    // Nine-slices the background image by the cap insets (see Sprite).
    void setBackGroundImageScale9Enabled(bool on);
    bool isBackGroundImageScale9Enabled() const { return m_backgroundScale9; }
    void setBackGroundImageCapInsets(const Rect& insets);
    const Rect& getBackGroundImageCapInsets() const { return m_backgroundInsets; }
    const std::string& getBackGroundImageFile() const { return m_backgroundFile; }
    Sprite* getBackGroundImageRenderer() const { return m_backgroundImage.get(); }

    // Children are drawn, and touched, only inside the panel's rectangle.
    virtual void setClippingEnabled(bool on) { m_clipping = on; }
    bool isClippingEnabled() const { return m_clipping; }
    // The panel's rectangle in world space (axis aligned).
    Rect getClippingRect() const;
    // With clipping on, children show only on the clipping rectangle.
    bool clipContainsPoint(const Vec2& worldPoint) const override;

    void setLayoutType(Type type);
    Type getLayoutType() const { return m_layoutType; }
    // Re-arranges the children by the layout type (no-op for ABSOLUTE).
    virtual void doLayout();

    void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ~Layout() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

    BackGroundColorType m_colorType = BackGroundColorType::NONE;
    Color3B m_backgroundColor{255, 255, 255};
    uint8_t m_backgroundOpacity = 255;
    std::string m_backgroundFile;
    TextureResType m_backgroundType = TextureResType::LOCAL;
    RefPtr<Sprite> m_backgroundImage;
    bool m_backgroundScale9 = false;
    Rect m_backgroundInsets;
    bool m_clipping = false;
    Type m_layoutType = Type::ABSOLUTE;
};

// Shared by the picture widgets: a sprite from a file or a frame name ("#"
// prefix or PLIST type). Never null: a missing picture is the sprite's
// placeholder.
Sprite* createPictureSprite(const std::string& name, TextureResType type);
// Puts a new picture into an existing sprite the same way.
void setPictureSprite(Sprite* sprite, const std::string& name, TextureResType type);
// Centres a picture sprite (anchor in the middle) on a box of the given size
// and fits it: stretched whole, or nine-sliced by the cap insets; `zoom`
// scales it about the centre on top (a pressed button).
void fitPictureSprite(Sprite* sprite, const Size& box, bool scale9, const Rect& capInsets, float zoom = 1.f);

}  // namespace engine::ui
