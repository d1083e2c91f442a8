// One planet of the star selector: the turning star picture with its glow,
// a satellite that circles it (in front along the lower arc, behind along the
// upper one) and the lock of a star not reached yet. Ids above 6 are stars to
// come, drawn as a turning placeholder.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class ImageView;
}

class StarItem : public engine::ui::Layout {
public:
    static StarItem* create(int sid);
    bool init(int sid);

    void setState(float scale, int opacity, const engine::Vec2& position);
    void updateState();
    void setItemOpacity(float opacity);
    void setLockLayerVisible(bool locked);
    void runStatelliteAction();
    void addEffect();

    int getItemSid() const { return m_sid; }
    engine::ui::ImageView* getStarImage() const { return m_starImage; }
    bool isLockShown() const;
    float getStateScale() const { return m_stateScale; }
    float getStateOpacity() const { return m_stateOpacity; }
    const engine::Vec2& getStatePosition() const { return m_statePosition; }

    // A picture name of the star table, with ".png" added when it has no
    // extension.
    static std::string pictureOf(const std::string& name);

private:
    int m_sid = 0;
    engine::ui::ImageView* m_starImage = nullptr;
    engine::Sprite* m_background = nullptr;
    engine::ui::ImageView* m_satellite = nullptr;
    engine::ui::ImageView* m_lock = nullptr;
    std::vector<engine::Node*> m_effects;
    engine::Size m_size;
    float m_stateScale = 1.f;
    float m_stateOpacity = 255.f;
    engine::Vec2 m_statePosition;
};
