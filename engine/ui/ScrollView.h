// A clipping view onto a larger inner container. Children added to the view
// go into the container, which the user drags (vertically, horizontally or
// both); released with speed it keeps moving and slows down, and with
// bounce on it may be pulled past an edge and springs back. Scrolling by
// code animates over a time on the engine clock.
//
// Container positions: x runs from 0 (left edge shown) down to
// viewWidth - innerWidth (right edge shown); y from viewHeight - innerHeight
// (top shown) up to 0 (bottom shown).
#pragma once

#include <functional>

#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    // Public for createAutoreleased and subclasses; use create().
    ScrollView();
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        AUTOSCROLL_ENDED,
    };
    using EventCallback = std::function<void(Ref*, EventType)>;

    // How far a drag must go before it is a scroll and stops being a tap on
    // the widget under the finger.
    static constexpr float kScrollThreshold = 10.f;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return m_direction; }

    Layout* getInnerContainer() const { return m_inner.get(); }
    // Never smaller than the view; the top edge stays where it is.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Clamped to the scroll range.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    // 0 is the top, 100 the bottom.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    // 0 is the left, 100 the right.
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void jumpToTop() { scrollToTop(0, false); }
    void jumpToBottom() { scrollToBottom(0, false); }
    void jumpToLeft() { scrollToLeft(0, false); }
    void jumpToRight() { scrollToRight(0, false); }
    void jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
    void jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }
    // Moves the container to the position over `time` seconds (0: at once);
    // attenuated slows down towards the end.
    void startAutoScrollToPosition(const Vec2& position, float time, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return m_autoScrolling; }
    // A drag has gone past the threshold and not been released yet.
    bool isScrolling() const { return m_scrolling; }

    void setBounceEnabled(bool on) { m_bounce = on; }
    bool isBounceEnabled() const { return m_bounce; }
    void setInertiaScrollEnabled(bool on) { m_inertia = on; }
    bool isInertiaScrollEnabled() const { return m_inertia; }

    void addEventListener(EventCallback callback) { m_eventCallback = std::move(callback); }

    // The view's children are the container's.
    void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;

protected:
    ~ScrollView() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // The drag itself; list and page views adjust what a release does.
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    // The container moved (by drag, inertia or animation).
    virtual void onInnerPositionChanged() {}
    virtual void onAutoScrollEnded() {}

    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;

    bool canScrollX() const { return m_direction == Direction::HORIZONTAL || m_direction == Direction::BOTH; }
    bool canScrollY() const { return m_direction == Direction::VERTICAL || m_direction == Direction::BOTH; }
    float minX() const;
    float minY() const;
    Vec2 clampToRange(const Vec2& p) const;
    // Moves the container and reports the move.
    void moveInnerTo(const Vec2& p);
    void fireEvent(EventType event);
    void startBounceBackIfNeeded();

    RefPtr<Layout> m_inner;
    Direction m_direction = Direction::VERTICAL;
    bool m_bounce = false;
    bool m_inertia = true;
    EventCallback m_eventCallback;

    bool m_tracking = false;  // a touch is down on the view or a child
    int m_touchId = -1;
    bool m_scrolling = false;
    Vec2 m_pressPoint;
    Vec2 m_frameDelta;  // drag since the last frame
    Vec2 m_velocity;

    bool m_autoScrolling = false;
    Vec2 m_autoStart, m_autoTarget;
    float m_autoTime = 0, m_autoElapsed = 0;
    bool m_autoAttenuated = false;

    bool m_inertiaRunning = false;
};

}  // namespace engine::ui
