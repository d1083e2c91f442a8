/*
 * Builds one carousel entry, a pedestal with the weapon's picture over it, and drives that picture
 * through two exclusive movements. runItemAction is the hub: setItemArmatrue starts it idle, the
 * weapon screen starts the show, and a tagged timer on the item falls back to idle. The movement
 * runs on the picture and the timer on the item, so the two are stopped separately by their tags.
 */
#include "screens/weapons/WeaponItem.h"

#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/render/Sprite.h"

using namespace engine;

WeaponItem* WeaponItem::create(int id) { return createAutoreleased<WeaponItem>(id); }

bool WeaponItem::init(int id) {
    if (!Node::init()) return false;
    m_id = id;
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    // the pedestal the weapon floats over
    if (Sprite* pedestal = Sprite::create("res/WeaponLayer/pedestal.png")) {
        pedestal->setAnchorPoint(Vec2(0.5f, 0.5f));
        pedestal->setPosition(Vec2(win.width / 2, win.height / 2 - 110));
        pedestal->setOpacity(180);
        pedestal->setName("pedestal");
        addChild(pedestal, -1);
    }
    return true;
}

void WeaponItem::setItemArmatrue(Node* armature) {
    if (!armature) return;
    if (m_armature) m_armature->removeFromParent();
    m_armature = armature;
    armature->setAnchorPoint(Vec2(0.5f, 0.5f));
    armature->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(armature);
    runItemAction(true);
}

void WeaponItem::runItemAction(bool idle) {
    // A pending return to idle is cancelled first; left running, it would cut a newly started show
    // short.
    stopActionByTag(kShowTag);
    m_showing = !idle;
    if (!m_armature) return;
    m_armature->stopActionByTag(kMoveTag);
    // MoveBy is relative, so a movement stopped halfway would leave its offset behind and the
    // picture would drift with each restart.
    m_armature->setRotation(0.f);
    m_armature->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    Action* move = nullptr;
    if (idle) {
        // resting: a slow float
        move = RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(1.2f, Vec2(0, 14))),
                                                      EaseSineInOut::create(MoveBy::create(1.2f, Vec2(0, -14)))));
    } else {
        // showing off: a swing to each side and a little recoil
        move = Sequence::create(EaseSineInOut::create(RotateTo::create(0.35f, -12.f)),
                                EaseSineInOut::create(RotateTo::create(0.7f, 12.f)),
                                EaseSineInOut::create(RotateTo::create(0.35f, 0.f)),
                                MoveBy::create(0.08f, Vec2(0, -18)), EaseOut::create(MoveBy::create(0.3f, Vec2(0, 18)), 2.f));
    }
    move->setTag(kMoveTag);
    m_armature->runAction(move);
    if (!idle) {
        // The show movement itself takes 0.35 + 0.7 + 0.35 + 0.08 + 0.3 = 1.78 s; the picture then
        // rests until the 3 s are over.
        Action* back = Sequence::create(DelayTime::create(3.f), CallFunc::create([this] { runItemAction(true); }));
        back->setTag(kShowTag);
        runAction(back);
    }
}

// Freezes the picture where it is; the next runItemAction puts it back in the middle.
void WeaponItem::pauseItemAction() {
    stopActionByTag(kShowTag);
    m_showing = false;
    if (m_armature) m_armature->stopActionByTag(kMoveTag);
}
