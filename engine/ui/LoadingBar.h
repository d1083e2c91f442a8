// A progress bar: its picture cropped to the percent, growing from the left
// or from the right.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class LoadingBar : public Widget {
public:
    // Public for createAutoreleased and subclasses; use create().
    LoadingBar();
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0.f);
    static LoadingBar* create(const std::string& file, TextureResType type, float percent = 0.f);
    bool init() override;
    bool init(const std::string& file, TextureResType type, float percent);

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getFileName() const { return m_file; }
    Sprite* getVirtualRenderer() const { return m_renderer.get(); }

    // Clamped to 0-100; not-a-number counts as 0.
    void setPercent(float percent);
    float getPercent() const { return m_percent; }

    // LEFT: the bar fills from the left edge.
    void setDirection(Direction direction);
    Direction getDirection() const { return m_direction; }

    // Nine-sliced, the bar's picture is drawn at the filled length with its
    // caps kept (no crop): the end of the bar keeps its rounded cap.
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }

protected:
    ~LoadingBar() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void updateCrop();

    RefPtr<Sprite> m_renderer;
    std::string m_file;
    TextureResType m_type = TextureResType::LOCAL;
    Rect m_fullRect;  // the whole picture, texture pixels
    Size m_fullSize;  // its content size in points
    float m_percent = 100.f;
    Direction m_direction = Direction::LEFT;
    bool m_scale9 = false;
    Rect m_capInsets;
};

}  // namespace engine::ui
