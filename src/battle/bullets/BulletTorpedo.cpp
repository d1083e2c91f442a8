/*
 * Flies a torpedo along a curve, lets it charge where it lands, and turns contact with a monster
 * or boss into an area effect. The flight's last step calls arrive(), which moves the state to
 * Charging; bulletUpdate() then counts the charge until it switches to Armed. The charge time
 * links the parts: it lights the marks and sets the damage in burstAttack(). The target point must
 * be set after init(), which clears it, and before start(), which reads it.
 */
#include "battle/bullets/BulletTorpedo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/bonus/AOEEntity.h"
#include "battle/BattleWorld.h"
#include "battle/bullets/BulletSound.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/render/Sprite.h"
#include "services/GamePacks.h"
#include "services/GameSounds.h"

using namespace engine;

namespace {
constexpr double kTorpedoPi = 3.14159265358979323846;
constexpr float kMarkRadius = 16.f;
constexpr float kSpinSeconds = 0.2f;
}  // namespace

bool BulletTorpedo::init(const BulletInfo& info) {
    if (!BulletBase::init(info)) return false;
    m_chargeTime = 0;
    // A charging time set for an earlier use is dropped here, so a different one has to be set
    // again after each init().
    m_maxChargingTime = kMaxChargingTime;
    m_state = Idle;
    m_shownMarks = 0;
    m_targetPos = Vec2();

    m_armature = Armature::create(info.file);
    // An empty armature stands in for a missing one, because updateActRect() uses the pointer
    // unchecked.
    if (!m_armature) m_armature = Armature::create();  // logged by the armature
    addChild(m_armature, 1);
    if (m_armature->getAnimation()) m_armature->getAnimation()->play("idle");

    m_rotary = addPicture("game/bullets/torpedo_rotary.png");
    m_rotary->setLocalZOrder(10);
    m_marks.clear();
    const Size rs = m_rotary->getContentSize();
    const Vec2 centre(rs.width / 2, rs.height / 2);
    for (int i = 1; i <= kMarks; ++i) {
        Sprite* mark = Sprite::create("game/bullets/torpedo_peannut.png");
        if (!mark) mark = Sprite::create();
        char name[16];
        std::snprintf(name, sizeof name, "pean_%d", i);
        mark->setName(name);
        // The marks go round in steps of 45 degrees with falling angle: mark 1 is at 0 degrees,
        // offset (16, 0), and mark 3 at -90 degrees, offset (0, -16).
        const double a = (2.0 - 2.0 * i) * kTorpedoPi / 8.0;
        mark->setPosition(centre + Vec2(float(std::cos(a) * kMarkRadius), float(std::sin(a) * kMarkRadius)));
        mark->setVisible(false);
        m_rotary->addChild(mark);
        m_marks.emplace_back(mark);
    }
    return true;
}

Sprite* BulletTorpedo::getMark(int index) const {
    return index >= 1 && index <= kMarks ? m_marks[size_t(index - 1)].get() : nullptr;
}

void BulletTorpedo::start() {
    setVisible(true);
    setisActiveCol(true);
    const Vec2 from = getPosition();
    const Vec2 to = m_targetPos;
    // The second control point lies 200 above the target and 100 back towards the start: flying
    // from x 100 to x 300 puts it at x 200.
    const float towardsStart = from.x < to.x ? -100.f : 100.f;
    BezierConfig curve;
    curve.controlPoint1 = from;
    curve.controlPoint2 = Vec2(to.x + towardsStart, to.y + 200.f);
    curve.endPosition = to;
    runAction(Sequence::create(EaseSineOut::create(BezierTo::create(kFlightSeconds, curve)),
                               CallFunc::create([this] { arrive(); })));
    runAction(Sequence::create(ScaleTo::create(0.3f, 1.6f), ScaleTo::create(0.5f, 1.f)));
    Action* spin = runAction(RepeatForever::create(RotateBy::create(kSpinSeconds, to.x > from.x ? 360.f : -360.f)));
    spin->setTag(kSpinTag);
    schedule([this](float dt) { bulletUpdate(dt); }, 0.f, "bulletUpdate");
}

void BulletTorpedo::arrive() {
    // a mine lies still where it landed
    stopActionByTag(kSpinTag);
    setRotation(0);
    changeTorpedoState(Charging);
}

// Leaving Charging also stops the counting in bulletUpdate(), so that path starts the endless
// pulse of the marks once.
void BulletTorpedo::changeTorpedoState(TorpedoState state) {
    m_state = state;
    if (state == Charging) {
        updateActRect();
    } else if (state == Armed) {
        updateActRect();
        for (auto& mark : m_marks) {
            mark->setVisible(true);
            mark->runAction(RepeatForever::create(
                Sequence::create(FadeTo::create(0.2f, 128), FadeTo::create(0.2f, 255))));
        }
    }
}

void BulletTorpedo::updateActRect() {
    Rect box = m_armature->getBoundingBox();
    Size size = box.size;
    // An armature without a size gets a box of 80 by 80 centred on the torpedo, so it can still be
    // touched.
    if (size.width <= 0 || size.height <= 0) size = Size(kFallbackSide, kFallbackSide);
    setActRect(Rect(-size.width / 2, -size.height / 2, size.width, size.height));
}

void BulletTorpedo::bulletUpdate(float dt) {
    if (m_state != Charging) return;
    // With 2.4 s and eight marks, one lights every 0.3 s: at 0.75 s the quotient is 2.5, so two
    // are lit. A long frame may light several in the loop below, each with its own sound.
    m_chargeTime = std::min(m_chargeTime + dt, m_maxChargingTime);
    const int lit = m_maxChargingTime > 0
                        ? std::min(kMarks, int(std::floor(m_chargeTime * kMarks / m_maxChargingTime)))
                        : kMarks;
    while (m_shownMarks < lit) {
        ++m_shownMarks;
        m_marks[size_t(m_shownMarks - 1)]->setVisible(true);
        bulletsound::play(GameSounds::kMineCountdown);
    }
    if (m_chargeTime >= m_maxChargingTime) changeTorpedoState(Armed);
}

int BulletTorpedo::burstAttack() const {
    // An attack of 10 gives 10 uncharged, 20 at half charge and 30 at full charge; fractions are
    // cut off.
    const float ratio = m_maxChargingTime > 0 ? m_chargeTime / m_maxChargingTime : 1.f;
    return int(float(getAttNum()) * (1.f + 2.f * ratio));
}

void BulletTorpedo::attacking(Entity* target) {
    if (!target || isDestroyed()) return;
    const ObjType type = target->getMyType();
    if (type != ObjType::Monster && type != ObjType::Boss) return;
    bulletsound::play(GameSounds::kMineBoom);
    // Collision and updates end before the area effect is made, and toDestory() comes last because
    // the burst still reads this bullet's attack, weapon id and position.
    setisActiveCol(false);
    setVisible(false);
    unscheduleAllCallbacks();
    if (BattleWorld* battle = BattleWorld::current()) {
        AOEInfo info;
        info.attNum = burstAttack();
        info.id = getWeaponID();
        info.name = GamePacks::kTorpedoBomb;
        if (AOEEntity* aoe = AOEEntity::create(info)) {
            aoe->setPosition(getPosition());
            if (Node* layer = battle->getLogicLayer()) layer->addChild(aoe, 10);
            battle->addPlayerBullet(aoe);
            aoe->start();
        }
    }
    toDestory();
}

BulletBase* RoleBulletTorpedo::create(const BulletInfo& info) { return createAutoreleased<RoleBulletTorpedo>(info); }
