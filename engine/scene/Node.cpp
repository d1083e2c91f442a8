/*
 * Implements the scene tree: a node holds a counted reference to each child and a plain pointer
 * back to its parent. Children stay sorted by z-order, and both drawing and the draw-order walk
 * rely on that. Setters mark the local transform dirty and it is rebuilt on the next read, while
 * opacity and colour are pushed down to the children at once. Entering and leaving the running
 * tree resumes and pauses the node's timers, actions and listeners, which live in the director's
 * systems keyed by node. Callbacks may change the tree, so the life-cycle methods iterate over
 * counted copies of the child list.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <atomic>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// Stamps a child each time it is added or reordered, so a later arrival has a higher number.
unsigned g_nextArrival = 1;
// Grows when a node is added, removed, reordered, shown, hidden or destroyed, so a cached draw
// order can be checked by comparing one number. Moving or scaling a node leaves it alone.
std::atomic<uint64_t> g_treeVersion{1};
void treeChanged() { g_treeVersion.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

uint64_t Node::getTreeVersion() { return g_treeVersion.load(std::memory_order_relaxed); }

Node::Node() = default;

Node::~Node() {
    // a new node may take this one's address: orders keyed by node go stale
    treeChanged();
    // A child may outlive this node through another reference, so its parent pointer is cleared
    // before the tree's reference is released.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    // a node released without cleanup must not leave callbacks behind
    Director* director = Director::getInstanceIfExists();
    // Asks for an existing director only, because getInstance would create a new one just to tear
    // down a node.
    if (director) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

// --- transform ---------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    m_position = position;
    m_transformDirty = true;
}

void Node::setNormalizedPosition(const Vec2& fraction) {
    // The fraction is applied once: 0.5 of a parent 200 wide gives x = 100, and resizing the
    // parent later does not move the node. Without a parent nothing happens.
    if (!m_parent) return;
    const Size& s = m_parent->getContentSize();
    setPosition(Vec2(fraction.x * s.width, fraction.y * s.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    m_transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchor = ignore;
    m_transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    if (size == m_contentSize) return;
    m_contentSize = size;
    // Marked dirty before the hook runs, so an override that reads the transform gets one built
    // for the new size.
    m_transformDirty = true;
    onContentSizeChanged();
}

void Node::setScaleX(float sx) {
    m_scaleX = sx;
    m_transformDirty = true;
}

void Node::setScaleY(float sy) {
    m_scaleY = sy;
    m_transformDirty = true;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_transformDirty = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (m_transformDirty) {
        // position * rotation * scale * (-anchor)
        float r = degreesToRadians(m_rotation);
        // These are the exact values for no rotation, which spares the trigonometry for upright
        // nodes.
        float cs = 1, sn = 0;
        if (m_rotation != 0) {
            cs = std::cos(r);
            sn = std::sin(r);
        }
        AffineTransform t;
        t.a = cs * m_scaleX;
        // With the minus sign here, positive degrees turn clockwise when y points up: at 90
        // degrees and scale 1, the point (1, 0) goes to (0, -1).
        t.b = -sn * m_scaleX;
        t.c = sn * m_scaleY;
        t.d = cs * m_scaleY;
        Vec2 anchor = m_ignoreAnchor ? Vec2() : getAnchorPointInPoints();
        // Shifts the origin so that the anchor lands on the position. With position x 100, anchor
        // x 20, scale 2 and no rotation, tx is 100 - 40 = 60, and the anchor maps to 60 + 2 * 20 =
        // 100.
        t.tx = m_position.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = m_position.y - (t.b * anchor.x + t.d * anchor.y);
        m_transform = t;
        m_transformDirty = false;
    }
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so the node's own transform applies first and the
    // root's last. Only the local transforms are cached; the product is rebuilt on every call.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor is subtracted after the conversion, in the node's own units, so (0, 0) means the
    // anchor point.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The reverse order of convertToNodeSpaceAR: the anchor is added while the point is still in
    // node space.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers this node's content size only, not its
    // children.
    return getNodeToParentTransform().applyRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- appearance --------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    // The requested value is kept apart from the displayed one, so the node can be recomputed
    // whenever its parent fades without losing what was asked for.
    m_realOpacity = opacity;
    uint8_t parentOpacity = 255;
    if (m_parent && m_parent->m_cascadeOpacity) parentOpacity = m_parent->m_displayedOpacity;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int and rounded down: 200 under a parent at 128 gives 25600 / 255
    // = 100. At 255 the node's own value passes through unchanged.
    m_displayedOpacity = static_cast<uint8_t>(m_realOpacity * parentOpacity / 255);
    if (m_cascadeOpacity)
        for (Node* c : m_children) c->updateDisplayedOpacity(m_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
    m_realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (m_parent && m_parent->m_cascadeColor) parentColor = m_parent->m_displayedColor;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parent) {
    // Each channel is scaled by the parent's in the same way as opacity, so a white parent leaves
    // the colour as it is.
    m_displayedColor = Color3B(static_cast<uint8_t>(m_realColor.r * parent.r / 255),
                               static_cast<uint8_t>(m_realColor.g * parent.g / 255),
                               static_cast<uint8_t>(m_realColor.b * parent.b / 255));
    if (m_cascadeColor)
        for (Node* c : m_children) c->updateDisplayedColor(m_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool on) {
    m_cascadeOpacity = on;
    // Switching the cascade off sends 255 down, which gives the children back their own opacity.
    uint8_t mine = on ? m_displayedOpacity : 255;
    for (Node* c : m_children) c->updateDisplayedOpacity(mine);
}

void Node::setCascadeColorEnabled(bool on) {
    m_cascadeColor = on;
    Color3B mine = on ? m_displayedColor : Color3B::WHITE;
    for (Node* c : m_children) c->updateDisplayedColor(mine);
}

void Node::setUserObject(Ref* object) { m_userObject = object; }

// --- tree --------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->m_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child");
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child");
        return;
    }
    child->m_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        log("Node::addChild: null child");
        return;
    }
    child->m_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    // A node has one parent at a time; it must be removed from the old one before it can be added
    // here.
    if (child->m_parent) {
        log("Node::addChild: child '%s' already has a parent", child->m_name.c_str());
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->m_parent = this;
    // Must be set before placeChild, which reads it to find the slot.
    child->m_localZOrder = z;
    child->m_orderOfArrival = g_nextArrival++;
    placeChild(child);
    treeChanged();
    // Inherited opacity and colour are settled before onEnter, so enter callbacks see the
    // displayed values.
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::WHITE);
    // A child joining a tree that already runs gets both enter calls here; otherwise it waits for
    // this node's own onEnter.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the first child in drawing order wins.
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

Node* Node::findChildRecursive(const std::string& name) const {
    for (Node* c : m_children) {
        if (c->m_name == name) return c;
        // Depth first: a child's whole subtree is searched before its next sibling.
        if (Node* found = c->findChildRecursive(name)) return found;
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(child, size_t(it - m_children.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // keep the child alive through its exit callbacks, which may run user code
    child->retain();
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Runs after the exit calls, while the child is still attached. Without cleanup, its timers
    // and actions stay registered, merely paused, so it can be added again.
    if (cleanup) child->cleanup();
    // the exit callbacks may have changed the list
    if (index >= m_children.size() || m_children[index] != child) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        index = it == m_children.end() ? m_children.size() : size_t(it - m_children.begin());
    }
    // If a callback has already removed the child, the tree's reference went with it, and only the
    // temporary one taken above is left to release.
    if (index < m_children.size()) {
        m_children.erase(m_children.begin() + long(index));
        child->m_parent = nullptr;
        treeChanged();
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

// The list is read afresh on every pass, so children added or removed by exit callbacks are dealt
// with too. Going from the back means erasing shifts nothing.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!m_children.empty()) detachChild(m_children.back(), m_children.size() - 1, cleanup);
}

void Node::setLocalZOrder(int z) {
    if (m_parent) {
        // Goes through the parent even when z is unchanged, which moves the node behind its
        // siblings of equal z in the list, so it is drawn after them.
        m_parent->reorderChild(this, z);
    } else {
        m_localZOrder = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    // Taken out before its z changes, because the binary search in placeChild needs the remaining
    // list sorted.
    m_children.erase(it);
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = g_nextArrival++;
    placeChild(child);
    treeChanged();
}

void Node::placeChild(Node* child) {
    // the newest arrival goes after every child of its z-order or lower:
    // the list stays in drawing order whether anything is drawn or not, so
    // logic that walks the children sees the same order either way
    auto at = std::upper_bound(m_children.begin(), m_children.end(), child->m_localZOrder,
                               [](int z, const Node* c) { return z < c->m_localZOrder; });
    // For z-orders -1, 0, 0, 2 a new child with z 0 goes in at index 3, just before the 2.
    m_children.insert(at, child);
}

bool Node::clipContainsPoint(const Vec2&) const { return true; }

bool Node::isVisibleThroughClipsAt(const Vec2& worldPoint) const {
    // Starts at the parent, so a node's own clip does not count against itself. Visibility flags
    // are not looked at.
    for (const Node* n = m_parent; n; n = n->m_parent)
        if (!n->clipContainsPoint(worldPoint)) return false;
    return true;
}

void Node::setVisible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    // Hidden subtrees are left out of walkInDrawOrder, so showing or hiding changes the order as
    // much as moving a node does.
    treeChanged();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    // Null when the topmost node is not a Scene, as in a detached branch.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- life cycle --------------------------------------------------------------

void Node::onEnter() {
    // Set first, so a child added by a callback during this method is entered by insertChild; the
    // m_running test below then keeps it from entering twice.
    m_running = true;
    // The copy holds references, so a child removed and released by a sibling's callback stays
    // valid; the parent test then skips it.
    std::vector<RefPtr<Node>> snapshot(m_children.begin(), m_children.end());
    for (auto& c : snapshot)
        if (c->m_parent == this && !c->m_running) c->onEnter();
    // Children have entered by now, so this node's timers, actions and listeners resume after
    // theirs, and the callback finds the subtree running.
    resume();
    if (m_onEnterCallback) m_onEnterCallback();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> snapshot(m_children.begin(), m_children.end());
    for (auto& c : snapshot)
        if (c->m_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> snapshot(m_children.begin(), m_children.end());
    for (auto& c : snapshot)
        if (c->m_parent == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // The callback comes first, while the node still counts as running and its children have not
    // exited.
    if (m_onExitCallback) m_onExitCallback();
    pause();
    // Cleared before the children exit, so a child added by one of their callbacks is not entered
    // into a tree that is leaving.
    m_running = false;
    std::vector<RefPtr<Node>> snapshot(m_children.begin(), m_children.end());
    for (auto& c : snapshot)
        if (c->m_parent == this && c->m_running) c->onExit();
}

void Node::cleanup() {
    // Unlike onExit, which only pauses, this removes the registrations for good, here and in the
    // whole subtree.
    stopAllActions();
    unscheduleAllCallbacks();
    if (Director* d = Director::getInstanceIfExists()) d->getEventDispatcher()->removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> snapshot(m_children.begin(), m_children.end());
    for (auto& c : snapshot) c->cleanup();
}

// --- scheduling --------------------------------------------------------------

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The negated running flag goes along with the registration, and onEnter later resumes the
    // same target. The callback captures this, which is why the destructor has to unschedule.
    getScheduler()->scheduleUpdate(this, priority, !m_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const Scheduler::Callback& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    getScheduler()->schedule(callback, this, interval, repeat, delay, !m_running, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }

void Node::pause() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- actions -----------------------------------------------------------------

ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action");
        return nullptr;
    }
    getActionManager()->addAction(action, this, !m_running);
    // Returns the action it was given, so a call can create, start and keep it in one expression.
    return action;
}

void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { getActionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return getActionManager()->getNumberOfRunningActionsInTarget(this); }

// --- drawing -----------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!m_visible) return;
    // The parent's world transform is handed down, so drawing does not climb to the root for every
    // node.
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    size_t i = 0;
    // Children with negative z go behind this node, the others in front: z-orders -1, 0, 3 draw as
    // -1, this node, 0, 3. The index carries over to the second loop, which works because the list
    // is sorted.
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, world);
}

void Node::draw(Renderer*, const AffineTransform&) {}

void Node::walkInDrawOrder(const std::function<void(Node*)>& fn) {
    // Follows the same order and the same visibility rule as visit; change the two together, or
    // logic that uses this walk will disagree with what is on screen.
    if (!m_visible) return;
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) m_children[i]->walkInDrawOrder(fn);
    fn(this);
    for (; i < m_children.size(); ++i) m_children[i]->walkInDrawOrder(fn);
}

}  // namespace engine
