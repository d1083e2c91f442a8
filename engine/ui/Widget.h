// The base of every touchable piece of a layout: touch handling with
// highlight, click and touch callbacks, enabled and bright states, and
// forwarding of touches to containers (scroll and list views) above it.
//
// A widget takes a touch only when it is touch enabled and enabled, the point
// lies on its content rectangle (in world space), it and every ancestor are
// visible, and the point is inside every clipping ancestor. It then swallows
// the touch unless told otherwise.
#pragma once

#include <functional>
#include <string>

#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {
class Touch;
}

namespace engine::ui {

// Where a widget's picture comes from: an image file, or a named frame of the
// sprite-frame cache. A name beginning with "#" is always a frame name.
enum class TextureResType { LOCAL, PLIST };

class Widget : public Node {
public:
    // Public for createAutoreleased and subclasses; use create().
    Widget();
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    bool init() override;

    // --- touch -----------------------------------------------------------
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // Bright is the look only: false shows the disabled picture.
    virtual void setBright(bool on);
    bool isBright() const { return m_bright; }
    // True while a touch that began on the widget is still over it.
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool on);

    // On by default: a taken touch reaches no listener below.
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return m_swallowTouches; }
    // On by default: the touch is also reported to the widget parents, so a
    // scroll view can scroll when a drag starts on a button inside it.
    void setPropagateTouchEvents(bool on) { m_propagateTouches = on; }
    bool isPropagateTouchEvents() const { return m_propagateTouches; }

    // Replaces the previous callback of the same kind. The touch callback
    // sees BEGAN, MOVED, then ENDED when released over the widget or
    // CANCELED otherwise; the click callback fires after ENDED.
    void addTouchEventListener(TouchCallback callback) { m_touchCallback = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { m_clickCallback = std::move(callback); }

    // World point on the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // The widget and all its ancestors are visible.
    bool isAncestorsVisible() const;
    // No clipping ancestor (panel, clipping rectangle or stencil) clips the
    // point away.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return m_touchBegan; }
    const Vec2& getTouchMovePosition() const { return m_touchMoved; }
    const Vec2& getTouchEndPosition() const { return m_touchEnded; }

    // The parent when it is a widget.
    Widget* getWidgetParent() const;
    // A child reports a touch it took; containers react (scrolling), the
    // default passes it on to the widget parent.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // --- size ------------------------------------------------------------
    // With adapt on (the default for picture widgets) the content size
    // follows the picture; an explicit setContentSize turns it off.
    void setContentSize(const Size& size) override;
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }

    // --- copies ----------------------------------------------------------
    // A new widget of the same type with the same properties, callbacks and
    // widget children (list views build default items with it).
    Widget* clone() const;

    void onEnter() override;

    // A whole press and release at the touch's point, as a finger would make
    // it (a tutorial hands on the tap it held back). True when the widget
    // took the press.
    bool pressAndRelease(Touch* touch);

protected:
    ~Widget() override;

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    // The look of the current state; subclasses switch pictures.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void updatePressState();

    // The content size changed through the picture, not the caller.
    void setContentSizeFromRenderer(const Size& size);
    virtual void onSizeChanged() {}

    void propagateTouchEvent(TouchEventType event, Touch* touch);
    void fireTouchEvent(TouchEventType event);

    virtual Widget* createCloneInstance() const;
    virtual void copySpecialProperties(const Widget* model) {}
    virtual void copyClonedWidgetChildren(const Widget* model);
    void copyProperties(const Widget* model);

    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_bright = true;
    bool m_highlighted = false;
    bool m_swallowTouches = true;
    bool m_propagateTouches = true;
    bool m_ignoreSize = false;
    bool m_settingRendererSize = false;

    Vec2 m_touchBegan, m_touchMoved, m_touchEnded;
    TouchCallback m_touchCallback;
    ClickCallback m_clickCallback;
    RefPtr<EventListenerTouchOneByOne> m_touchListener;
};

}  // namespace engine::ui
