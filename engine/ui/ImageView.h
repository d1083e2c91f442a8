// A picture widget: an image file or a sprite frame, fitted to the widget's
// size when one is given, otherwise sized by the picture.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class ImageView : public Widget {
public:
    // Public for createAutoreleased and subclasses; use create().
    ImageView();
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& file, TextureResType type);

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getFileName() const { return m_file; }
    Sprite* getVirtualRenderer() const { return m_renderer.get(); }

    // Nine-slices the picture at the widget's size by the cap insets (see
    // Sprite) instead of stretching it whole.
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }

protected:
    ~ImageView() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    RefPtr<Sprite> m_renderer;
    std::string m_file;
    TextureResType m_type = TextureResType::LOCAL;
    bool m_scale9 = false;
    Rect m_capInsets;
};

}  // namespace engine::ui
