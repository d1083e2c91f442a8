/*
 * Scrolls by moving an inner panel that holds the children behind a clipped view. Touches on the
 * view itself and those passed on by child widgets meet in the same press, move and release
 * handlers. Each frame update() does one of three things: measures the finger's speed, advances an
 * auto scroll, or coasts. These paths move the panel through moveInnerTo(), which tells the
 * listener, while size changes reposition it without scroll events. The panel's offset runs from
 * minX() or minY() up to 0, and only a bounce may leave that range.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine::ui {

namespace {
// speed lost per second while coasting: v *= kFriction^dt
constexpr float kFriction = 0.02f;
// below this speed (points per second) coasting stops
constexpr float kMinSpeed = 10.f;
// a pull past an edge moves the container half as far as the finger
constexpr float kOverPullFactor = 0.5f;
// Seconds taken to slide back into range.
constexpr float kBounceBackTime = 0.3f;
}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    m_inner = Layout::create();
    // Must be the base version, since this class's addChild() would put the panel into itself.
    Layout::addChild(m_inner, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void ScrollView::setDirection(Direction direction) { m_direction = direction; }

// --- container ---------------------------------------------------------------

const Size& ScrollView::getInnerContainerSize() const { return m_inner->getContentSize(); }
const Vec2& ScrollView::getInnerContainerPosition() const { return m_inner->getPosition(); }

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    // The container is at least as large as the view, so content smaller than the view has nowhere
    // to scroll.
    const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    const Size old = m_inner->getContentSize();
    const Vec2 pos = m_inner->getPosition();
    m_inner->setContentSize(fitted);
    // keep the top edge where it was
    const float top = pos.y + old.height;
    // In a 400 high view, a container growing from 400 to 1000 at y = 0 has its top at 400 and
    // moves to y = -600, so the same top content stays visible.
    m_inner->setPosition(clampToRange(Vec2(pos.x, top - fitted.height)));
    onInnerPositionChanged();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { moveInnerTo(clampToRange(position)); }

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // Passing the current size fits the container to the new view and brings its position back
    // into range. Before init() has made the container there is nothing to fit.
    if (m_inner) setInnerContainerSize(m_inner->getContentSize());
}

// Capping at 0 keeps the lower bound from exceeding the upper one in clampToRange(). For a 400
// high view and a 1000 high container minY() is -600, which shows the top; 0 shows the bottom.
float ScrollView::minX() const { return std::min(0.f, getContentSize().width - m_inner->getContentSize().width); }
float ScrollView::minY() const { return std::min(0.f, getContentSize().height - m_inner->getContentSize().height); }

Vec2 ScrollView::clampToRange(const Vec2& p) const {
    return {std::clamp(p.x, minX(), 0.f), std::clamp(p.y, minY(), 0.f)};
}

// Does not clamp, because over-pulls and bounces need positions out of range; callers clamp where
// they must.
void ScrollView::moveInnerTo(const Vec2& p) {
    const Vec2 old = m_inner->getPosition();
    if (p == old) return;
    m_inner->setPosition(p);
    // A listener may release the last other reference to this view, and members are still used
    // after each event.
    RefPtr<ScrollView> keep(this);
    onInnerPositionChanged();
    fireEvent(EventType::SCROLLING);
    // report an edge when it is reached, not on every frame spent there
    if (canScrollY() && p.y <= minY() && old.y > minY()) fireEvent(EventType::SCROLL_TO_TOP);
    if (canScrollY() && p.y >= 0 && old.y < 0) fireEvent(EventType::SCROLL_TO_BOTTOM);
    if (canScrollX() && p.x >= 0 && old.x < 0) fireEvent(EventType::SCROLL_TO_LEFT);
    if (canScrollX() && p.x <= minX() && old.x > minX()) fireEvent(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::fireEvent(EventType event) {
    if (!m_eventCallback) return;
    // Running a copy lets the listener replace the stored callback meanwhile.
    EventCallback callback = m_eventCallback;
    callback(this, event);
}

// --- children go into the container ------------------------------------------

void ScrollView::addChild(Node* child, int localZOrder) { m_inner->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { m_inner->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    m_inner->addChild(child, localZOrder, name);
}
// Children handed in from outside live in the container; the other branch serves nodes attached to
// the view itself, such as the container.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == m_inner.get())
        m_inner->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { m_inner->removeAllChildrenWithCleanup(cleanup); }
// The lookups answer for the container's children, so callers do not see the container itself.
const std::vector<Node*>& ScrollView::getChildren() const { return m_inner->getChildren(); }
size_t ScrollView::getChildrenCount() const { return m_inner->getChildrenCount(); }
Node* ScrollView::getChildByName(const std::string& name) const { return m_inner->getChildByName(name); }
Node* ScrollView::getChildByTag(int tag) const { return m_inner->getChildByTag(tag); }

// --- code scrolling ----------------------------------------------------------

void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScrollToPosition(Vec2(m_inner->getPositionX(), minY()), time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScrollToPosition(Vec2(m_inner->getPositionX(), 0), time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScrollToPosition(Vec2(0, m_inner->getPositionY()), time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScrollToPosition(Vec2(minX(), m_inner->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    if (!canScrollY()) return;
    if (std::isnan(percent)) percent = 0;
    const float f = std::clamp(percent, 0.f, 100.f) / 100.f;
    // 0 percent is the top and 100 the bottom: with minY() at -600, 25 percent gives -600 * 0.75 =
    // -450.
    startAutoScrollToPosition(Vec2(m_inner->getPositionX(), minY() * (1.f - f)), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    if (!canScrollX()) return;
    if (std::isnan(percent)) percent = 0;
    const float f = std::clamp(percent, 0.f, 100.f) / 100.f;
    // Here 0 percent is offset 0, the left edge, so the fraction is not inverted as in the
    // vertical case.
    startAutoScrollToPosition(Vec2(minX() * f, m_inner->getPositionY()), time, attenuated);
}

void ScrollView::startAutoScrollToPosition(const Vec2& position, float time, bool attenuated) {
    m_inertiaRunning = false;
    const Vec2 target = clampToRange(position);
    // Without a duration the jump and both end notifications happen inside this call, not on a
    // later frame.
    if (time <= 0) {
        m_autoScrolling = false;
        moveInnerTo(target);
        RefPtr<ScrollView> keep(this);
        fireEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
        return;
    }
    m_autoScrolling = true;
    m_autoStart = m_inner->getPosition();
    m_autoTarget = target;
    m_autoTime = time;
    m_autoElapsed = 0;
    m_autoAttenuated = attenuated;
}

// Leaves the container where it is and reports no AUTOSCROLL_ENDED.
void ScrollView::stopAutoScroll() { m_autoScrolling = false; }

void ScrollView::update(float dt) {
    if (m_tracking) {
        // the finger's speed over the last frame, for coasting after release
        if (dt > 0) m_velocity = m_frameDelta / dt;
        // Starting each frame from zero means a finger held still for a frame brings the speed to
        // 0, so letting go then does not coast.
        m_frameDelta = Vec2();
        return;
    }
    if (m_autoScrolling) {
        m_autoElapsed += dt;
        float t = m_autoTime > 0 ? std::min(1.f, m_autoElapsed / m_autoTime) : 1.f;
        // Fast at first, slow at the end: halfway through the time, 1 - 0.5 * 0.5 * 0.5 = 0.875 of
        // the way is done.
        if (m_autoAttenuated) t = 1.f - (1.f - t) * (1.f - t) * (1.f - t);
        RefPtr<ScrollView> keep(this);
        moveInnerTo(m_autoStart.lerp(m_autoTarget, t));
        // A listener called by the move may have stopped this scroll or started another. The flag
        // catches the first case, and the elapsed time reset to 0 the second.
        if (m_autoElapsed >= m_autoTime && m_autoScrolling) {
            // Cleared before the end events, so that a scroll started by a listener is not
            // switched off again.
            m_autoScrolling = false;
            moveInnerTo(m_autoTarget);
            fireEvent(EventType::AUTOSCROLL_ENDED);
            onAutoScrollEnded();
        }
        return;
    }
    if (m_inertiaRunning) {
        Vec2 p = m_inner->getPosition() + m_velocity * dt;
        // Raising to the power dt makes the decay independent of the frame rate: 1000 points per
        // second become about 141 after half a second and 20 after one.
        m_velocity *= std::pow(kFriction, dt);
        const Vec2 clamped = clampToRange(p);
        if (clamped != p) {
            // hit an edge: stop there (or a little past it, then spring back)
            m_inertiaRunning = false;
            if (!m_bounce) p = clamped;
        }
        if (m_velocity.length() < kMinSpeed) m_inertiaRunning = false;
        moveInnerTo(p);
        // Does nothing when coasting simply ran out within the range.
        if (!m_inertiaRunning) startBounceBackIfNeeded();
    }
}

void ScrollView::startBounceBackIfNeeded() {
    const Vec2 p = m_inner->getPosition();
    const Vec2 clamped = clampToRange(p);
    if (clamped != p) startAutoScrollToPosition(clamped, kBounceBackTime, true);
}

// --- touches -----------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch) {
    // already following this touch through a child that took it
    if (m_tracking) return false;
    if (!Layout::onTouchBegan(touch)) return false;
    handlePressLogic(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    Layout::onTouchMoved(touch);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
    Layout::onTouchEnded(touch);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    Layout::onTouchCancelled(touch);
    handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    switch (event) {
        case TouchEventType::BEGAN:
            // A second finger does not take over; the move and release handlers ignore it by its
            // id.
            if (!m_tracking) handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            handleMoveLogic(touch);
            // once it is a scroll, releasing over the child is no tap
            if (m_scrolling && sender) sender->setHighlighted(false);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            break;
    }
}

// Touching the view halts coasting and any auto scroll on the spot, without AUTOSCROLL_ENDED.
void ScrollView::handlePressLogic(Touch* touch) {
    m_tracking = true;
    m_touchId = touch->getId();
    m_scrolling = false;
    m_pressPoint = touch->getLocation();
    m_frameDelta = Vec2();
    m_velocity = Vec2();
    m_inertiaRunning = false;
    m_autoScrolling = false;
}

void ScrollView::handleMoveLogic(Touch* touch) {
    if (!m_tracking || touch->getId() != m_touchId) return;
    Vec2 delta = touch->getDelta();
    // Movement across a locked axis is dropped, here and in the threshold test, so a sideways drag
    // does not start a vertical scroll.
    if (!canScrollX()) delta.x = 0;
    if (!canScrollY()) delta.y = 0;
    if (!m_scrolling) {
        Vec2 total = touch->getLocation() - m_pressPoint;
        if (!canScrollX()) total.x = 0;
        if (!canScrollY()) total.y = 0;
        if (total.length() < kScrollThreshold) return;
        m_scrolling = true;
        // the part of the drag before the threshold counts too
        delta = total;
    }
    // Collects the finger's full movement, before any over-pull halving, for update() to turn into
    // a speed.
    m_frameDelta += delta;
    const Vec2 old = m_inner->getPosition();
    Vec2 p = old + delta;
    if (m_bounce) {
        const Vec2 clamped = clampToRange(p);
        // past an edge the container follows the finger less
        if (p.x != clamped.x) p.x = old.x + delta.x * kOverPullFactor;
        // From y = -5 a drag of 20 would reach 15, past the edge at 0, so the whole step is halved
        // and the container stops at 5.
        if (p.y != clamped.y) p.y = old.y + delta.y * kOverPullFactor;
    } else {
        p = clampToRange(p);
    }
    moveInnerTo(p);
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    if (!m_tracking || touch->getId() != m_touchId) return;
    m_tracking = false;
    m_touchId = -1;
    const bool wasScrolling = m_scrolling;
    m_scrolling = false;
    if (!wasScrolling) m_velocity = Vec2();
    // Springing back takes precedence over coasting, whatever the speed.
    if (m_bounce && clampToRange(m_inner->getPosition()) != m_inner->getPosition()) {
        startBounceBackIfNeeded();
        return;
    }
    // Coasting starts only above 50 points per second, well over the speed of 10 at which it
    // stops.
    if (m_inertia && m_velocity.length() > kMinSpeed * 5) m_inertiaRunning = true;
}

// --- copies ------------------------------------------------------------------

Widget* ScrollView::createCloneInstance() const { return ScrollView::create(); }

void ScrollView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    auto* v = dynamic_cast<const ScrollView*>(model);
    if (!v) return;
    m_direction = v->m_direction;
    m_bounce = v->m_bounce;
    m_inertia = v->m_inertia;
    // The copy shares the listener, which receives the copy as its sender.
    m_eventCallback = v->m_eventCallback;
}

void ScrollView::copyClonedWidgetChildren(const Widget* model) {
    auto* v = dynamic_cast<const ScrollView*>(model);
    if (!v) return;
    // Sized before the children are added; the result is still at least as large as the copy's own
    // view. Children that are not widgets are not copied.
    setInnerContainerSize(v->getInnerContainerSize());
    for (Node* child : v->m_inner->getChildren())
        if (auto* w = dynamic_cast<Widget*>(child))
            if (Widget* copy = w->clone()) addChild(copy, copy->getLocalZOrder());
}

}  // namespace engine::ui
