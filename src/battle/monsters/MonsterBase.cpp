/*
 * Carries the life that monsters share, from the fields filled out of a definition, through hits
 * and laser ticks, to the drops and the return to the pool. Objects are reused, so init has to
 * clear what the previous life left and reopen the guard that toDestory closes. Hits end in
 * attackedBy, which changes hit points and their display but does not itself end the life at zero.
 * Damage numbers and drops need the current battle's effect layer and are skipped without it,
 * while hit points change regardless.
 */
#include "battle/monsters/MonsterBase.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/GameGlobal.h"
#include "app/LoadingBarProgressTo.h"
#include "battle/BattleWorld.h"
#include "battle/bonus/AOEEntity.h"
#include "battle/bonus/BonusEntity.h"
#include "battle/effects/Toast.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/monsters/Monster.h"
#include "battle/role/WeaponAction.h"
#include "engine/actions/Actions.h"
#include "engine/actions/EaseActions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/LoadingBar.h"

using namespace engine;

namespace {
constexpr int kUnitsPerRing = 8;
constexpr int kUnitsPerBonus = 2;
constexpr int kFirstRingRange = 31;
constexpr int kRingRangeStep = 10;
constexpr float kRingDelay = 0.1f;
constexpr int kBonusZ = 20;

// The drop roll: [0, 1) from the battle's seeded random engine.
double drawChance() {
    // The divisor is 2^32, so even the largest 32-bit draw, 4294967295, stays below 1.
    return double(Director::getInstance()->getRandomEngine()()) / 4294967296.0;
}

// An integer in [low, high].
int randomInt(int low, int high) {
    // An empty or single-value range returns low without drawing, so the seeded sequence does not
    // advance.
    if (high <= low) return low;
    // The extra 1 makes high reachable: for 10 to 31 the span is 22, giving 10 + 0 up to 10 + 21.
    const unsigned span = static_cast<unsigned>(high - low) + 1u;
    return low + static_cast<int>(Director::getInstance()->getRandomEngine()() % span);
}

// A drop placed near an edge is pushed back inside.
float keepInside(float v, float d, float high) {
    // d is the offset the caller has already added to v, so taking it off undoes the step before
    // moving 80 further in. With high 640, v 650 and d 20 the result is 550.
    if (v >= high) return v - d - 80.f;
    if (v <= 80.f) return v + d + 80.f;
    return v;
}
}  // namespace

MonsterBase::MonsterBase() = default;
MonsterBase::~MonsterBase() = default;

float MonsterBase::enemyDelta(float dt) { return dt * GameGlobal::getInstance()->getEnemySpeedFactor(); }

bool MonsterBase::init(const MonsterInfo& info) {
    if (!Entity::init()) return false;
    setShotInterval(info.shotInterval);
    setAttNum(info.attnum);
    setSpeed(info.speed);
    setAccelerate(info.accelerate);
    setCurrentAccSpeed(Vec2());
    setCurrentSpeed(Vec2());
    setLevel(info.level);
    setCanShot(info.canShot);
    setBulletType(static_cast<BulletInfo::BulletType>(info.attType));
    setMonsterID(info.id);
    setMonsterType(info.type);
    setMonsterSkill(info.mskill);
    setName(info.name);
    setMaxBlood(static_cast<float>(info.hp));
    setiHP(info.hp);
    setMyType(ObjType::Monster);
    // a pooled monster handed out again starts a fresh life
    m_bonusList.clear();
    m_shotDir = Vec2();
    m_monsterState = MonsterState::None;
    m_slowndownType = BulletSlownType::None;
    m_slowndownTime = 0;
    m_slowndownEnding = false;
    m_shotTimer = 0;
    m_laserTimers.clear();
    // Lets toDestory run again; without this a reused monster could never be released a second
    // time.
    m_lifeEnded = false;
    return true;
}

std::string MonsterBase::armatureNameOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    // Cuts at the first dot of the last path part, so "x/blob.v2.json" gives "blob". A name
    // without slash or dot comes back whole.
    const size_t dot = stem.find('.');
    if (dot != std::string::npos) stem.resize(dot);
    return stem;
}

Armature* MonsterBase::createArmatureOf(const std::string& file, int monsterID) {
    const std::string name = armatureNameOf(file);
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    if (!name.empty() && !data->getArmatureData(name)) {
        const std::string path = "game/monster/" + name + ".ExportJson";
        if (FileUtils::getInstance()->isFileExist(path)) data->addArmatureFileInfo(path);
    }
    Armature* armature = nullptr;
    // Looked up again because the load above may have been skipped or may have registered nothing
    // under this name; both cases fall through to the empty armature.
    if (!name.empty() && data->getArmatureData(name)) armature = Armature::create(name);
    if (!armature) {
        log("MonsterBase: no armature \"%s\" for monster %d; it works unseen", name.c_str(), monsterID);
        armature = Armature::create();
    }
    return armature;
}

