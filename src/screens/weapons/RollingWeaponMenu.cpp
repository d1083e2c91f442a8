/*
 * Lays weapons out in a row, one menu width apart, and slides the row by a fractional index. A
 * drag moves the index and places the items at once; the release rounds it to a whole item and
 * animates the row there. When that animation ends, the item in the middle is selected and
 * m_showWeapon is told its number.
 */
#include "screens/weapons/RollingWeaponMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

using namespace engine;

RollingWeaponMenu* RollingWeaponMenu::create() { return createAutoreleased<RollingWeaponMenu>(); }

bool RollingWeaponMenu::init() {
    if (!Layer::init()) return false;
    m_index = m_lastIndex = 0.f;
    setName("RollingWeaponMenu");
    const Size visible = Director::getInstance()->getVisibleSize();
    setContentSize(Size(visible.width, static_cast<float>(visible.height * 2.0f / 3.0f)));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(false);
    return true;
}

void RollingWeaponMenu::addMenuItem(WeaponItem* item) {
    if (item) keepItem(item);
}

void RollingWeaponMenu::setIndex(int index) {
    m_lastIndex = m_index;
    m_index = static_cast<float>(index);
}

WeaponItem* RollingWeaponMenu::getCurrentItem() const {
    if (m_items.empty()) return nullptr;
    const int i = std::clamp(static_cast<int>(m_index), 0, static_cast<int>(m_items.size()) - 1);
    return m_items[i];
}

float RollingWeaponMenu::calcFunction(float x, float k) { return k * x / (std::fabs(x) + 1.f); }

void RollingWeaponMenu::clampIndex() {
    const float n = static_cast<float>(m_items.size());
    // Lets a drag go 0.4 of an item past either end: with 5 items the index stays within -0.4 and
    // 4.4. The inner max keeps the bounds in order when the menu is empty.
    m_index = std::clamp(m_index, -0.4f, std::max(-0.4f, n - 0.6f));
}

void RollingWeaponMenu::updatePosition() {
    const Size size = getContentSize();
    clampIndex();
    for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) {
        const float x = static_cast<float>(i) - m_index;
        m_items[i]->setPosition(Vec2(size.width / 2 + x * size.width, size.height / 2));
        // The middle item has scale 1; one step away it is 1 - 0.8 * 1 / 2 = 0.6.
        m_items[i]->setScale(1.f - std::fabs(calcFunction(x, 0.8f)));
    }
}

void RollingWeaponMenu::updatePositionWithAnimation() {
    const Size size = getContentSize();
    for (WeaponItem* item : m_items) item->stopAllActions();
    stopActionByTag(kSnapTag);
    clampIndex();
    for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) {
        const float x = static_cast<float>(i) - m_index;
        m_items[i]->runAction(MoveTo::create(kAnimationTime, Vec2(size.width / 2 + x * size.width, size.height / 2)));
        m_items[i]->runAction(ScaleTo::create(kAnimationTime, 1.f - std::fabs(calcFunction(x, 0.8f))));
    }
    // Waits as long as the items move, so selection follows arrival. The tag lets a new touch
    // cancel it.
    Action* done = Sequence::create(DelayTime::create(kAnimationTime), CallFunc::create([this] { actionEndCallback(0.f); }));
    done->setTag(kSnapTag);
    runAction(done);
}

void RollingWeaponMenu::actionEndCallback(float) {
    m_selected = getCurrentItem();
    if (m_selected) m_selected->selected();
    // Numbers passed on count from 1.
    if (m_showWeapon) m_showWeapon(static_cast<int>(m_index) + 1);
}

void RollingWeaponMenu::rectify(bool towardsStart) {
    const double n = static_cast<double>(m_items.size());
    const double a = std::clamp(static_cast<double>(m_index), 0.0, std::max(0.0, n - 1.0));
    // Rounding favours the direction of the drag: from 1.5, a finger moving right gives trunc(1.9)
    // = 1, one moving left trunc(2.1) = 2.
    m_index = static_cast<float>(std::trunc(a + (towardsStart ? 0.4 : 0.6)));
}

void RollingWeaponMenu::onTouchMoved(Touch* touch) {
    m_lastIndex = m_index;
    m_index = static_cast<float>(m_index - static_cast<double>(touch->getDelta().x) / getContentSize().width);
    updatePosition();
}

void RollingWeaponMenu::onTouchEnded(Touch* touch) {
    const float dx = touch->getLocation().x - touch->getStartLocation().x;
    rectify(dx > 0);
    // Travel below 1/24 of the width counts as a tap: under 40 points on a width of 960.
    if (std::fabs(dx) < getContentSize().width / 24 && m_selected) m_selected->activate();
    updatePositionWithAnimation();
}
