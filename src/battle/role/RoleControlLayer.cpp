/*
 * Turns one-finger touches into aiming and firing for a role, and draws a pulsing marker under the
 * finger. Entering the scene registers a single touch listener; its callbacks move the marker and
 * pass the touch point to the role, whose shot flag is raised on touch and lowered on release,
 * cancel or exit. The role is fetched through getRole for each use, so touches after its death
 * still move the marker but reach no role.
 */
#include "battle/role/RoleControlLayer.h"

#include "battle/role/FightRole.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

using namespace engine;

RoleControlLayer* RoleControlLayer::create() { return createAutoreleased<RoleControlLayer>(); }

RoleControlLayer* RoleControlLayer::create(FightRole* role) {
    RoleControlLayer* layer = create();
    if (layer) layer->setRole(role);
    return layer;
}

bool RoleControlLayer::init() {
    if (!Layer::init()) return false;
    m_aim = Sprite::create(kAimImage);
    if (m_aim) {
        m_aim->setVisible(false);
        addChild(m_aim.get(), 2);
    }
    return true;
}

void RoleControlLayer::setRole(FightRole* role) {
    m_role = role;
    // The raw pointer is only handed out while this handle lives. A null role leaves an empty
    // handle, which counts as expired, so getRole returns null for it too.
    m_roleLife = role ? role->getLifeHandle() : std::weak_ptr<const void>();
}

FightRole* RoleControlLayer::getRole() const { return m_roleLife.expired() ? nullptr : m_role; }

void RoleControlLayer::onEnter() {
    Layer::onEnter();
    if (!m_listener) {
        m_listener = EventListenerTouchOneByOne::create();
        m_listener->setSwallowTouches(true);
        m_listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
        m_listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
        m_listener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
        m_listener->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    }
    if (!m_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    if (m_aim) {
        // Clearing old actions first keeps a second entry from stacking another pulse on the
        // marker.
        m_aim->stopAllActions();
        m_aim->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.2f, 0.95f))));
    }
}

void RoleControlLayer::onExit() {
    if (m_listener && m_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
    if (m_aim) {
        m_aim->removeFromParent();
        m_aim = nullptr;
    }
    // a finger still down must not keep the trigger held
    if (FightRole* role = getRole()) role->setShotAble(false);
    Layer::onExit();
}

bool RoleControlLayer::onTouchBegan(Touch* touch) {
    if (!touch) return false;
    const Vec2 p = touch->getLocation();
    if (m_aim) {
        m_aim->setPosition(convertToNodeSpace(p));
        m_aim->setVisible(true);
    }
    if (FightRole* role = getRole()) {
        role->setShotAble(true);
        role->setHasShot(true);
        // The role receives the touch location itself, while the marker needs it converted to this
        // layer's space. Lifting the finger lowers only setShotAble; setHasShot stays as set here.
        role->setShotDir(p);
    }
    return true;
}

void RoleControlLayer::onTouchMoved(Touch* touch) {
    if (!touch) return;
    const Vec2 p = touch->getLocation();
    if (m_aim) m_aim->setPosition(convertToNodeSpace(p));
    if (FightRole* role = getRole()) role->setShotDir(p);
}

void RoleControlLayer::onTouchEnded(Touch*) {
    if (m_aim) m_aim->setVisible(false);
    if (FightRole* role = getRole()) role->setShotAble(false);
}

void RoleControlLayer::onTouchCancelled(Touch* touch) { onTouchEnded(touch); }
