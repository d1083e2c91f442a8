// One slot of the weapon ring: the slot frame, the weapon's icon and the
// bullet marks round it. The marks show the empty part of the magazine; while
// the weapon reloads they count the refill up and, when the reload time has
// passed, the slot calls its reload callback with (sid, full magazine).
#pragma once

#include <functional>
#include <map>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

class CandidateNode : public engine::Node {
public:
    using ReloadCallback = std::function<void(int sid, int bullets)>;

    // sid -1 is an empty slot (frame only). A weapon sid with no weapon row
    // is logged and shown as an empty slot.
    static CandidateNode* create(int sid);
    virtual bool init(int sid);

    // Takes the layout's marks (mark number -> sprite): each is hidden and
    // replaced by a radial progress sprite of its frame at the same place
    // on the screen, inside this node (the node must be placed first).
    void adoptMarks(const std::map<int, engine::Sprite*>& marks);

    // Mark k shows exactly when ceil(bullets / max * marks) < k.
    void updateBullet(int bullets);
    // A full magazine ends a reload; otherwise a reload starts unless one
    // runs: the marks count from 0 to max over the reload time.
    void reloadBullet(int bullets);
    // Cuts a running reload short without calling back.
    void stopReload();

    int getNodeSid() const { return m_nodeSid; }
    int getMaxBullet() const { return m_maxBullet; }
    void setMaxBullet(int bullets) { m_maxBullet = bullets; }
    float getRloadTime() const { return m_rloadTime; }
    void setRloadTime(float seconds) { m_rloadTime = seconds; }
    bool isReloading() const { return m_reloading; }
    float getRemainTime() const { return m_remainTime; }
    int getDistance() const { return m_distance; }
    void setDistance(int steps) { m_distance = steps; }
    void setReloadCallback(ReloadCallback callback) { m_reloadCallback = std::move(callback); }
    const std::map<int, engine::RefPtr<engine::ProgressTimer>>& getMarks() const { return m_marks; }
    // The marks shown now, for the screen and for tests.
    int getVisibleMarkCount() const;

private:
    void showMarks(double bullets);
    void reloadUpdate(float dt);

    int m_nodeSid = -1;
    int m_maxBullet = 0;
    float m_rloadTime = 0.f;
    bool m_reloading = false;
    float m_remainTime = 0.f;
    int m_distance = 0;
    ReloadCallback m_reloadCallback;
    std::map<int, engine::RefPtr<engine::ProgressTimer>> m_marks;
};
