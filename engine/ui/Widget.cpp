/*
 * Turns touches from the event dispatcher into highlight changes, callbacks and reports to the
 * widget parents, and keeps size, look and copies consistent. One listener per widget feeds the
 * began, moved, ended and cancelled handlers; m_highlighted carries the state of the press between
 * them and decides whether a release counts as a click. Parents hear of each step before the
 * widget's own callbacks run. Sizes arrive either from a caller or from the picture, and
 * m_settingRendererSize tells the two apart.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

Widget::Widget() = default;

// The director may already be gone when a widget dies; then there is no dispatcher left to take
// the listener from.
Widget::~Widget() {
    if (m_touchListener && m_touchListener->isRegistered())
        if (Director* d = Director::getInstanceIfExists()) d->getEventDispatcher()->removeEventListener(m_touchListener);
}

Widget* Widget::create() { return createAutoreleased<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

// --- touch -------------------------------------------------------------------

void Widget::setTouchEnabled(bool on) {
    // Repeating the current value does nothing, so this call does not restore a listener lost in a
    // cleanup; onEnter does that.
    if (on == m_touchEnabled) return;
    m_touchEnabled = on;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (on) {
        // The listener is built once and kept while touch is off; switching on and off only adds
        // and removes its registration.
        if (!m_touchListener) {
            m_touchListener = EventListenerTouchOneByOne::create();
            m_touchListener->setSwallowTouches(m_swallowTouches);
            // the callbacks hold the widget raw: the listener is removed when
            // the widget is cleaned up or dies
            m_touchListener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
            m_touchListener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
            m_touchListener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
            m_touchListener->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
        }
        if (!m_touchListener->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    } else if (m_touchListener) {
        dispatcher->removeEventListener(m_touchListener);
        m_highlighted = false;
    }
}

void Widget::onEnter() {
    // a cleaned-up widget lost its listener; entering again brings it back
    if (m_touchEnabled && m_touchListener && !m_touchListener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    Node::onEnter();
}

void Widget::setEnabled(bool on) {
    m_enabled = on;
    // The flag is cleared directly because updatePressState follows anyway. A press in progress
    // then ends as CANCELED, since onTouchEnded needs both the highlight and the enabled state.
    if (!on) m_highlighted = false;
    updatePressState();
}

// Changes the picture only: onTouchBegan does not look at m_bright, so a dim but enabled widget
// still takes touches.
void Widget::setBright(bool on) {
    m_bright = on;
    updatePressState();
}

void Widget::setHighlighted(bool on) {
    // Moves arrive in a stream; without this check each one would switch the picture again.
    if (on == m_highlighted) return;
    m_highlighted = on;
    updatePressState();
}

// Disabled wins over pressed: a highlighted widget with bright off still shows the disabled look.
void Widget::updatePressState() {
    if (!m_bright || !m_enabled)
        onPressStateChangedToDisabled();
    else if (m_highlighted)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Widget::setSwallowTouches(bool on) {
    m_swallowTouches = on;
    // Before the first setTouchEnabled(true) there is no listener; the stored flag is handed over
    // when one is made.
    if (m_touchListener) m_touchListener->setSwallowTouches(on);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& s = getContentSize();
    // The point is brought into the widget's own space, so position, scale and rotation need no
    // handling here. A 100 x 40 widget tests against (0, 0) to (100, 40).
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::isAncestorsVisible() const {
    // Starts at the widget itself, so its own visibility counts too.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // every kind of clipping ancestor: panels, clipping rectangles, stencils
    return isVisibleThroughClipsAt(worldPoint);
}

// Null also when the parent is a plain node, which ends the reporting chain there even if a widget
// sits higher up.
Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // The sender stays the widget that took the touch, however many levels the report climbs. The
    // propagate flag is checked on that widget only, not on the parents in between.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType event, Touch* touch) {
    if (!m_propagateTouches) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, this, touch);
}

void Widget::fireTouchEvent(TouchEventType event) {
    // the callbacks may remove this widget; keep it alive until they return
    RefPtr<Widget> keep(this);
    if (m_touchCallback) {
        // Called through a copy, because the callback may set a new one on this widget and so
        // destroy the function that is still running.
        TouchCallback callback = m_touchCallback;
        callback(this, event);
    }
    // Read after the touch callback has returned, so a click callback it sets or clears counts for
    // this very release.
    if (event == TouchEventType::ENDED && m_clickCallback) {
        ClickCallback callback = m_clickCallback;
        callback(this);
    }
}

bool Widget::onTouchBegan(Touch* touch) {
    // Cleared first so that setHighlighted(true) below is a real change and shows the pressed
    // look, even if an earlier press left the flag set.
    m_highlighted = false;
    if (!m_touchEnabled || !m_enabled || !isRunning()) return false;
    const Vec2 p = touch->getLocation();
    if (!isAncestorsVisible() || !hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    m_touchBegan = p;
    // Needed besides the one in fireTouchEvent: the look hooks and the parents run before that one
    // exists.
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    m_touchMoved = touch->getLocation();
    RefPtr<Widget> keep(this);
    // Sliding off the widget clears the highlight and sliding back sets it again; MOVED is fired
    // in both cases.
    setHighlighted(m_enabled && hitTest(m_touchMoved) && isClippingParentContainsPoint(m_touchMoved));
    // a scroll view above may take the drag over and clear the highlight
    propagateTouchEvent(TouchEventType::MOVED, touch);
    fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    m_touchEnded = touch->getLocation();
    RefPtr<Widget> keep(this);
    // Parents are told before the release is judged: a container that clears the highlight here
    // turns the release into CANCELED, so a finished scroll is no click.
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // judged where the finger lifts: the last move may not have been reported
    const bool inside = m_highlighted && m_enabled && hitTest(m_touchEnded) && isClippingParentContainsPoint(m_touchEnded);
    // Must come after the judgement above, which reads the highlight, and before the callbacks,
    // which then see the widget released.
    setHighlighted(false);
    fireTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

// Without a move in between, the release lands where the press did and normally clicks. It ends as
// CANCELED if a BEGAN callback disables the widget; the return value is true all the same.
bool Widget::pressAndRelease(Touch* touch) {
    if (!touch) return false;
    RefPtr<Widget> keep(this);
    if (!onTouchBegan(touch)) return false;
    onTouchEnded(touch);
    return true;
}

// Unlike onTouchEnded this can only fire CANCELED, so the click callback stays silent wherever the
// finger was.
void Widget::onTouchCancelled(Touch* touch) {
    m_touchEnded = touch->getLocation();
    RefPtr<Widget> keep(this);
    setHighlighted(false);
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    fireTouchEvent(TouchEventType::CANCELED);
}

// --- size --------------------------------------------------------------------

void Widget::setContentSize(const Size& size) {
    // A call from outside turns adapting off even when the size is the same as before, as this
    // runs ahead of the comparison.
    if (!m_settingRendererSize) m_ignoreSize = false;
    if (size == getContentSize()) return;
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::setContentSizeFromRenderer(const Size& size) {
    if (!m_ignoreSize) {
        // an explicit size wins; the picture is fitted to it instead
        onSizeChanged();
        return;
    }
    // Keeps setContentSize from taking the picture's size for an explicit one, which would stop
    // the widget from following later pictures.
    m_settingRendererSize = true;
    setContentSize(size);
    m_settingRendererSize = false;
    // Needed when the new picture has the old size, as setContentSize then returns early. When the
    // size did change, onSizeChanged runs twice, so overrides must bear a repeat.
    onSizeChanged();
}

// Sets the flag only; the content size stays as it is until the next size comes in.
void Widget::ignoreContentAdaptWithSize(bool ignore) { m_ignoreSize = ignore; }

// --- copies ------------------------------------------------------------------

Widget* Widget::createCloneInstance() const { return Widget::create(); }

Widget* Widget::clone() const {
    Widget* copy = createCloneInstance();
    if (!copy) {
        log("Widget: cannot clone %s", getName().c_str());
        return nullptr;
    }
    // Properties come before children, so the copy has its final size and state when the cloned
    // children are added.
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

void Widget::copyProperties(const Widget* model) {
    setName(model->getName());
    setTag(model->getTag());
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setVisible(model->isVisible());
    setOpacity(model->getOpacity());
    setColor(model->getColor());
    setLocalZOrder(model->getLocalZOrder());
    copySpecialProperties(model);
    // the size after the pictures, so an explicit size is kept
    m_settingRendererSize = true;
    // The flag keeps this call from turning adapting off; the model's own setting is taken over
    // just below.
    setContentSize(model->getContentSize());
    m_settingRendererSize = false;
    m_ignoreSize = model->m_ignoreSize;
    // Runs again because setContentSize skips it for an equal size, and because m_ignoreSize may
    // have changed since.
    onSizeChanged();
    // Goes through the setter so that the copy gets a listener of its own, bound to itself.
    setTouchEnabled(model->m_touchEnabled);
    setSwallowTouches(model->m_swallowTouches);
    setPropagateTouchEvents(model->m_propagateTouches);
    // Set directly, then shown by one updatePressState. The highlight is not copied, so a clone of
    // a pressed widget starts unpressed.
    m_enabled = model->m_enabled;
    m_bright = model->m_bright;
    updatePressState();
    // The copied callbacks receive the clone as their sender, but whatever they captured is still
    // that of the model.
    m_touchCallback = model->m_touchCallback;
    m_clickCallback = model->m_clickCallback;
}

// Children that are plain nodes are left out, along with any widgets below them, as is a child
// whose clone fails.
void Widget::copyClonedWidgetChildren(const Widget* model) {
    for (Node* child : model->getChildren())
        if (auto* w = dynamic_cast<Widget*>(child))
            if (Widget* copy = w->clone()) addChild(copy, copy->getLocalZOrder());
}

}  // namespace engine::ui
