// Normal bullets: a picture that flies straight. The role's and the pet's
// (camps 1, 10) spark on what they hit; a monster's (camps 2, 3) spins, runs
// on the enemy clock and can be shot down.
#pragma once

#include "battle/bullets/BulletBase.h"
#include "engine/base/Ref.h"

namespace engine {
class Sprite;
}

class BulletNormal : public BulletBase {
public:
    bool init(const BulletInfo& info) override;
    void start() override;
    void bulletUpdate(float dt) override;
    engine::Sprite* getPicture() const { return m_picture.get(); }

protected:
    engine::RefPtr<engine::Sprite> m_picture;
};

class RoleBulletNormal : public BulletNormal {
public:
    static BulletBase* create(const BulletInfo& info);
    // Monster, boss, shield and bubble: spark 0; a bullet: spark 1; both end
    // the bullet. Other kinds are passed through.
    void attacking(Entity* target) override;
    void defense(Entity*) override {}
};

class MonsterBulletNormal : public BulletNormal {
public:
    static BulletBase* create(const BulletInfo& info);
    bool init(const BulletInfo& info) override;
    void start() override;
    void bulletUpdate(float dt) override;
    // Ends on whatever it hits.
    void attacking(Entity* target) override;
    // A player bullet or an area effect shoots it down. At the tutorial's
    // steps a bullet in flight stops, and one shot down waits, for a guide.
    void defense(Entity* attacker) override;

    float getFlightTime() const { return m_flightTime; }
    bool getGuideState() const { return m_guideState; }

private:
    // The tutorial stops the battle at this bullet (true when it did).
    bool stopForGuide();
    // The tutorial's step is over: the battle plays on.
    void guideEndFun();

    bool m_guideState = false;
    float m_flightTime = 0;
};
