// The base of every bullet: an entity of type Bullet with a bullet type and a
// weapon id, taken from the bullet pool and given back to it when it dies.
// It also holds the flight the families share: a picture, a per-frame step
// (move, turn to the speed, check the boundary) and the screen boundary of
// the bullet's side.
#pragma once

#include <string>

#include "battle/bullets/BulletInfo.h"
#include "battle/entity/Entity.h"

namespace engine {
class Sprite;
}

class BulletBase : public Entity {
public:
    // Removes all children and copies weapon id, bullet type, attack (as att
    // num), speed and acceleration.
    virtual bool init(const BulletInfo& info);
    virtual void bulletUpdate(float dt) = 0;
    virtual BulletInfo::BulletType getBulletType() const { return m_bulletType; }
    virtual void setBulletType(BulletInfo::BulletType type) { m_bulletType = type; }
    virtual int getWeaponID() const { return m_weaponID; }
    virtual void setWeaponID(int id) { m_weaponID = id; }

    // A bullet that watches its shooter dies with it.
    void onDead() override { toDestory(); }
    // Entity's end of life, then the pool's release list.
    void toDestory() override;
    // A player-side bullet (camps 1, 10) leaving the sides or the top clears
    // the combo and dies; a monster-side one dies leaving the sides or the
    // bottom.
    void checkBoundry() override;

    // The shooter kind the bullet was made for (1 role, 2 monster, 3 boss, 10 pet).
    int getCamp() const { return m_camp; }
    bool isPlayerSide() const { return m_camp == 1 || m_camp == 10; }
    const std::string& getFile() const { return m_file; }
    // Between toDestory and the next init.
    bool isDestroyed() const { return m_destroyed; }

    static constexpr float kFieldWidth = 720.f;
    static constexpr float kFieldHeight = 1280.f;

protected:
    BulletBase();

    // Visible, attack tests on, act rect := the picture's box around its
    // anchor (when a picture is given), bulletUpdate every frame.
    void startFlight(engine::Node* picture);
    // One step of the common flight: move, turn to the speed, boundary.
    void flyStep(float dt);
    // The picture's box around its anchor, in the bullet's space.
    static engine::Rect pictureBox(const engine::Node* picture);
    // A sprite of the file (a placeholder when it is missing), child at z 1.
    engine::Sprite* addPicture(const std::string& file);
    // A sprite looping the animation pack (once when once is set), showing
    // its first frame at once; null when the pack is missing. Not added.
    static engine::Sprite* animatedPicture(const std::string& pack, bool once = false);

private:
    BulletInfo::BulletType m_bulletType = BulletInfo::TypeNone;
    int m_weaponID = 0;
    int m_camp = 0;
    std::string m_file;
    bool m_destroyed = false;
};
