/*
 * Keeps a fractional index from which the place and scale of the items follow, by their distance
 * to it. While a finger moves, onTouchMoved shifts the index and places the items at once. On
 * release rectify rounds it to a whole item, updatePositionWithAnimation slides the items there,
 * and after the slide actionEndCallback selects the centred one and reports it to the parent.
 */
#include "screens/skins/RollingRoleMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "screens/skins/CatHomeLayer.h"

using namespace engine;

RollingRoleMenu* RollingRoleMenu::create() { return createAutoreleased<RollingRoleMenu>(); }

bool RollingRoleMenu::init() {
    if (!Layer::init()) return false;
    m_index = m_lastIndex = 0.f;
    m_selected = nullptr;
    setName("RollingRoleMenu");
    setIgnoreAnchorPointForPosition(false);
    const Size visible = Director::getInstance()->getVisibleSize();
    setContentSize(Size(visible.width * 2.f / 3.f, visible.height * 2.f / 3.f));
    setAnchorPoint(Vec2(0.5f, 0.f));
    return true;
}

void RollingRoleMenu::addMenuItem(MenuItem* item) {
    if (!item) return;
    keepItem(item);
    reset();
    updatePosition();
}

float RollingRoleMenu::getIndex() {
    // The size turns into a float before 1 is taken off, so an empty menu gives 0 and not a
    // wrapped size_t.
    const float top = std::max(0.f, static_cast<float>(m_items.size()) - 1.f);
    m_index = std::clamp(m_index, 0.f, top);
    return m_index;
}

void RollingRoleMenu::setIndex(int index) {
    m_lastIndex = m_index;
    const int top = std::max(0, static_cast<int>(m_items.size()) - 1);
    m_index = static_cast<float>(std::clamp(index, 0, top));
}

MenuItem* RollingRoleMenu::getCurrentItem() {
    if (m_items.empty()) return nullptr;
    return m_items[static_cast<size_t>(getIndex())];
}

float RollingRoleMenu::calcFunction(float x, float k) {
    return static_cast<float>(k * x / (std::fabs(static_cast<double>(x)) + 1.0));
}

// Offset 0 gives 1, offset 0.5 about 0.73, offset 1 gives 0.6; from there on kMinScale holds.
float RollingRoleMenu::itemScale(float offset) const {
    const float s = 1.f - std::fabs(calcFunction(offset, 0.8f));
    return s < kMinScale ? kMinScale : s;
}

void RollingRoleMenu::updatePosition() {
    const Size size = getContentSize();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const float x = static_cast<float>(i) - m_index;
        m_items[i]->setPosition(Vec2(size.width / 2 + x * size.width * kSpacing, 0));
        m_items[i]->setScale(itemScale(x));
    }
}

void RollingRoleMenu::updatePositionWithAnimation() {
    const Size size = getContentSize();
    // A slide still under way must end first, or its moves and its pending callback would run
    // beside the new ones.
    for (MenuItem* item : m_items) item->stopAllActions();
    stopActionByTag(kSnapTag);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const float x = static_cast<float>(i) - m_index;
        m_items[i]->runAction(MoveTo::create(kAnimationTime, Vec2(size.width / 2 + x * size.width * kSpacing, 0)));
        m_items[i]->runAction(ScaleTo::create(kAnimationTime, itemScale(x)));
    }
    Action* done =
        Sequence::create(DelayTime::create(kAnimationTime), CallFunc::create([this] { actionEndCallback(0.f); }));
    done->setTag(kSnapTag);
    runAction(done);
}

void RollingRoleMenu::actionEndCallback(float) {
    m_selected = getCurrentItem();
    if (m_selected) m_selected->selected();
    // Skin ids start at 1, so index 0 shows skin 1. Only a direct CatHomeLayer parent is told.
    if (auto* home = dynamic_cast<CatHomeLayer*>(getParent())) home->changeShowCat(static_cast<int>(m_index) + 1);
}

void RollingRoleMenu::rectify(bool towardsStart) {
    const double a = getIndex();
    setIndex(static_cast<int>(std::trunc(a + (towardsStart ? 0.4 : 0.6))));
}

void RollingRoleMenu::onTouchMoved(Touch* touch) {
    m_lastIndex = m_index;
    // Not clamped here, so a drag can pull past either end until getIndex clamps it on release.
    m_index = static_cast<float>(m_index - static_cast<double>(touch->getDelta().x) / (getContentSize().width * 0.25));
    updatePosition();
}

void RollingRoleMenu::onTouchEnded(Touch* touch) {
    const float dx = touch->getLocation().x - touch->getStartLocation().x;
    rectify(dx > 0);
    if (static_cast<int>(std::fabs(dx)) < getContentSize().width / 24 && m_selected) m_selected->activate();
    updatePositionWithAnimation();
}
