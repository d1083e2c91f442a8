/*
 * Runs an egg that wobbles until either its time is up or a bullet opens it. start() sets the hit
 * area and starts both the wobble and the countdown in eggUpdate(). defense() stops both, then
 * plays a shake and hatch sequence on the sprite, whose last step gives the reward and removes the
 * egg. m_opened keeps the two endings apart and m_gone makes the removal happen once; init()
 * resets both.
 */
#include "battle/monsters/MonsterEgg.h"

#include <random>
#include <vector>

#include "app/AnimatePacker3.h"
#include "app/ShakeAction.h"
#include "battle/BattleWorld.h"
#include "battle/bonus/BarrierFog.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/SkillChargeReceiver.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animate.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "eggUpdate";
constexpr int kFogZ = 99;

// Both ends can be drawn: uniform(random, 1, 4) gives 1, 2, 3 or 4.
int uniform(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
}  // namespace

MonsterEgg* MonsterEgg::create(const MonsterInfo& info) { return createAutoreleased<MonsterEgg>(info); }

bool MonsterEgg::init(const MonsterInfo& info) {
    if (!MonsterBase::init(info)) return false;
    setisActiveCol(false);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (!frames->getSpriteFrameByName(kFrame) && FileUtils::getInstance()->isFileExist(kSheet))
        frames->addSpriteFramesWithFile(kSheet);
    if (m_eggSprite) m_eggSprite->removeFromParent();
    if (frames->getSpriteFrameByName(kFrame)) {
        m_eggSprite = Sprite::createWithSpriteFrameName(kFrame);
    } else {
        log("MonsterEgg: no frame \"%s\"; the egg works unseen", kFrame);
        // The blank sprite still needs a size, because start() builds the hit area from it: 80 by
        // 100 gives (-40, 0, 80, 100).
        m_eggSprite = Sprite::create();
        m_eggSprite->setContentSize(Size(80, 100));
    }
    m_eggSprite->setName("egg");
    // With the anchor at the bottom the egg tilts and squashes about its base, and the hit area in
    // start() begins at y = 0 to match.
    m_eggSprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
    addChild(m_eggSprite, 1);
    m_lifeTime = kLifeSeconds;
    m_opened = m_gone = false;
    return true;
}

void MonsterEgg::start() {
    setisActiveCol(true);
    setVisible(true);
    const Size size = m_eggSprite->getContentSize();
    setDefRect(Rect(-size.width / 2, 0, size.width, size.height));
    runEggAnim();
    schedule([this](float dt) { eggUpdate(dt); }, 0.f, kUpdateKey);
}

// One round takes 4.35 s, 3 s of it the closing rest, and then calls this method again. The turns
// of -10, 20 and -10 add up to 0, so the egg does not drift out of upright over many rounds.
void MonsterEgg::runEggAnim() {
    m_eggSprite->runAction(Sequence::create(
        RotateBy::create(0.2f, -10.f), RotateBy::create(0.4f, 20.f), RotateBy::create(0.2f, -10.f),
        DelayTime::create(0.2f), ScaleTo::create(0.2f, 1.2f, 0.8f), ScaleTo::create(0.1f, 0.9f, 1.1f),
        ScaleTo::create(0.05f, 1.0f), DelayTime::create(3.0f), CallFunc::create([this] { runEggAnim(); })));
}

void MonsterEgg::eggUpdate(float dt) {
    m_lifeTime -= dt;
    if (m_lifeTime <= 0 && !m_opened) toDestory();
}

void MonsterEgg::defense(Entity* attacker) {
    if (!attacker || attacker->getMyType() != ObjType::Bullet || m_opened || m_gone) return;
    // Set before the animation starts, so further bullets during the hatching cannot earn a second
    // reward.
    m_opened = true;
    setisActiveCol(false);
    unschedule(kUpdateKey);
    m_eggSprite->stopAllActions();
    // The wobble may have been cut off in mid-turn or mid-squash, so the pose is put back before
    // the shake.
    m_eggSprite->setRotation(0.f);
    m_eggSprite->setScale(1.f);
    std::vector<FiniteTimeAction*> steps;
    steps.push_back(ShakeAction::createWithStrength(0.4f, 10.f, 0.f));
    if (Animate* hatch = AnimatePacker3::getInstance()->getAnimate(kHatchPack)) steps.push_back(hatch);
    steps.push_back(CallFunc::create([this] {
        // toDestory() removes the sprite whose action is running this very function, so the egg is
        // held until it returns.
        RefPtr<MonsterEgg> keep(this);
        m_eggSprite->setVisible(false);
        generateBonus();
        toDestory();
    }));
    m_eggSprite->runAction(Sequence::create(steps));
}

void MonsterEgg::generateBonus() {
    BattleWorld* world = BattleWorld::current();
    if (!world) return;
    // The range 1 to 4 must match the values of Reward; each has one chance in four.
    giveReward(static_cast<Reward>(uniform(world->getRandomEngine(), 1, 4)));
}

void MonsterEgg::giveReward(Reward reward) {
    BattleWorld* world = BattleWorld::current();
    if (!world) return;
    std::mt19937& random = world->getRandomEngine();
    switch (reward) {
    case Reward::Skill: {
        const auto type = static_cast<SkillInfo::SkillType>(uniform(random, 1, 3));
        Node* effects = world->getEffectLayer();
        if (!effects) return;
        const Vec2 from = effects->convertToNodeSpace(getWorldPosition());
        SkillChargeReceiver* items = world->getItemManager();
        const Vec2 to = effects->convertToNodeSpace(items ? items->getSkillImagePosition(type) : Vec2());
        EffectManager::getInstance()->playAddSkillEffect(type, from, to);
        break;
    }
    case Reward::CoinsAndFish:
        // Braced lists are evaluated left to right, so the draw from 5 to 100 comes before the one
        // from 5 to 10; swapping them changes what a given random state yields.
        setBonusList({ItemChance{4, uniform(random, 5, 100), 1.0f}, ItemChance{3, uniform(random, 5, 10), 1.0f}});
        // The base class must be named, because this class's own generateBonus() hides the one
        // that takes a position. Without a role there is no position to pass and nothing is
        // dropped.
        if (world->getRole()) MonsterBase::generateBonus(world->getRoleWorldPosition());
        break;
    case Reward::Bubbles: EffectManager::getInstance()->playGenerateBubble(uniform(random, 1, 10), getPosition()); break;
    case Reward::Fog: {
        Node* effects = world->getEffectLayer();
        BarrierFog* fog = effects ? BarrierFog::create(BarrierInfo{}) : nullptr;
        if (!fog) return;
        fog->setPosition(effects->convertToNodeSpace(getWorldPosition()));
        effects->addChild(fog, kFogZ);
        fog->start();
        break;
    }
    }
}

void MonsterEgg::toDestory() {
    if (m_gone) return;
    m_gone = true;
    if (m_eggSprite) {
        m_eggSprite->removeFromParent();
        m_eggSprite = nullptr;
    }
    Entity::toDestory();
}
