/*
 * Keeps one entry per target, found through a map for lookups and walked through a vector in the
 * per-frame pass. Removing an action clears its slot and raises a flag; the end of the outermost
 * update() then compacts the lists, drops empty entries and releases their targets. Indices and
 * entry pointers therefore stay valid while step() or stop() calls back to add or remove actions.
 * The manager owns one reference to a listed action and one to the target of an entry.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// Held through unique_ptr so its address survives growth of m_elements: m_byTarget and a running
// update() both keep raw pointers to it.
struct ActionManager::Element {
    Node* target = nullptr;          // retained
    std::vector<Action*> actions;    // retained; null slots are removed ones
    bool paused = false;
    bool dirty = false;              // has null slots
    size_t stepCount = 0;            // actions this update's pass steps
};

ActionManager::ActionManager() = default;

// Gives back the references without calling stop(), so actions still listed here get no end notice
// from the manager.
ActionManager::~ActionManager() {
    for (auto& e : m_elements) {
        for (Action* a : e->actions)
            if (a) a->release();
        e->target->release();
    }
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        auto owned = std::make_unique<Element>();
        e = owned.get();
        e->target = target;
        // Applies to a new entry only. One that exists already, even if emptied and waiting for
        // the sweep, keeps its own paused state.
        e->paused = paused;
        target->retain();
        m_elements.push_back(std::move(owned));
        m_byTarget[target] = e;
    }
    assert(std::find(e->actions.begin(), e->actions.end(), action) == e->actions.end() &&
           "action already running");
    // Retained and listed before it starts, so the entry is complete if startWithTarget() leads
    // back into the manager.
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(Element& e, size_t index) {
    Action* a = e.actions[index];
    if (!a) return;
    // Clearing instead of erasing keeps the later indices steady for a loop in progress, such as
    // the one in update().
    e.actions[index] = nullptr;
    e.dirty = true;
    m_needsSweep = true;
    // the slot is cleared first: stop() may run code that removes actions
    a->stop();
    a->release();
}

void ActionManager::compactElement(Element& e) {
    if (!e.dirty) return;
    e.actions.erase(std::remove(e.actions.begin(), e.actions.end(), nullptr), e.actions.end());
    e.dirty = false;
}

void ActionManager::eraseEmptyElements() {
    // compacting can release the last reference to a target whose destructor
    // comes back here; collect first, release after the vectors are consistent
    std::vector<Node*> released;
    for (auto& e : m_elements) {
        compactElement(*e);
        if (e->actions.empty()) {
            m_byTarget.erase(e->target);
            // Kept aside because the entry holding this pointer is destroyed below, before the
            // release.
            released.push_back(e->target);
        }
    }
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(),
                                    [](const std::unique_ptr<Element>& e) { return e->actions.empty(); }),
                     m_elements.end());
    for (Node* n : released) n->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // stop() nulls the current target and setTarget() can change it, while the original target
    // stays the one the entry was filed under.
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            removeActionAt(*e, i);
            break;
        }
    }
    m_needsSweep = true;
}

void ActionManager::removeAllActions() {
    for (auto& e : m_elements)
        for (size_t i = 0; i < e->actions.size(); ++i) removeActionAt(*e, i);
    m_needsSweep = true;
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) removeActionAt(*e, i);
    m_needsSweep = true;
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeActionAt(*e, i);
            break;
        }
    }
    m_needsSweep = true;
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) removeActionAt(*e, i);
    m_needsSweep = true;
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

size_t ActionManager::getNumberOfTargets() const {
    // Entries can't simply be counted: one whose actions have gone stays listed until the next
    // sweep.
    size_t n = 0;
    for (const auto& e : m_elements)
        if (getNumberOfRunningActionsInTarget(e->target) > 0) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // Without an entry this does nothing and isn't remembered; a later addAction() goes by its own
    // paused argument.
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    ++m_updateDepth;
    const size_t elementCount = m_elements.size();
    // actions added during the pass, to any target, start next frame
    for (size_t ei = 0; ei < elementCount; ++ei) m_elements[ei]->stepCount = m_elements[ei]->actions.size();
    for (size_t ei = 0; ei < elementCount; ++ei) {
        Element* e = m_elements[ei].get();
        if (e->paused) continue;
        const size_t actionCount = std::min(e->stepCount, e->actions.size());
        for (size_t ai = 0; ai < actionCount; ++ai) {
            Action* a = e->actions[ai];
            if (!a) continue;
            a->retain();  // a callback inside may remove it
            a->step(dt);
            // If the step removed this action, its slot is null and stop() has already run, so
            // isDone() isn't asked.
            if (e->actions[ai] == a && a->isDone()) removeActionAt(*e, ai);
            a->release();
            // A callback that pauses the target ends its turn at once; the remaining actions wait
            // for an update after it resumes.
            if (e->paused) break;
        }
    }
    --m_updateDepth;
    // targets left without actions are released here, not inside the
    // removal calls, which may come from the target's own cleanup
    if (m_updateDepth == 0 && m_needsSweep) {
        // Lowered before the sweep, so a removal made by a target's destructor raises it again for
        // the next update.
        m_needsSweep = false;
        eraseEmptyElements();
    }
}

}  // namespace engine
