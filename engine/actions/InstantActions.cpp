/*
 * Applies one immediate effect to the target, or calls a stored function, each time update runs,
 * whatever progress value it is given. Parameters are stored by init and reused by clone and
 * reverse, which build new actions through create instead of sharing this one. The actions that
 * change the node do nothing when there is no target.
 */
#include "engine/actions/InstantActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() { return createAutoreleased<Show>(); }
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}
Show* Show::clone() const { return create(); }
// Returns the common base type because the reverse is a different class.
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createAutoreleased<Hide>(); }
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
void ToggleVisibility::update(float) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// A second flip undoes the first, so a copy serves as the reverse.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }
bool RemoveSelf::init(bool cleanup) {
    m_cleanup = cleanup;
    return true;
}
void RemoveSelf::update(float) {
    // Kept as the last step, since removal with cleanup also stops this action.
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}
RemoveSelf* RemoveSelf::clone() const { return create(m_cleanup); }
RemoveSelf* RemoveSelf::reverse() const { return create(m_cleanup); }

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
bool Place::init(const Vec2& position) {
    m_position = position;
    return true;
}
void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}
Place* Place::clone() const { return create(m_position); }
// The target's earlier position is not recorded, so the reverse places it at the same point again.
Place* Place::reverse() const { return create(m_position); }

CallFunc* CallFunc::create(std::function<void()> fn) { return createAutoreleased<CallFunc>(std::move(fn)); }
bool CallFunc::init(std::function<void()> fn) {
    // An empty function is only logged; init still succeeds, and update returns early, because
    // calling an empty std::function throws.
    if (!fn) log("CallFunc: empty function; the action will do nothing");
    m_function = std::move(fn);
    return true;
}
void CallFunc::update(float) {
    if (!m_function) return;
    // the function may destroy this action's last owner: call a copy
    auto fn = m_function;
    fn();
}
CallFunc* CallFunc::clone() const { return create(m_function); }
CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return createAutoreleased<CallFuncN>(std::move(fn)); }
bool CallFuncN::init(std::function<void(Node*)> fn) {
    if (!fn) log("CallFuncN: empty function; the action will do nothing");
    m_function = std::move(fn);
    return true;
}
void CallFuncN::update(float) {
    if (!m_function) return;
    // Copied for the same reason as in CallFunc: the call may destroy this action and m_function
    // with it.
    auto fn = m_function;
    // The target is passed as it stands, null included.
    fn(m_target);
}
// Copies the stored callable, so state captured by value is duplicated while captured pointers and
// references still lead to the same objects.
CallFuncN* CallFuncN::clone() const { return create(m_function); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

}  // namespace engine
