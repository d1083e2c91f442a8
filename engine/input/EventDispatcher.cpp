/*
 * Keeps the registered listeners and hands each touch or key to those entitled to it. A touch is
 * offered in delivery order when it begins; one-by-one listeners that accept it claim its id, and
 * later phases follow those claims until an end or cancel removes them. All-at-once listeners hear
 * a touch only if nobody swallowed it, and keys go straight through the list in registration
 * order. Callbacks may change the listeners, so delivery walks a copy and checks each listener's
 * state again just before calling it.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

// The creation reference goes to the autorelease pool, so a listener that is neither registered
// nor retained is gone after the next drain. Registration takes a reference of its own.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* l = new EventListenerTouchAllAtOnce();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventDispatcher::EventDispatcher() = default;

void EventDispatcher::listenersChanged() {
    m_sortedValid = false;
    m_sorted.clear();
}

// Listeners may outlive the dispatcher through references held elsewhere; this marks them as
// unregistered.
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    // A listener has one node, one priority and one set of claims, so it can be registered only
    // once at a time. Remove it before binding it elsewhere.
    if (listener->m_registered) {
        log("EventDispatcher: listener already registered");
        return;
    }
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    listener->m_registered = true;
    // On a node that is not running yet the listener starts paused, and it stays so until
    // resumeEventListenersForTarget is called for that node.
    listener->m_paused = !node->isRunning();
    // Increasing numbers record who registered first and settle ties in the sort.
    listener->m_order = m_nextOrder++;
    m_listeners.emplace_back(listener);
    listenersChanged();
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) return;
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for node-bound listeners; using 1");
        fixedPriority = 1;
    }
    if (listener->m_registered) {
        log("EventDispatcher: listener already registered");
        return;
    }
    listener->m_node = nullptr;
    listener->m_fixedPriority = fixedPriority;
    listener->m_registered = true;
    listener->m_paused = false;
    listener->m_order = m_nextOrder++;
    m_listeners.emplace_back(listener);
    listenersChanged();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == m_listeners.end()) return;
    // The fields are reset before the erase because dropping the list's reference may destroy the
    // listener.
    listener->m_registered = false;
    listener->m_node = nullptr;
    // a listener added again later must not own touches it held before
    if (listener->m_kind == EventListener::Kind::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->m_claimed.clear();
    m_listeners.erase(it);
    listenersChanged();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    // Compacts the list in one pass, keeping registration order. With [A, X, B] and X bound to the
    // node, X moves to removed, B moves into slot 1 and the last slot is erased.
    auto keep = m_listeners.begin();
    // Keeps the removed listeners alive until the function returns, so that destroying one, along
    // with whatever its callbacks captured, cannot run while the list is half compacted.
    std::vector<RefPtr<EventListener>> removed;
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if ((*it)->m_node == node) {
            (*it)->m_registered = false;
            (*it)->m_node = nullptr;
            if ((*it)->m_kind == EventListener::Kind::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne*>(it->get())->m_claimed.clear();
            removed.push_back(std::move(*it));
        } else {
            // Once keep lags behind, its slot has already been moved from and is null, so this
            // assignment releases nothing.
            if (keep != it) *keep = std::move(*it);
            ++keep;
        }
    }
    m_listeners.erase(keep, m_listeners.end());
    if (!removed.empty()) listenersChanged();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : m_listeners) {
        l->m_registered = false;
        l->m_node = nullptr;
        if (l->m_kind == EventListener::Kind::TouchOneByOne)
            static_cast<EventListenerTouchOneByOne*>(l.get())->m_claimed.clear();
    }
    m_listeners.clear();
    m_sorted.clear();
    listenersChanged();
    // Touches in progress are forgotten without a cancel callback; later moves and ends with their
    // ids find no entry and are ignored.
    m_touches.clear();
}

// The cached order stays valid, since the pause flag is read at delivery. A paused one-by-one
// listener still gets the moves and the end of a touch it has claimed.
void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (auto& l : m_listeners)
        if (l->m_node == node) l->m_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (auto& l : m_listeners)
        if (l->m_node == node) l->m_paused = false;
}

// Asked right before each call, not while sorting, so a listener that an earlier callback removed,
// disabled or paused is skipped even though the copied list still holds it.
bool EventDispatcher::isDeliverable(const EventListener* l) const {
    if (!l->m_registered || !l->m_enabled || l->m_paused) return false;
    return !l->m_node || l->m_node->isRunning();
}

const std::vector<RefPtr<EventListener>>& EventDispatcher::sortedListeners() {
    Scene* scene = Director::getInstance()->getRunningScene();
    const uint64_t version = Node::getTreeVersion();
    // Any of these can change the order: the listener set, a node tree, or the scene being run.
    // The version is read before rebuilding and stored with the result.
    if (!m_sortedValid || m_sortedTreeVersion != version || m_sortedScene != scene) {
        rebuildSortedListeners(scene);
        m_sortedValid = true;
        m_sortedTreeVersion = version;
        m_sortedScene = scene;
    }
    return m_sorted;
}

void EventDispatcher::rebuildSortedListeners(Scene* scene) {
    // drawing order of the listeners' nodes in the running scene, hidden
    // ones too: whether a hidden node takes touches is the node's own
    // business; 0 for nodes not in the scene
    std::unordered_map<const Node*, unsigned> drawIndex;
    // Each bound node gets one entry however many listeners it has, so found can be compared with
    // the map size.
    for (const auto& l : m_listeners)
        if (l->m_node) drawIndex.emplace(l->m_node, 0u);
    if (!drawIndex.empty() && scene) {
        unsigned index = 0;
        size_t found = 0;
        // depth first in drawing order: children below z 0, the node, the
        // rest; an explicit stack of (node, next child, node counted yet)
        struct Frame {
            Node* node;
            size_t next;
            bool counted;
        };
        std::vector<Frame> stack;
        stack.push_back({scene, 0, false});
        // Stops as soon as every bound node has its index, leaving the rest of the tree unvisited.
        while (!stack.empty() && found < drawIndex.size()) {
            Frame& f = stack.back();
            const auto& children = f.node->getChildren();
            // Relies on children being in ascending z order: the first child at 0 or above means
            // that all those behind the node are done. A node with children at z -1 and z 0 is
            // numbered 2, between 1 and 3.
            if (!f.counted && (f.next >= children.size() || children[f.next]->getLocalZOrder() >= 0)) {
                f.counted = true;
                // Counting starts at 1, which leaves 0 to mean that the node was not found in the
                // scene.
                ++index;
                auto it = drawIndex.find(f.node);
                if (it != drawIndex.end()) {
                    it->second = index;
                    ++found;
                }
                continue;
            }
            if (f.next >= children.size()) {
                stack.pop_back();
                continue;
            }
            Node* child = children[f.next++];
            // Growing the stack may move its frames, so f must not be used after this push; f.next
            // was already advanced above.
            stack.push_back({child, 0, false});
        }
    }
    auto key = [&](const EventListener* l) -> std::pair<int, long long> {
        // band: -1 fixed negative, 0 node-bound, 1 fixed positive
        if (l->m_node) return {0, -static_cast<long long>(drawIndex[l->m_node])};  // drawn last -> first
        // Pairs compare by band and then by value. Priority -10 gives {-1, -10}, nodes drawn fifth
        // and second give {0, -5} and {0, -2}, and priority 1 gives {1, 1}, which is also their
        // delivery order.
        return {l->m_fixedPriority < 0 ? -1 : 1, l->m_fixedPriority};
    };
    m_sorted.clear();
    // node-bound listeners whose node is not in the running scene get nothing
    for (const auto& l : m_listeners)
        if (!l->m_node || drawIndex[l->m_node] != 0) m_sorted.push_back(l);
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
                         auto ka = key(a.get()), kb = key(b.get());
                         if (ka != kb) return ka < kb;
                         // Equal keys mean the same node or the same fixed priority; the listener
                         // registered earlier goes first.
                         return a->m_order < b->m_order;
                     });
}

void EventDispatcher::observe(InputRecord::Kind kind, int id, const Vec2& location, int key) {
    if (!m_observer) return;
    InputRecord record;
    record.kind = kind;
    record.id = id;
    record.location = location;
    record.key = key;
    m_observer(record);
}

void EventDispatcher::reportBackground(bool background) {
    observe(background ? InputRecord::Kind::Background : InputRecord::Kind::Foreground, 0, Vec2());
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    observe(InputRecord::Kind::TouchBegan, id, location);
    dispatchTouch(Phase::Began, id, location);
}
void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    observe(InputRecord::Kind::TouchMoved, id, location);
    dispatchTouch(Phase::Moved, id, location);
}
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    observe(InputRecord::Kind::TouchEnded, id, location);
    dispatchTouch(Phase::Ended, id, location);
}
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    observe(InputRecord::Kind::TouchCancelled, id, location);
    dispatchTouch(Phase::Cancelled, id, location);
}

void EventDispatcher::dispatchTouch(Phase phase, int id, const Vec2& location) {
    RefPtr<Touch> touch;
    if (phase == Phase::Began) {
        // If id 3 begins again while still live, the old touch is cancelled first so that its
        // claims do not carry over to the new one. This calls dispatchTouch directly, so the
        // observer sees only the input that really arrived.
        if (m_touches.count(id)) dispatchTouch(Phase::Cancelled, id, location);  // a lost release
        Touch* t = new Touch(id, location);
        touch = t;
        // The new Touch starts with one reference and the RefPtr added a second; releasing the
        // first leaves the RefPtr as owner. Releasing before the assignment would destroy it.
        t->release();
        m_touches[id] = touch;
    } else {
        auto it = m_touches.find(id);
        if (it == m_touches.end()) return;
        touch = it->second;
        touch->moveTo(location);
        // Forgotten before any callback runs, so a callback that calls cancelAllTouches cannot
        // finish this touch twice. The local RefPtr keeps the object alive until delivery is over.
        if (phase == Phase::Ended || phase == Phase::Cancelled) m_touches.erase(it);
    }
    if (!m_enabled) {
        // still forget claims so nothing waits for a release that never comes
        for (auto& l : m_listeners) {
            if (l->m_kind != EventListener::Kind::TouchOneByOne) continue;
            auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
            if (phase == Phase::Ended || phase == Phase::Cancelled)
                one->m_claimed.erase(std::remove(one->m_claimed.begin(), one->m_claimed.end(), id), one->m_claimed.end());
        }
        return;
    }

    // a copy: callbacks may add or remove listeners and nodes. A move or a
    // release goes only to the listeners that claimed the touch: with one
    // claimant (the usual case) and no all-at-once listener, the order does
    // not matter and is not worked out
    std::vector<RefPtr<EventListener>> listeners;
    // A beginning touch needs the full order, because the first listener to swallow it shuts out
    // those behind it.
    bool ordered = phase == Phase::Began;
    if (!ordered) {
        for (const auto& l : m_listeners) {
            if (l->m_kind == EventListener::Kind::TouchAllAtOnce) {
                ordered = true;
                break;
            }
            if (l->m_kind != EventListener::Kind::TouchOneByOne) continue;
            const auto& claimed = static_cast<EventListenerTouchOneByOne*>(l.get())->m_claimed;
            if (std::find(claimed.begin(), claimed.end(), id) == claimed.end()) continue;
            // as in the ordered list: a node-bound listener hears only while
            // its node is in the running scene
            if (l->m_node && l->m_node->getScene() != Director::getInstance()->getRunningScene()) continue;
            if (!listeners.empty()) {
                ordered = true;
                break;
            }
            listeners.push_back(l);
        }
    }
    // Replaces whatever the search above collected with a copy of the full list. Listeners without
    // a claim are in it too and are passed over below.
    if (ordered) listeners = sortedListeners();
    bool swallowed = false;
    for (const auto& l : listeners) {
        if (l->m_kind != EventListener::Kind::TouchOneByOne) continue;
        auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (phase == Phase::Began) {
            if (!isDeliverable(one)) continue;
            // a node shows, and takes touches, only inside its clipping ancestors
            if (one->m_node && !one->m_node->isVisibleThroughClipsAt(location)) continue;
            // Only a true result makes a claim. A listener without onTouchBegan never claims, so
            // its other touch callbacks stay silent.
            if (one->onTouchBegan && one->onTouchBegan(touch.get())) {
                // The callback may have removed its own listener. A claim added after that would
                // survive the clearing done on removal and catch a later touch with the same id if
                // the listener were registered again.
                if (one->m_registered) one->m_claimed.push_back(id);
                if (one->m_swallow) {
                    swallowed = true;
                    break;
                }
            }
            continue;
        }
        // Looked up again here because a callback earlier in this loop may have removed the
        // listener and cleared its claims.
        auto claim = std::find(one->m_claimed.begin(), one->m_claimed.end(), id);
        if (claim == one->m_claimed.end()) continue;
        // The claim ends before the callback and even when the listener is disabled, so an ended
        // touch leaves no id behind. The iterator is not used again.
        if (phase != Phase::Moved) one->m_claimed.erase(claim);
        // a claimed touch reaches its owner even if the owner was paused since
        if (!one->m_registered || !one->m_enabled) continue;
        switch (phase) {
            case Phase::Moved: if (one->onTouchMoved) one->onTouchMoved(touch.get()); break;
            case Phase::Ended: if (one->onTouchEnded) one->onTouchEnded(touch.get()); break;
            case Phase::Cancelled: if (one->onTouchCancelled) one->onTouchCancelled(touch.get()); break;
            default: break;
        }
        // If A claimed without swallowing and B behind it claimed and swallowed, a move reaches A,
        // then B, and stops there; all-at-once listeners do not hear it.
        if (one->m_swallow) {
            swallowed = true;
            break;
        }
    }
    if (swallowed) return;

    // Holds just the touch of this call, even when several fingers are down; each finger arrives
    // as a separate dispatch.
    std::vector<Touch*> touches{touch.get()};
    for (const auto& l : listeners) {
        // Unlike claimed touches, these need the listener to be deliverable in every phase, so one
        // paused in mid-touch misses the end.
        if (l->m_kind != EventListener::Kind::TouchAllAtOnce || !isDeliverable(l.get())) continue;
        auto* all = static_cast<EventListenerTouchAllAtOnce*>(l.get());
        switch (phase) {
            case Phase::Began: if (all->onTouchesBegan) all->onTouchesBegan(touches); break;
            case Phase::Moved: if (all->onTouchesMoved) all->onTouchesMoved(touches); break;
            case Phase::Ended: if (all->onTouchesEnded) all->onTouchesEnded(touches); break;
            case Phase::Cancelled: if (all->onTouchesCancelled) all->onTouchesCancelled(touches); break;
        }
    }
}

void EventDispatcher::cancelAllTouches() {
    // Ids and positions are copied first, since each dispatch erases from m_touches and its
    // callbacks may change the map further. An id that is already gone by its turn is ignored.
    std::vector<std::pair<int, Vec2>> live;
    for (auto& [id, t] : m_touches) live.emplace_back(id, t->getLocation());
    for (auto& [id, loc] : live) dispatchTouch(Phase::Cancelled, id, loc);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    observe(InputRecord::Kind::KeyPressed, 0, Vec2(), static_cast<int>(key));
    if (!m_enabled) return;
    // Keys use registration order, not priority or drawing order, and nothing swallows them: each
    // deliverable keyboard listener is called.
    std::vector<RefPtr<EventListener>> listeners(m_listeners.begin(), m_listeners.end());
    for (const auto& l : listeners) {
        if (l->m_kind != EventListener::Kind::Keyboard || !isDeliverable(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyPressed) k->onKeyPressed(key);
    }
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    observe(InputRecord::Kind::KeyReleased, 0, Vec2(), static_cast<int>(key));
    // Releases are not matched to presses: a listener that got the press hears no release if input
    // was switched off in between, and one added in between hears a release alone.
    if (!m_enabled) return;
    std::vector<RefPtr<EventListener>> listeners(m_listeners.begin(), m_listeners.end());
    for (const auto& l : listeners) {
        if (l->m_kind != EventListener::Kind::Keyboard || !isDeliverable(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyReleased) k->onKeyReleased(key);
    }
}

}  // namespace engine
