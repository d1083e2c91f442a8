/*
 * Runs a beam that lives by being re-aimed and shortens to what it hits. A per-frame
 * bulletUpdate() counts two timers down: the life, renewed by setDirection(), and the hold,
 * renewed by attacking(). A hit goes through attack(), which lets the target defend before
 * attacking() sets the end distance. The beam's vertical scale is shared state: setBeamLength()
 * changes it and updateActRect() turns it into the hit box, so picture and hit test keep one
 * length.
 */
#include "battle/bullets/BulletLaser.h"

#include <cmath>

#include "app/AnimatePacker3.h"
#include "battle/bullets/BulletSound.h"
#include "battle/effects/Toast.h"
#include "battle/entity/CollisionDetector.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "services/GamePacks.h"

using namespace engine;


bool BulletLaser::init(const BulletInfo& info) {
    if (!BulletBase::init(info)) return false;
    m_direction = Vec2(0, 1);
    m_life = 0;
    m_holdTime = 0;
    m_hitFlag = false;
    m_hasEnd = false;
    m_endDistance = 0;
    m_soundKey = -1;

    m_beam = animatedPicture(info.file);
    // A missing animation gives a bare sprite of 40 by 1400, and a picture without height takes
    // that size too, so setBeamLength() has a height to divide by.
    if (!m_beam || m_beam->getContentSize().height <= 0) {
        if (!m_beam) log("BulletLaser: no beam animation \"%s\"; drawing a plain beam", info.file.c_str());
        if (!m_beam) m_beam = Sprite::create();
        m_beam->setContentSize(Size(kFallbackWidth, kFallbackLength));
    }
    // Scaling works from the anchor, so a shortened beam still starts at the bullet's own
    // position.
    m_beam->setAnchorPoint(Vec2(0.5f, 0.f));
    addChild(m_beam, 1);
    m_beamHeight = m_beam->getContentSize().height;

    m_glow = animatedPicture(GamePacks::kLaserGlow);
    if (m_glow) addChild(m_glow, 2);

    m_spark = Sprite::create();
    m_spark->setName("laserEff");
    m_spark->setVisible(false);
    addChild(m_spark, 30);
    return true;
}

void BulletLaser::start() {
    setVisible(true);
    m_beam->setVisible(true);
    setisActiveCol(true);
    m_life = kLife;
    m_soundKey = bulletsound::playLoop(kLoopSound);
    setDirection(m_direction);
    schedule([this](float dt) { bulletUpdate(dt); }, 0.f, "bulletUpdate");
}

void BulletLaser::setDirection(const Vec2& d) {
    // A zero vector has no angle: it keeps the last direction but still renews the life.
    if (d.x != 0 || d.y != 0) m_direction = d;
    m_life = kLife;
    const float angle = speedToAngle(m_direction);
    setRotation(angle);
    setActAngle(angle);
    updateActRect();
}

void BulletLaser::updateActRect() {
    // the whole beam hits: it is anchored at its bottom middle, so its box
    // runs from -width/2 over the full width (a box of half the width would
    // miss every monster on the beam's right half)
    const Size s = m_beam->getContentSize();
    setActRect(Rect(-s.width / 2, 0, s.width, s.height * m_beam->getScaleY()));
}

void BulletLaser::setBeamLength(float length) {
    // The content size stays unscaled: for a picture 1400 high, a length of 350 gives a scale of
    // 0.25 and a hit box 350 high.
    m_beam->setScaleY(m_beamHeight > 0 ? length / m_beamHeight : 1.f);
    updateActRect();
}

void BulletLaser::bulletUpdate(float dt) {
    m_life -= dt;
    if (m_life <= 0) {
        toDestory();
        return;
    }
    if (m_hitFlag) {
        m_holdTime -= dt;
        if (m_holdTime <= 0) {
            m_hitFlag = false;
            // With the end forgotten, the next hit sets a new one at whatever distance.
            m_hasEnd = false;
            m_spark->setVisible(false);
            setBeamLength(m_beamHeight);
            Toast::clearCombo();
        }
    }
}

bool BulletLaser::attack(Entity* target) {
    if (!target || !getisActiveCol() || !target->getisActiveCol()) return false;
    const Rect act = getActRect();
    const Rect def = target->getDefRect();
    if (act.size.width == 0 || act.size.height == 0 || def.size.width == 0 || def.size.height == 0) return false;
    const Rect a(target->getWorldPosition() + def.origin, def.size);
    const Rect b(getWorldPosition() + act.origin, act.size);
    const float defAngle = target->getDefAngle(), actAngle = getActAngle();
    const CollisionDetector::Corners pts = CollisionDetector::AxistConvert2(a, defAngle, b, actAngle);
    if (!CollisionDetector::coreDetection(pts.data(), 4, defAngle, pts.data() + 5, 4, actAngle)) return false;
    // The callbacks may drop the last outside reference, so both objects are held until they
    // return.
    RefPtr<Entity> keepThis(this), keepTarget(target);
    target->defense(this);
    attacking(target);
    return true;
}

void BulletLaser::attacking(Entity* target) {
    if (!target) return;
    const Vec2 d = target->getWorldPosition() - getWorldPosition();
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // With the end at 500, a target at 300 pulls it in to 300; one at 400 after that leaves the
    // end alone but still renews the hold.
    if (!m_hasEnd || distance < m_endDistance) {
        m_hasEnd = true;
        m_endDistance = distance;
        setBeamLength(distance);
        // the spark sits at the end of the beam, in the beam's turned frame
        m_spark->setPosition(Vec2(0, distance));
        m_spark->setVisible(true);
        m_spark->stopAllActions();
        if (Animate* once = AnimatePacker3::getInstance()->getAnimate(GamePacks::kLaserHit))
            m_spark->runAction(once);
    }
    m_hitFlag = true;
    m_holdTime = kHoldTime;
}

void BulletLaser::toDestory() {
    // Zero is a key playLoop() can return, so -1 marks no loop; the reset keeps a second call from
    // stopping the sound again.
    if (m_soundKey >= 0) {
        bulletsound::stopLoop(kLoopSound, m_soundKey);
        m_soundKey = -1;
    }
    BulletBase::toDestory();
}

BulletBase* PlayerBulletLaser::create(const BulletInfo& info) { return createAutoreleased<PlayerBulletLaser>(info); }

BulletBase* MonsterBulletLaser::create(const BulletInfo& info) { return createAutoreleased<MonsterBulletLaser>(info); }
