#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "battle/monsters/Boss.h"
#include "battle/monsters/MonsterHostage.h"
#include "battle/role/CircleWeaponSelector.h"
#include "battle/role/FightRole.h"
#include "battle/skills/ItemManager.h"
#include "battle/skills/SkillBase.h"
#include "data/GameConfig.h"
#include "data/GameGuideInfo.h"
#include "data/WeaponData.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Widget.h"
#include "screens/guide/GameGuideLayer.h"

AutoPlayer::AutoPlayer(bool endWithBattle) : m_endWithBattle(endWithBattle) {}

AutoPlayer::~AutoPlayer() { uninstall(); }

AutoPlayer::Hand AutoPlayer::Hand::forSkill(float skill) {
    if (!(skill < 1.f)) return Hand{};
    const float s = std::max(0.f, skill), clumsy = 1.f - s;
    Hand h;
    // a beginner sees a new target half a second late, a good player in a tenth
    h.reactionFrames = int(std::lround(6.f + 24.f * clumsy));
    h.dragSpeed = 20.f + 40.f * s;
    h.aimError = 6.f + 44.f * clumsy;
    h.awayShare = 0.25f * clumsy;
    h.skillPause = 45 + int(std::lround(1200.f * clumsy));
    return h;
}

void AutoPlayer::setSkill(float skill, uint32_t seed) {
    m_hand = Hand::forSkill(skill);
    m_chance.seed(seed);
    m_target = nullptr;
    m_reactWait = m_missWait = m_awayWait = 0;
}

float AutoPlayer::uniform() { return float(m_chance() >> 8) * (1.f / 16777216.f); }

float AutoPlayer::gauss() {
    // Box-Muller on the hand's own generator: the same on every platform
    const float u = std::max(uniform(), 1e-7f), v = uniform();
    return std::sqrt(-2.f * std::log(u)) * std::cos(6.2831853f * v);
}

bool AutoPlayer::handAim(const Entity* target, engine::Vec2 at, engine::Vec2& finger) {
    if (target != m_target) {
        m_target = target;
        m_reactWait = m_hand.reactionFrames;
        m_missWait = 0;
    }
    if (m_reactWait > 0) {
        --m_reactWait;
        return false;
    }
    if (m_missWait <= 0) {
        m_miss = m_hand.aimError > 0.f ? engine::Vec2(gauss() * m_hand.aimError, gauss() * m_hand.aimError)
                                       : engine::Vec2();
        m_missWait = m_hand.missFrames;
    }
    --m_missWait;
    const engine::Vec2 want = at + m_miss;
    // a finger put down lands where it is meant to; one on the glass drags
    if (!m_down || m_hand.dragSpeed <= 0.f) {
        finger = want;
        return true;
    }
    const engine::Vec2 d = want - m_last;
    const float length = d.length();
    finger = length <= m_hand.dragSpeed ? want : m_last + d * (m_hand.dragSpeed / length);
    return true;
}

void AutoPlayer::install() {
    if (m_installed) return;
    m_installed = true;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false, [this](float) { step(); });
}

void AutoPlayer::uninstall() {
    if (!m_installed) return;
    m_installed = false;
    if (engine::Director* d = engine::Director::getInstanceIfExists()) {
        // a battle that goes on without the player has nobody's finger on it
        lift(d->getEventDispatcher());
        d->getScheduler()->unscheduleUpdate(this);
    }
    m_battle = nullptr;
}

std::string AutoPlayer::summary() const {
    return "outcome: " + m_outcome + " kills: " + std::to_string(m_kills) + " stars: " + std::to_string(m_stars);
}