void MonsterBase::attachArmature(const std::string& file, int z) {
    // the loading scene normally brings the battle's armatures; one it
    // missed is loaded here, once
    m_armature = createArmatureOf(file, getMonsterID());
    addChild(m_armature, z);
}

void MonsterBase::detachArmature() {
    if (!m_armature) return;
    // The callbacks go before the armature does, so one still referenced elsewhere cannot call
    // into this monster later.
    if (ArmatureAnimation* animation = m_armature->getAnimation()) {
        animation->setMovementEventCallFunc(nullptr);
        animation->setFrameEventCallFunc(nullptr);
    }
    // m_armature still holds its reference here, which keeps the object alive while the parent
    // lets go.
    m_armature->removeFromParent();
    m_armature = nullptr;
}

AOEEntity* MonsterBase::takeAreaHit(Entity* attacker) {
    auto* area = dynamic_cast<AOEEntity*>(attacker);
    if (!area || area->hasHit(this)) return nullptr;
    // Recorded before the damage, so a repeated contact with the same area finds the hit already
    // taken. The 0 passed next makes attackedBy use the area's own attack number.
    area->addHit(this);
    attackedBy(attacker, 0);
    return area;
}

Rect MonsterBase::getMySize(const Armature* armature, float fallback) {
    Rect box = armature ? armature->getBoundingBox() : Rect();
    // The square is centred on the origin: a fallback of 80 gives x and y of -40 and sides of 80.
    if (box.size.width <= 0 || box.size.height <= 0) box = Rect(-fallback / 2, -fallback / 2, fallback, fallback);
    return box;
}

void MonsterBase::setWeaponAction(std::unique_ptr<WeaponAction> weapon) { m_weaponAction = std::move(weapon); }

void MonsterBase::initAttType() { m_weaponAction.reset(); }

void MonsterBase::shot() {
    if (m_weaponAction) m_weaponAction->shotAction(this, m_shotDir);
}

void MonsterBase::initBlood(int hp, bool show, Vec2 barPos) {
    setHealthBarImage(kBloodBarImage);
    Entity::initBlood(hp, show, barPos);
}

void MonsterBase::attackedBy(int damage) {
    BattleWorld* scene = BattleWorld::current();
    if (damage > 0 && scene && scene->getEffectLayer()) {
        char text[24];
        std::snprintf(text, sizeof text, "-%d", damage);
        Node* layer = scene->getEffectLayer();
        Toast::makeText(layer, text, 1.0f, layer->convertToNodeSpace(getWorldPosition()) + Vec2(0, 40));
    }
    const int maxHp = std::max(0, static_cast<int>(getMaxBlood()));
    // in 64 bits: a huge damage or heal must not overflow
    long long hp = static_cast<long long>(getiHP()) - damage;
    // Negative damage heals, but not past the maximum: 30 points hit by -50 with a maximum of 60
    // end at 60, not 80.
    hp = std::max(0LL, std::min(hp, static_cast<long long>(maxHp)));
    setiHP(static_cast<int>(hp));

    ui::LoadingBar* bar = getHealthBar();
    if (!getisBloodShow() || !bar) return;
    // The bar stays hidden until the first hit and then remains shown.
    if (!getisBloodShowing()) {
        bar->setVisible(true);
        if (Sprite* bg = getHealthBarBackground()) bg->setVisible(true);
        setisBloodShowing(true);
    }
    // A second hit within 0.15 s would otherwise leave two actions driving the bar to different
    // percentages.
    bar->stopActionByTag(kBloodActionTag);
    // A maximum of 0 would divide by zero. Otherwise 15 of 60 points gives 25.
    const float percent = maxHp > 0 ? static_cast<float>(double(hp) * 100.0 / maxHp) : 0.f;
    Action* ease = EaseSineIn::create(LoadingBarProgressTo::create(0.15f, percent));
    ease->setTag(kBloodActionTag);
    bar->runAction(ease);
}

int MonsterBase::attackedBy(Entity* from, int damage) {
    // With an attacker given, anything below 1 means the attacker's own attack number, so a heal
    // has to come without an attacker. The return value is 0 in every case.
    if (damage < 1 && from) damage = from->getAttNum();
    attackedBy(damage);
    return 0;
}

