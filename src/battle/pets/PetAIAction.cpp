/*
 * Runs a pet's actions as small state machines: start sets an action running, aiRun or the
 * armature's callbacks carry it on, and its end goes through changeAIState and stopAI to the
 * host's aiEnd. The wander and the chase share one action, told apart by whether a target is held,
 * while the shot repeats by naming itself as its own follow-up. Notifying the host may start
 * another action before the call returns, so little is done after it.
 */
#include "battle/pets/PetAIAction.h"

#include <cmath>

#include "battle/entity/Entity.h"
#include "engine/scene/Node.h"
#include "battle/role/WeaponAction.h"

using namespace engine;

namespace {

// Integer degrees of a direction, 0 up, clockwise, in [0, 360).
float facing(const Vec2& direction) {
    // The cast drops the fraction and % keeps the sign, so -450.7 becomes -90 and then 270.
    int degrees = static_cast<int>(Entity::speedToAngle(direction)) % 360;
    if (degrees < 0) degrees += 360;
    return static_cast<float>(degrees);
}

// A zero vector gives (0, 1), so a pet standing exactly on its target still has a direction and
// nothing divides by zero.
Vec2 unit(const Vec2& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 0 ? v * (1.f / len) : Vec2(0, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// the base: an activation of aiLastTime seconds

void PetAIAction::aiRun(float dt) {
    if (!isRunning()) return;
    m_timeLeft -= dt;
    if (m_timeLeft <= 0) changeAIState(PetAIRunStatus::PetAIReady);
}

// The status changes before the host hears of it, so the host may start this same action again
// from within aiEnd.
void PetAIAction::stopAI(bool notify) {
    m_status = PetAIRunStatus::PetAIStopped;
    if (notify && m_petHost) m_petHost->aiEnd(this);
}

void PetAIAction::start() {
    changeAIState(PetAIRunStatus::PetAIRunning);
    if (m_petHost && !m_animationName.empty()) m_petHost->play(m_animationName);
}

// Sets the status directly, so the host is not told and no follow-up starts.
void PetAIAction::clear() {
    m_target = nullptr;
    m_nextAction = nullptr;
    m_status = PetAIRunStatus::PetAIStopped;
}

void PetAIAction::setTarget(Entity* target) { m_target = target; }

// Asking for the present status does nothing, so starting a running action does not refill its
// time. A running action asked to become ready ends up stopped through stopAI, unless the host
// restarts it; one that was not running just takes the new status.
void PetAIAction::changeAIState(PetAIRunStatus status) {
    if (status == m_status) return;
    const bool wasRunning = isRunning();
    m_status = status;
    if (status == PetAIRunStatus::PetAIRunning) {
        m_timeLeft = m_aiLastTime;
    } else if (wasRunning) {
        // only an action that ran ends: telling the pet of one that was not
        // running would start a second action beside the running one
        stopAI(true);
    }
}

// ---------------------------------------------------------------------------
// free move: wandering, or the chase

void PetAIAction_FreeMove::start() {
    PetAIAction::start();
    genrateSpeed();
}

// The left and top edges count as inside, the right and bottom ones as outside.
bool PetAIAction_FreeMove::isInside(const Vec2& p) const {
    const Rect& r = m_freeMoveRect;
    return p.y > r.getMinY() && p.y <= r.getMaxY() && p.x >= r.getMinX() && p.x < r.getMaxX();
}

void PetAIAction_FreeMove::genrateSpeed() {
    if (m_target || !m_petHost) {
        m_moveSpeed = Vec2();
        return;
    }
    m_freeMoveTime = kRetargetTime;
    // At level 0 the speed lies from 10 to just under 60 units a second, at level 2 from 110 to
    // just under 160.
    const float magnitude = 50.f * m_ailevel + 10.f + 50.f * m_petHost->drawUnit();
    // a whole number of radians, as the wander has always turned
    const float a = static_cast<float>(m_petHost->drawUpTo(360));
    m_moveSpeed = Vec2(magnitude * std::cos(a), magnitude * std::sin(a));
    Entity* self = m_petHost->getHostEntity();
    const Vec2 p = self ? self->getPosition() : Vec2();
    const Rect& r = m_freeMoveRect;
    // On or beyond an edge, the sign of that axis is forced inwards whatever angle was drawn; the
    // other axis keeps its draw.
    if (p.y >= r.getMaxY())
        m_moveSpeed.y = -std::fabs(m_moveSpeed.y);
    else if (p.y <= r.getMinY())
        m_moveSpeed.y = std::fabs(m_moveSpeed.y);
    if (p.x <= r.getMinX())
        m_moveSpeed.x = std::fabs(m_moveSpeed.x);
    else if (p.x >= r.getMaxX())
        m_moveSpeed.x = -std::fabs(m_moveSpeed.x);
}

void PetAIAction_FreeMove::aiRun(float dt) {
    Entity* pet = m_petHost ? m_petHost->getHostEntity() : nullptr;
    if (!isRunning() || !pet) return;
    PetAIAction::aiRun(dt);
    // The countdown may just have ended this action and let the host start another, which must not
    // be moved by this one as well.
    if (!isRunning()) return;
    if (m_target) {
        // the chase, on the pet's own layer
        Node* parent = pet->getParent();
        const Vec2 to = parent ? parent->convertToNodeSpace(m_target->getWorldPosition()) : m_target->getPosition();
        const Vec2 from = pet->getPosition();
        const Vec2 direction = unit(to - from);
        // At level 0 a frame of 0.1 s covers 10 units, at level 2 it covers 30.
        const float step = dt * 100.f * static_cast<float>(m_ailevel + 1);
        const float distance = to.distance(from);
        // The last step lands on the target instead of overshooting and swinging back.
        const Vec2 next = distance <= step ? to : from + direction * step;
        pet->setPosition(next);
        pet->setRotation(facing(direction));
        // Dropping the target ends the action and notifies the host, so this comes after the move.
        // With a radius of 150, a step from 155 to 145 ends the chase.
        if (next.distance(to) <= m_petHost->getAttackRadius()) setTarget(nullptr);
        return;
    }
    m_freeMoveTime -= dt;
    // Inside the rectangle the pet keeps its line and the timer runs below zero, so leaving it
    // brings a new speed on the next run. After that, kRetargetTime gives the pet time to get back
    // before another draw.
    if (m_freeMoveTime <= 0 && !isInside(pet->getPosition())) genrateSpeed();
    pet->setPosition(pet->getPosition() + m_moveSpeed * dt);
    if (m_moveSpeed.x != 0 || m_moveSpeed.y != 0) pet->setRotation(facing(m_moveSpeed));
}

void PetAIAction_FreeMove::setTarget(Entity* target) {
    PetAIAction::setTarget(target);
    if (target) {
        m_moveSpeed = Vec2();
    } else {
        changeAIState(PetAIRunStatus::PetAIReady);
    }
}

// ---------------------------------------------------------------------------
// shot

PetAIAction_Shot::PetAIAction_Shot() = default;
// Defined here, where WeaponAction.h is included, because the header only declares WeaponAction
// and unique_ptr needs the full type to delete it.
PetAIAction_Shot::~PetAIAction_Shot() = default;

void PetAIAction_Shot::setWeapon(std::unique_ptr<WeaponAction> weapon) { m_weapon = std::move(weapon); }

// The action is set running before the target is checked, since changeAIState tells the host only
// about an action that ran. The follow-up is cleared first on that path, or the shot would be its
// own successor with nothing to aim at.
void PetAIAction_Shot::start() {
    changeAIState(PetAIRunStatus::PetAIRunning);
    Entity* pet = m_petHost ? m_petHost->getHostEntity() : nullptr;
    if (!pet || !m_target) {
        // nothing to shoot at: the pet picks its next action
        m_nextAction = nullptr;
        changeAIState(PetAIRunStatus::PetAIReady);
        return;
    }
    Node* parent = pet->getParent();
    const Vec2 to = parent ? parent->convertToNodeSpace(m_target->getWorldPosition()) : m_target->getPosition();
    pet->setRotation(facing(to - pet->getPosition()));
    m_timed = !m_petHost->hasMovement(m_animationName);
    if (!m_timed) {
        m_petHost->play(m_animationName);
        return;
    }
    // a pet drawn without its armature never hears "shot" nor the end of the
    // movement: it shoots at once and ends the volley on a timer
    m_timeLeft = kVolleyTime;
    // Needs the running status set above, as the event handler ignores an action that is not
    // running.
    petFrameEventCB("shot");
}

void PetAIAction_Shot::aiRun(float dt) {
    if (!isRunning() || !m_timed) return;
    m_timeLeft -= dt;
    if (m_timeLeft <= 0) finishVolley();
}

// A target makes the shot its own follow-up, which keeps the volleys coming. Losing it clears that
// link before the status changes, because the host looks for the next action during that change.
void PetAIAction_Shot::setTarget(Entity* target) {
    PetAIAction::setTarget(target);
    if (target) {
        m_nextAction = this;
        return;
    }
    m_nextAction = nullptr;
    if (Entity* pet = m_petHost ? m_petHost->getHostEntity() : nullptr) pet->stopAllActions();
    changeAIState(PetAIRunStatus::PetAIReady);
}

void PetAIAction_Shot::petFrameEventCB(const std::string& event) {
    Entity* pet = m_petHost ? m_petHost->getHostEntity() : nullptr;
    if (event != "shot" || !isRunning() || !m_weapon || !pet || !m_target) return;
    const Vec2 direction = unit(m_target->getWorldPosition() - pet->getWorldPosition());
    m_weapon->shotAction(pet, direction);
}

void PetAIAction_Shot::petMovementCB(const std::string& movement, bool completed) {
    if (!completed || movement != m_animationName || m_timed) return;
    finishVolley();
}

// With a radius of 300, a target at 299 is shot at again through the follow-up, while one at
// exactly 300 counts as out of range.
void PetAIAction_Shot::finishVolley() {
    Entity* pet = m_petHost ? m_petHost->getHostEntity() : nullptr;
    if (!isRunning() || !pet) return;
    if (!m_target || m_target->getWorldPosition().distance(pet->getWorldPosition()) >= m_petHost->getAttackRadius()) {
        // out of range: the pet chases again (it still holds its target)
        setTarget(nullptr);
        return;
    }
    // another shot, through the follow-up
    changeAIState(PetAIRunStatus::PetAIReady);
}

void PetAIAction_Shot::clear() {
    PetAIAction::clear();
    m_weapon.reset();
}