void AutoPlayer::step() {
    engine::EventDispatcher* touches = engine::Director::getInstance()->getEventDispatcher();
    if (GamingScene* running = GameGlobal::getInstance()->getGamingScene()) m_battle = running;
    if (!m_battle) return;
    // touches are off while the scene slides in: a finger put down then is
    // never heard, so wait and put it down afresh
    if (!touches->isEnabled()) {
        m_down = false;
        return;
    }
    const GameState state = m_battle->getGameState();
    m_kills = m_battle->getMonsterShot();
    m_counted = m_battle->getMonsterSotreCount();
    if (state == GameState::Win || state == GameState::Lose) {
        lift(touches);
        if (m_outcome == "none") {
            m_outcome = state == GameState::Win ? "win" : "lose";
            m_stars = state == GameState::Win ? m_battle->calculateStar() : 0;
            m_loseReason = state == GameState::Lose ? m_battle->getLoseReason() : -1;
            if (FightRole* cat = m_battle->getRole(); cat && cat->getMaxBlood() > 0)
                m_healthLeft = std::max(0.f, float(cat->getiHP()) / float(cat->getMaxBlood()));
            if (m_endWithBattle) engine::Director::getInstance()->end();
        }
        // the game-over layer pays the outcome when it opens
        if (m_battle->getChildByName("gameover_layer")) m_settled = true;
        return;
    }
    if (m_battleFrames == 0) m_skillsUsed = 0, m_bossFrames = 0, m_switches = 0, m_switchWait = 0;
    ++m_battleFrames;
    if (state != GameState::Playing) {
        lift(touches);
        return;
    }
    // hostages are never aimed at, nor is a monster with a hostage in the
    // line of fire from the cat (shooting one loses the level)
    std::vector<engine::Vec2> hostages;
    std::vector<const Entity*> hostageEntities;
    for (const engine::RefPtr<Entity>& e : m_battle->getEnemyList())
        if (e && e->getMyType() == ObjType::Monster && dynamic_cast<MonsterHostage*>(e.get())) {
            hostages.push_back(e->getWorldPosition());
            hostageEntities.push_back(e.get());
        }
    const engine::Vec2 from = m_battle->getRoleWorldPosition();
    FightRole* cat = m_battle->getRole();
    const engine::Vec2 catAt = cat ? cat->getWorldPosition() : engine::Vec2();
    Entity* lowest = nullptr;
    engine::Vec2 lowestAt;
    int crowd = 0;
    for (const engine::RefPtr<Entity>& e : m_battle->getEnemyList()) {
        if (!e || !e->getisActiveCol()) continue;
        if (e->getMyType() != ObjType::Monster && e->getMyType() != ObjType::Boss) continue;
        if (std::find(hostageEntities.begin(), hostageEntities.end(), e.get()) != hostageEntities.end()) continue;
        // one outside the field (a wave monster waiting at the edge) cannot be
        // aimed at, nor one still behind the top bar: a finger put down there
        // would press the pause button, and lifting it would pause the battle
        const engine::Vec2 at = e->getWorldPosition();
        if (at.x < 0.f || at.x > 720.f || at.y > kTopBar) continue;
        ++crowd;
        if (hostageInLine(from, at, hostages)) continue;
        // one low beside the cat lies outside the gun's arc: aiming at it
        // would hold the trigger up while the others come on
        if (cat && !inArc(cat->getRoleInfo(), catAt, at)) continue;
        if (!lowest || at.y < lowestAt.y) lowest = e.get(), lowestAt = at;
    }
    useSkills(touches, crowd, !hostages.empty());
    switchWeapons(touches, crowd, m_bossFights, !hostages.empty());
    // while a hostage is in the field, shots that spread or chain are held
    // until the ring has turned to a gun that fires straight
    const WeaponData* armed = m_battle->getRole() ? m_battle->getRole()->getCurrentWeapon() : nullptr;
    if (!lowest || (!hostages.empty() && armed && spreadsOrChains(int(armed->getBulletType())))) {
        lift(touches);
        return;
    }
    // a person looks away now and then, and the finger comes up
    if (m_awayWait > 0) {
        --m_awayWait;
        lift(touches);
        return;
    }
    if (m_hand.awayShare > 0.f &&
        uniform() < m_hand.awayShare / (float(m_hand.awayFrames) * (1.f - m_hand.awayShare))) {
        m_awayWait = m_hand.awayFrames / 2 + int(uniform() * float(m_hand.awayFrames));
        lift(touches);
        return;
    }
    engine::Vec2 aim;
    // a target not seen yet: the finger stays where it was
    if (!handAim(lowest, lowestAt, aim)) return;
    // the top bar and the buttons beside the cat are no place for the
    // finger, whatever the miss
    aim.y = std::clamp(aim.y, from.y + kBelowAim, kTopBar - 1.f);
    if (m_down)
        touches->dispatchTouchMoved(kFinger, aim);
    else
        touches->dispatchTouchBegan(kFinger, aim);
    m_down = true;
    m_last = aim;
}

