/*
 * Alternates a monster between visible and faded flight, using one timer that restarts at each
 * fade switch. The return value of actionUpdate decides who drives the frame: the host while
 * visible, the style while faded and on the frame of a switch. Switches run through changeState,
 * which sets collision and timer before handing the state to the host.
 */
#include "battle/monsters/MonsterActionStyle.h"

#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletElectromagnetic.h"
#include "battle/monsters/MonsterBase.h"
#include "engine/armature/Armature.h"

using namespace engine;

bool MAction_FadeInout::actionUpdate(float dt) {
    MonsterBase* host = getHost();
    if (!host) return true;
    switch (host->getMonsterState()) {
    case MonsterState::Move:
    case MonsterState::CapturedMove:
        // seen on the plain clock; only the faded flight is an enemy movement
        m_elapsed += dt;
        if (m_elapsed >= m_fadeInOutTime) {
            changeState(MonsterState::Faded);
            return false;
        }
        return true;
    case MonsterState::Appear: changeState(MonsterState::Faded); return false;
    case MonsterState::Faded: {
        const float enemyDt = MonsterBase::enemyDelta(dt);
        host->moveStep(enemyDt);
        // Counts enemy time, so with a speed factor of 0.5 a 3 s fade lasts 6 s of real time.
        m_elapsed += enemyDt;
        if (m_elapsed >= m_fadeInOutTime) changeState(MonsterState::Move);
        return false;
    }
    default: return true;
    }
}

void MAction_FadeInout::changeState(MonsterState state) {
    MonsterBase* host = getHost();
    if (!host) return;
    Armature* armature = host->getArmature();
    switch (state) {
    case MonsterState::Move:
        host->setisActiveCol(true);
        m_elapsed = 0;
        if (armature) armature->setOpacity(255);
        host->changeState(MonsterState::Move);
        break;
    case MonsterState::Faded:
        m_elapsed = 0;
        if (armature) {
            // Without the cascade the opacity would not reach the armature's child nodes.
            armature->setCascadeOpacityEnabled(true);
            armature->setOpacity(kFadedOpacity);
        }
        host->setisActiveCol(false);
        host->changeState(MonsterState::Faded);
        break;
    default: host->changeState(state); break;
    }
}

bool MAction_FadeInout::defence(Entity* attacker) {
    MonsterBase* host = getHost();
    if (!host || host->getMonsterState() != MonsterState::Faded) return true;
    auto* bullet = dynamic_cast<BulletElectromagnetic*>(attacker);
    if (!bullet || bullet->getBulletType() != BulletInfo::TypeElectromagnetic) return false;
    host->setSlowndownType(bullet->getSlownType());
    // Move comes first to restore opacity and collision, then Slowed replaces it. Unbinding is
    // last because changeState returns early without a host.
    changeState(MonsterState::Move);
    host->changeState(MonsterState::Slowed);
    bindHost(nullptr);
    return false;
}
