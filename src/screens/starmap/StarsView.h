// The star selector on the hub: a carousel of seven places. A drag turns it,
// a pinch zooms it (0.8 to 1.2), a release snaps it to the nearest star, and
// a clean tap on the centred star enters it when it is unlocked (a locked
// star wobbles instead, and a word says which star to win first).
#pragma once

#include <map>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class Touch;
}
class StarItem;

struct StarPlace {
    float scale;
    float opacity;
    float x;
    float y;
};

// The seven places: 0 the centre, 1 the next star, 6 the previous one.
extern const float starScale[7];
extern const float starOpacity[7];
extern const engine::Vec2 starPos[7];

class StarsView : public engine::Layer {
public:
    static StarsView* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void initAllItem();
    void updateAllItemPos();
    void updateAllItemPosByAction();
    void changeCurId(float low, float high);
    engine::Rect getCurrentItemRect() const;

    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);

    float getOffset() const { return m_offset; }
    void setOffset(float offset) { m_offset = offset; }
    int getCurrent() const { return m_current; }
    int getCount() const { return m_count; }
    double getZoom() const { return m_zoom; }
    bool isAcceptingEnds() const { return m_acceptEnds; }
    StarItem* getItem(int index) const;

    // The word a tap on a star still shut leaves over the hub: the star
    // before it is to be won first. Node name "star_locked_notice".
    static constexpr const char* kLockedNotice = "star_locked_notice";
    void showLockedNotice(int star);

private:
    // The place of item i for the current star.
    int placeOf(int index) const;
    int maxStar() const;

    float m_offset = 0.f;
    int m_current = 0;
    int m_count = 0;
    std::map<int, StarItem*> m_items;
    StarPlace m_places[7]{};
    double m_distance = 0.0;
    double m_zoom = 1.0;
    bool m_pinched = false;
    bool m_began = false;
    bool m_acceptEnds = true;
};
