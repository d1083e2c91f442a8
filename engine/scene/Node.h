// The scene graph's node: a transform, a colour and opacity that cascade to
// children, children ordered by local z-order (ties in arrival order), and
// access to the scheduler and the actions that drive it.
//
// A node's timers, updates, actions and touch listeners run only while it is
// part of the running scene (between onEnter and onExit), and stop for good
// when it is removed with cleanup.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    static Node* create();
    virtual bool init();

    // --- transform -------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    // Position given as a fraction of the parent's content size.
    void setNormalizedPosition(const Vec2& fraction);

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
    }
    // When set, the node's origin sits at its anchor (scenes and layers don't).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale) { setScaleX(scale); setScaleY(scale); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The x scale; meaningful as "the" scale when both are equal.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;

    // --- appearance ------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_realOpacity; }
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_realColor; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    // Cascading is on by default: children show their opacity and colour
    // multiplied by their parent's displayed ones.
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- identity --------------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // Any reference-counted value the owner wants to hang on the node.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject.get(); }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    // --- tree ------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return m_parent; }
    // In drawing order at all times (z-order, then arrival order), drawn or
    // not: children are placed so as they are added and reordered.
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search below this node, in child order.
    Node* findChildRecursive(const std::string& name) const;
    template <class T>
    T* getChildByName(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }

    // cleanup stops the removed node's actions, timers and listeners for good
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    virtual void reorderChild(Node* child, int localZOrder);
    unsigned getOrderOfArrival() const { return m_orderOfArrival; }

    Scene* getScene() const;
    bool isRunning() const { return m_running; }

    // Counts the changes, in every tree, that the drawing order of touch
    // delivery depends on: nodes made or destroyed, added or removed,
    // reordered, shown or hidden. Equal values mean an order worked out
    // before still holds.
    static uint64_t getTreeVersion();

    // False when this node keeps its children from showing (and being
    // touched) at the world point: clipping rectangles and stencils. Plain
    // nodes clip nothing.
    virtual bool clipContainsPoint(const Vec2& worldPoint) const;
    // True when no ancestor of this node clips the world point away.
    bool isVisibleThroughClipsAt(const Vec2& worldPoint) const;

    // --- life cycle ------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its children.
    virtual void cleanup();
    // Optional hooks called right after onEnter / before onExit; for owners
    // that build nodes without subclassing.
    void setOnEnterCallback(std::function<void()> fn) { m_onEnterCallback = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { m_onExitCallback = std::move(fn); }

    // --- scheduling ------------------------------------------------------
    Scheduler* getScheduler() const;
    // Calls update(dt) every frame.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(const Scheduler::Callback& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(const Scheduler::Callback& callback, float interval, const std::string& key) {
        schedule(callback, interval, Scheduler::kRepeatForever, 0.f, key);
    }
    void scheduleOnce(const Scheduler::Callback& callback, float delay, const std::string& key) {
        schedule(callback, 0.f, 0, delay, key);
    }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Pauses or resumes this node's timers, updates, actions and listeners.
    virtual void pause();
    virtual void resume();

    // --- actions ---------------------------------------------------------
    ActionManager* getActionManager() const;
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- drawing ---------------------------------------------------------
    // Draws the subtree: children below zero, this node, the rest.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);
    // Draws this node alone; `transform` maps content space to design space.
    virtual void draw(Renderer* renderer, const AffineTransform& transform);
    // Calls `fn` for this node and every visible descendant in drawing order
    // (what is drawn last is on top); used by touch dispatch.
    void walkInDrawOrder(const std::function<void(Node*)>& fn);

protected:
    ~Node() override;

    void markTransformDirty() { m_transformDirty = true; }
    virtual void onContentSizeChanged() {}

    std::vector<Node*> m_children;  // retained
    Node* m_parent = nullptr;       // non-owning
    bool m_running = false;

private:
    void insertChild(Node* child, int z);
    void placeChild(Node* child);
    void detachChild(Node* child, size_t index, bool cleanup);

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_ignoreAnchor = false;
    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

    bool m_visible = true;
    uint8_t m_realOpacity = 255, m_displayedOpacity = 255;
    Color3B m_realColor, m_displayedColor;
    bool m_cascadeOpacity = true, m_cascadeColor = true;

    int m_tag = kInvalidTag;
    std::string m_name;
    RefPtr<Ref> m_userObject;
    void* m_userData = nullptr;

    int m_localZOrder = 0;
    unsigned m_orderOfArrival = 0;

    std::function<void()> m_onEnterCallback, m_onExitCallback;
};

// Builds any node type by the create/init convention; the type's init may
// take arguments.
template <class T, class... Args>
T* createNode(Args&&... args) {
    return createAutoreleased<T>(std::forward<Args>(args)...);
}

}  // namespace engine