bool MonsterBase::laserContact(Entity* laser, float dt) {
    if (!laser) return false;
    // lasers that have ended their lives since leave their timers behind
    for (auto it = m_laserTimers.begin(); it != m_laserTimers.end();) {
        // The laser in contact is spared here because its stale entry is replaced below. Keys of
        // ended lasers are only compared, not dereferenced.
        if (it->second.life.expired() && it->first != laser)
            it = m_laserTimers.erase(it);
        else
            ++it;
    }
    auto it = m_laserTimers.find(laser);
    // A pooled laser can return at the same address, so the pointer alone does not identify it;
    // the expired life handle shows that the entry belongs to an earlier life.
    if (it == m_laserTimers.end() || it->second.life.expired()) {
        m_laserTimers[laser] = LaserTimer{laser->getLifeHandle(), kLaserFirstTick};
        return false;
    }
    it->second.timer -= dt;
    if (it->second.timer > 0) return false;
    // Re-arms from the full interval, so one contact yields at most one tick however long dt is.
    // With dt 0.05 the first contact arms 0.1, the second leaves 0.05 and the third ticks.
    it->second.timer = kLaserTickInterval;
    return true;
}

void MonsterBase::generateBonus(const Vec2& target) {
    BattleWorld* scene = BattleWorld::current();
    Node* layer = scene ? scene->getEffectLayer() : nullptr;
    if (!layer) return;
    const Vec2 origin = layer->convertToNodeSpace(getWorldPosition());
    for (const ItemChance& entry : m_bonusList) {
        // Each entry is rolled on its own, so one monster can give several drops; a chance of 1
        // always passes.
        if (drawChance() > entry.chance) continue;
        // a piece this level has given is not dropped again; a new one is
        // recorded only when the cat collects it
        if (BonusEntity::isHeroPiece(entry.itemID) && BonusEntity::isHeroPieceFound(entry.itemID)) continue;
        int count = entry.num;
        // a level gives its piece once, to the first drop that reaches the
        // cat: the pieces of one drop fly together, or the rest would be lost
        const bool piece = BonusEntity::isHeroPiece(entry.itemID);
        int ring = 0, range = kFirstRingRange;
        while (count >= 1) {
            // A count of 19 makes rings of 8, 8 and 3 units; the last holds one bonus of 2 and one
            // of 1. A hero piece puts its whole count in one ring and one bonus.
            const int n = piece ? count : std::min(count, kUnitsPerRing);
            float ox = 0, oy = 0;
            if (ring > 0) {
                // One offset is shared by the whole ring and grows with its number: ring 1 lies 5
                // to 20.5 out on each axis, ring 2 lies 10 to 51.
                ox = ring * 0.5f * static_cast<float>(randomInt(10, range));
                oy = ring * 0.5f * static_cast<float>(randomInt(10, range));
            }
            int i = 1, remaining = n;
            do {
                const int per = piece ? remaining : std::min(remaining, kUnitsPerBonus);
                BonusEntity* bonus = BonusPool::getInstance()->acquireObject(BonusInfo{entry.itemID, per, target});
                if (bonus) {
                    bonus->setMoveDelayTime(ring * kRingDelay);
                    const float popX = static_cast<float>(randomInt(10, 3 * per + 31));
                    const float popY = static_cast<float>(randomInt(10, 3 * per + 31));
                    bonus->setOcurDiffPos(Vec2(popX, popY));
                    // Later bonuses scatter further: the first gets 10 to 31 on each axis, the
                    // fourth 4 times 10 to 91, so 40 to 364.
                    const float dx = static_cast<float>(i * randomInt(10, 20 * i + 11));
                    const float dy = static_cast<float>(i * randomInt(10, 20 * i + 11));
                    const float x = keepInside(origin.x + ox + dx, dx, 640.f);
                    const float y = keepInside(origin.y + oy + dy, dy, 1200.f);
                    bonus->setPosition(Vec2(x, y));
                    bonus->start();
                    layer->addChild(bonus, kBonusZ);
                    scene->addBonus(bonus);
                }
                // Counted down even when the pool gave no bonus, so the loop still ends.
                remaining -= per;
                ++i;
            } while (remaining > 0);
            count -= n;
            ++ring;
            range += kRingRangeStep;
        }
    }
}

void MonsterBase::toDestory() {
    // a monster may be killed and run out of bounds in one frame; it goes
    // back to the pool once
    if (m_lifeEnded) return;
    m_lifeEnded = true;
    // Observers are told before the entity's own ending runs, and the pool release comes last,
    // once this life's clean-up is done.
    notifyLifeObserversDead();
    Entity::toDestory();
    m_laserTimers.clear();
    MonsterPool::getInstance()->releaseObject(this);
}

void MonsterBase::onExit() {
    Entity::onExit();
    // The weapon goes when the monster leaves the scene; shot then does nothing until a new one is
    // set.
    m_weaponAction.reset();
}