bool AutoPlayer::hostageInLine(engine::Vec2 from, engine::Vec2 target, const std::vector<engine::Vec2>& hostages) {
    const float dx = target.x - from.x, dy = target.y - from.y;
    const float length2 = dx * dx + dy * dy;
    for (const engine::Vec2& h : hostages) {
        // the nearest point of the shot's path to the hostage
        const float t = length2 > 0.f ? ((h.x - from.x) * dx + (h.y - from.y) * dy) / length2 : 0.f;
        // a hostage behind the cat is never in the way; past the target the
        // bullets fly on to the top of the field
        if (t <= 0.f) continue;
        const float px = from.x + t * dx - h.x, py = from.y + t * dy - h.y;
        if (px * px + py * py < kHostageClearance * kHostageClearance) return true;
    }
    return false;
}

bool AutoPlayer::inArc(const RoleInfo& info, engine::Vec2 from, engine::Vec2 target) {
    const engine::Vec2 d = target - from;
    if (d.x == 0.f && d.y == 0.f) return false;
    const float a = Entity::speedToAngle(d);
    return a >= info.aimMinAngle && a <= info.aimMaxAngle;
}

void AutoPlayer::lift(engine::EventDispatcher* touches) {
    if (!m_down) return;
    touches->dispatchTouchEnded(kFinger, m_last);
    m_down = false;
}

void AutoPlayer::useSkills(engine::EventDispatcher* touches, int crowd, bool hostages) {
    bool bossFights = false;
    for (const engine::RefPtr<Entity>& e : m_battle->getEnemyList()) {
        auto* boss = e && e->getMyType() == ObjType::Boss ? dynamic_cast<Boss*>(e.get()) : nullptr;
        if (boss && (boss->getState() == BossStatus::BossFight || boss->getState() == BossStatus::BossFrozen))
            bossFights = true;
    }
    if (bossFights) ++m_bossFrames;
    m_bossFights = bossFights;
    if (m_skillWait > 0) {
        --m_skillWait;
        return;
    }
    auto* items = dynamic_cast<ItemManager*>(m_battle->getChildByName(ItemManager::kName));
    if (!items || (!bossFights && !m_skillsEverywhere)) return;
    // the tutorial's battles keep the skills for the third one, which hands
    // them out one by one and taps them itself: a bomb spent before its step
    // leaves the step none to fire (the button opens the exchange instead,
    // and the battle waits there)
    const int step = GameGuideLayer::currentGuideSid();
    if (step < kGuideEndStep && step != kGuideDoneStep) return;
    auto ready = [items](SkillInfo::SkillType type) {
        SkillBase* skill = items->getSkill(type);
        return skill && skill->getCanUse() && skill->getCurrentNum() > 0;
    };
    FightRole* cat = m_battle->getRole();
    const bool hurt = cat && cat->getMaxBlood() > 0 && float(cat->getiHP()) < kShieldBelow * cat->getMaxBlood();
    SkillInfo::SkillType pick = SkillInfo::SkillNone;
    if (hurt && ready(SkillInfo::SkillShield) && !cat->getChildByName("shield"))
        pick = SkillInfo::SkillShield;
    else if (!bossFights && crowd < kCrowd)
        pick = SkillInfo::SkillNone;  // outside boss fights the bomb and the freeze wait for a crowd
    else if (!hostages && ready(SkillInfo::SkillBomb))
        pick = SkillInfo::SkillBomb;
    else if (ready(SkillInfo::SkillFreeze))
        pick = SkillInfo::SkillFreeze;
    if (pick == SkillInfo::SkillNone) return;
    tap(touches, items->getSkillImagePosition(pick));
    ++m_skillsUsed;
    m_skillWait = m_hand.skillPause;
}

