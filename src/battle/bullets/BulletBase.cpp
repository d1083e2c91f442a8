/*
 * Carries the life cycle and shared flight of pooled bullets. init wipes what an earlier use left
 * behind, startFlight arms the bullet and schedules the subclass's bulletUpdate, and flyStep
 * moves, turns and bounds it. toDestory hands it back to the pool, with m_destroyed guarding that
 * step until the next init.
 */
#include "battle/bullets/BulletBase.h"

#include "battle/effects/Toast.h"
#include "battle/entity/BulletPool.h"
#include "app/AnimatePacker3.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"

using namespace engine;

BulletBase::BulletBase() { setMyType(ObjType::Bullet); }

bool BulletBase::init(const BulletInfo& info) {
    if (!Entity::init()) return false;
    // A reused bullet would otherwise keep its old picture under the new one.
    removeAllChildren();
    setWeaponID(info.weaponID);
    setBulletType(info.bulletType);
    setAttNum(info.attack);
    setSpeed(info.speed);
    setAccelerate(info.accelerate);
    m_camp = info.camp;
    m_file = info.file;
    m_destroyed = false;
    // a bullet handed out again starts from rest, upright and unturned
    setCurrentAccSpeed(Vec2());
    setCurrentSpeed(Vec2());
    setRotation(0);
    setScale(1);
    setOpacity(255);
    setActAngle(0);
    setDefAngle(0);
    setActRect(Rect());
    setDefRect(Rect());
    setisActiveCol(false);
    setName("");
    return true;
}

void BulletBase::toDestory() {
    // a second end in the same frame (a hit, then the shooter's death) must
    // not put the bullet into the release list twice
    if (m_destroyed) return;
    // Set before the base call, so a nested call during the teardown returns at once.
    m_destroyed = true;
    Entity::toDestory();
    BulletPool::getInstance()->releaseObject(this);
}

void BulletBase::checkBoundry() {
    const Vec2 p = getPosition();
    // The edges themselves count as inside: x = 0 and x = 720 survive, x = 721 does not. A
    // player-side bullet below y = 0 is not removed here, nor is a monster-side one above the top.
    const bool outSides = p.x < 0 || p.x > kFieldWidth;
    if (isPlayerSide()) {
        if (outSides || p.y > kFieldHeight) {
            Toast::clearCombo();
            toDestory();
        }
    } else if (outSides || p.y < 0) {
        toDestory();
    }
}

Rect BulletBase::pictureBox(const Node* picture) {
    if (!picture) return Rect();
    const Size size = picture->getContentSize();
    const Vec2 anchor = picture->getAnchorPoint();
    // A 40 x 60 picture anchored at (0.5, 0.5) gives Rect(-20, -30, 40, 60). The node's scale is
    // not counted.
    return Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
}

Sprite* BulletBase::addPicture(const std::string& file) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) sprite = Sprite::create();
    addChild(sprite, 1);
    return sprite;
}

void BulletBase::startFlight(Node* picture) {
    setVisible(true);
    if (picture) {
        picture->setVisible(true);
        setActRect(pictureBox(picture));
    }
    setisActiveCol(true);
    schedule([this](float dt) { bulletUpdate(dt); }, 0.f, "bulletUpdate");
}

void BulletBase::flyStep(float dt) {
    updatePos(dt);
    const float angle = speedToAngle(getCurrentSpeed());
    setRotation(angle);
    setActAngle(angle);
    setDefAngle(angle);
    // Last, because it may destroy the bullet; a caller that goes on working after flyStep has to
    // test isDestroyed first.
    checkBoundry();
}

Sprite* BulletBase::animatedPicture(const std::string& pack, bool once) {
    Animate* animate = AnimatePacker3::getInstance()->getAnimate(pack.c_str());
    if (!animate) return nullptr;
    Animation* animation = animate->getAnimation();
    // The first frame is shown from the start; an animation without a usable one begins with an
    // empty sprite.
    Sprite* sprite = (animation && !animation->getFrames().empty() && animation->getFrames().front().spriteFrame)
                         ? Sprite::createWithSpriteFrame(animation->getFrames().front().spriteFrame.get())
                         : Sprite::create();
    if (once)
        sprite->runAction(animate);
    else
        sprite->runAction(RepeatForever::create(animate));
    return sprite;
}