void AutoPlayer::tap(engine::EventDispatcher* touches, engine::Vec2 at) {
    // the aiming finger comes up first and goes down again afterwards: the
    // role's control takes the end of any touch as the trigger let go
    lift(touches);
    touches->dispatchTouchBegan(kSkillFinger, at);
    touches->dispatchTouchEnded(kSkillFinger, at);
}

bool AutoPlayer::spreadsOrChains(int bulletType) { return bulletType == 3 || bulletType == 4 || bulletType == 7; }

float AutoPlayer::weaponScore(int bulletType, float damagePerSecond, bool ready, bool crowd, bool hostages) {
    if (!ready) return 0.f;
    // spread shots and bomb blasts hit several monsters of a crowd at once,
    // and a hostage beside the aim as well, as do chaining shots
    const bool area = bulletType == 3 || bulletType == 4;
    if (hostages && spreadsOrChains(bulletType)) return damagePerSecond * kNearHostageWeight;
    return damagePerSecond * (crowd && area ? kCrowdWeight : 1.f);
}

void AutoPlayer::switchWeapons(engine::EventDispatcher* touches, int crowd, bool bossFights, bool hostages) {
    if (m_switchWait > 0) {
        --m_switchWait;
        return;
    }
    // the ring the cat turns (no search of the battle's whole tree each frame)
    FightRole* cat = m_battle->getRole();
    auto* ring = cat ? dynamic_cast<CircleWeaponSelector*>(cat->getWeaponSelector()) : nullptr;
    if (!ring || ring->isOnAction()) return;
    const size_t n = ring->getCount();
    if (n == 0) return;
    size_t head = 0;
    for (size_t i = 0; i < n; ++i)
        if (ring->getNode(i) == ring->getHead()) head = i;
    auto score = [&](size_t index) {
        CandidateNode* node = ring->getNode(index);
        const int sid = node ? node->getNodeSid() : -1;
        WeaponData* w = sid > 0 ? GameConfig::getInstance()->getWeaponDataBySid(sid) : nullptr;
        if (!w) return 0.f;
        const bool ready = !cat->isReloading(sid) && cat->getMagazine(sid) > 0 && !ring->isExchangeWeapon(sid);
        return weaponScore(int(w->getBulletType()), w->getSecondAtkPowerByLv(std::max(1, w->getCurLv())), ready,
                           !bossFights && crowd >= kCrowd, hostages);
    };
    // an empty magazine that does not refill by itself (a level without
    // reloading refills only from a tap on the weapon in front) is reloaded
    // first; the ring counts that reload while another weapon fires
    const int headSid = ring->getHeadSid();
    if (headSid > 0 && cat->getCurrentWeaponSid() == headSid && cat->getMagazine(headSid) <= 0 &&
        !cat->isReloading(headSid) && !ring->isExchangeWeapon(headSid)) {
        tapSlot(touches, "Image_weapon1");
        return;
    }
    const float now = score(head);
    const float next = score((head + 1) % n), fore = score((head + n - 1) % n);
    const float best = n < 2 ? 0.f : std::max(next, fore);
    if (best <= 0.f || best < now * kSwitchGain) return;
    // the ring's side slots turn it: "Image_weapon2" to the next weapon,
    // "Image_weapon3" to the one before
    if (tapSlot(touches, next >= fore ? "Image_weapon2" : "Image_weapon3")) ++m_switches;
}

bool AutoPlayer::tapSlot(engine::EventDispatcher* touches, const char* name) {
    auto* slot = engine::ui::LayoutLoader::seekNodeByName<engine::ui::Widget>(m_battle.get(), name);
    if (!slot || !slot->getParent()) return false;
    tap(touches, slot->getParent()->convertToWorldSpace(slot->getPosition()));
    m_switchWait = kSwitchPause;
    return true;
}
