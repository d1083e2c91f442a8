/*
 * Draws the battle's short-lived effects and removes them again, mostly by action sequences that
 * end in RemoveSelf. playEffect() handles effects placed on a parent node, and playArmedEffect()
 * those attached to a target. Effects that must not be doubled carry a node name, and that name is
 * the shared state: it is looked up before a new node is added and again when stopEffect() or a
 * breaking ice block needs the old one. Two methods reach into play itself: playAddSkillEffect()
 * grants a skill charge and playGenerateBubble() puts bubbles into the battle.
 */
#include "battle/effects/EffectManager.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "app/AnimatePacker3.h"
#include "app/GameGlobal.h"
#include "app/ShakeAction.h"
#include "battle/BattleWorld.h"
#include "battle/effects/SkillChargeReceiver.h"
#include "battle/entity/Entity.h"
#include "battle/entity/MonsterPool.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animate.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "services/GamePacks.h"
#include "services/LocaleManager.h"

using namespace engine;

namespace {

constexpr int kEffectZ = 100;
constexpr int kBubbleMonsterID = 53;
constexpr const char* kIceSheet = "game/animpacker/effect_ice_piece.plist";

// Covers the effects that are a single animation from a pack; playEffect() asks for just these
// five, so the null result is not reached from there.
const char* packOf(EffectType type) {
    switch (type) {
    case EffectType::BulletBoom: return GamePacks::kBulletBoom;
    case EffectType::BulletCollision: return GamePacks::kBulletCollision;
    case EffectType::MissileBoom: return GamePacks::kMissileBoom;
    case EffectType::MissileEffect: return GamePacks::kMissileEffect;
    case EffectType::MeteoriteBoom: return GamePacks::kMeteoriteBoom;
    default: return nullptr;
    }
}

// The pack's animation, or a step of no time when the pack or the animation
// is missing (the packer has logged it), so what follows still runs.
FiniteTimeAction* animationOf(const char* pack, const char* name = nullptr) {
    if (Animate* animate = AnimatePacker3::getInstance()->getAnimate(pack, name)) return animate;
    return DelayTime::create(0.f);
}

// The picture of the current language when there is one, else the plain one.
std::string sized(const char* format, const Node* node) {
    // The format must hold exactly one %s: "%s_ice_full" becomes "big_ice_full" for a boss and
    // "small_ice_full" for other nodes. Text beyond 63 characters would be cut.
    char name[64];
    std::snprintf(name, sizeof(name), format, EffectManager::sizeWord(node));
    return name;
}

// Null when no battle is running, so callers have to test the result before adding anything.
Node* battleEffectLayer() {
    BattleWorld* battle = BattleWorld::current();
    return battle ? battle->getEffectLayer() : nullptr;
}

// Draws come from the director's shared random engine, so adding, dropping or reordering one
// changes the numbers later callers get.
float uniform(float low, float high) {
    std::uniform_real_distribution<float> dist(low, high);
    return dist(Director::getInstance()->getRandomEngine());
}

// Both ends are included: a range of 40 to 200 can give 40 as well as 200.
int uniformInt(int low, int high) {
    std::uniform_int_distribution<int> dist(low, high);
    return dist(Director::getInstance()->getRandomEngine());
}

// Fade to `low` and back to full, for ever.
Action* pulse(float half, uint8_t low) {
    // One round takes twice the half time. The action has no end of its own; it lasts until the
    // node goes or its actions are stopped.
    return RepeatForever::create(Sequence::create(FadeTo::create(half, low), FadeTo::create(half, 255)));
}

void addParticle(Node* parent, const char* file, const Vec2& position, int z) {
    ParticleSystem* particles = ParticleSystem::create(file);
    if (!particles) return;  // logged by the loader
    // Nothing keeps a pointer to the particles, so they have to remove themselves when they
    // finish.
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(position);
    parent->addChild(particles, z);
}

}  // namespace

std::string EffectManager::localisedPicture(const std::string& dir, const std::string& file) {
    const std::string plain = dir + "/" + file;
    LocaleManager* locale = LocaleManager::getInstance();
    // The plain picture serves both when no language is set and when the language has no file of
    // its own, so a picture needs translating just where it differs.
    if (locale->getCurrentLanguage().empty()) return plain;
    const std::string path = locale->generatePath(dir, file);
    return FileUtils::getInstance()->isFileExist(path) ? path : plain;
}

const char* EffectManager::sizeWord(const Node* node) {
    // The cast gives null for a null node and for a node that is no entity, and both count as
    // small.
    const auto* entity = dynamic_cast<const Entity*>(node);
    return entity && entity->getMyType() == ObjType::Boss ? "big" : "small";
}

void EffectManager::playEffect(EffectType type, const Vec2& position, Node* parent) {
    // The listener hears the request before the parent is checked, so it is also told of effects
    // that then draw nothing.
    if (m_listener) m_listener(type, position, parent);
    switch (type) {
    case EffectType::BulletBoom:
    case EffectType::BulletCollision:
    case EffectType::MissileBoom:
    case EffectType::MissileEffect:
    case EffectType::MeteoriteBoom: {
        if (!parent) return;
        Sprite* sprite = Sprite::create();
        sprite->setPosition(position);
        parent->addChild(sprite, kEffectZ);
        // The sprite starts empty and the animation fills it. RemoveSelf must stay last in the
        // sequence, or the finished sprite would remain on the parent.
        sprite->runAction(Sequence::create(animationOf(packOf(type)), RemoveSelf::create()));
        return;
    }
    case EffectType::MonsterDead: playMonsterDead(position, parent); return;
    case EffectType::BossComing: playBossComing(position, parent); return;
    case EffectType::Warning: {
        if (!parent) return;
        Sprite* sprite = Sprite::create("game/animation/warnring/warning_icon.png");
        sprite->setPosition(position);
        // The icon grows from nothing to 1.1, settles at 1.0, blinks three times and fades: 0.5 +
        // 0.3 + 0.5 + 0.4 makes 1.7 s before it is removed.
        sprite->setScale(0.f);
        parent->addChild(sprite, kEffectZ);
        sprite->runAction(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.3f, 1.0f),
                                           Blink::create(0.5f, 3), FadeOut::create(0.4f), RemoveSelf::create()));
        return;
    }
    case EffectType::HeroHpWarning: playHeroHpWarning(); return;
    case EffectType::BulletsWarning: {
        // The name keeps repeated warnings to one frame per parent. The frame pulses without end,
        // so the caller has to take it away with stopEffect() on that same parent.
        if (!parent || parent->getChildByName(kBulletsFrameName)) return;
        Sprite* frame = Sprite::create("game/animation/warnring/effect_bulletsframe_warning.png");
        frame->setName(kBulletsFrameName);
        frame->setPosition(Vec2(position.x - 5.f, position.y));
        parent->addChild(frame, kEffectZ);
        frame->runAction(pulse(0.3f, 50));
        return;
    }
    case EffectType::BossDeath: playBossDeath(position, parent); return;
    case EffectType::Ghost: playGhost(position, parent); return;
    }
}

void EffectManager::playMonsterDead(const Vec2& position, Node* parent) {
    if (!parent) return;
    Sprite* puff = Sprite::create();
    puff->setPosition(position);
    parent->addChild(puff, kEffectZ);
    puff->runAction(Sequence::create(animationOf(GamePacks::kMonsterDead), RemoveSelf::create()));

    // the particles come a little later, and even when the puff is shorter
    // than that wait: a carrier of their own waits for them
    Node* carrier = Node::create();
    parent->addChild(carrier, kEffectZ);
    // The position is captured by value, because the caller's reference may be gone when the
    // callback runs 0.1 s later.
    carrier->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([position](Node* self) {
                                            // The particles go to the carrier's parent; as
                                            // children of the carrier they would vanish with it in
                                            // the RemoveSelf that follows at once.
                                            Node* at = self->getParent();
                                            if (!at) return;
                                            for (const char* file : {"game/particle/xgsw01.plist",
                                                                     "game/particle/xgsw002.plist",
                                                                     "game/particle/xgswg002.plist"})
                                                addParticle(at, file, position, 99);
                                        }),
                                        RemoveSelf::create()));
}

void EffectManager::playBossComing(const Vec2& position, Node* parent) {
    if (!parent) return;
    Node* banner = Node::create();
    // Without the cascade, the closing FadeOut would change the banner node alone and leave its
    // pictures fully visible until they are removed.
    banner->setCascadeOpacityEnabled(true);
    banner->setPosition(position);
    for (const char* file : {"game/animation/bosscoming/effect_bosscoming_bg1.png",
                             "game/animation/bosscoming/effect_bosscoming_bg2.png"}) {
        Sprite* bg = Sprite::create(file);
        banner->addChild(bg, 2);
        bg->runAction(pulse(0.2f, 25));
    }
    Sprite* title =
        Sprite::create(EffectManager::localisedPicture("game/animation/bosscoming", "effect_bosscoming_title.png"));
    banner->addChild(title, 3);
    title->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(0.2f, 20.f), RotateTo::create(0.2f, -20.f))));
    parent->addChild(banner, kEffectZ);
    // The banner stays for 2.2 s in all. Removing it also ends the endless pulses and the rocking
    // title, which are its children.
    banner->runAction(Sequence::create(DelayTime::create(2.0f), FadeOut::create(0.2f), RemoveSelf::create()));
}

void EffectManager::playHeroHpWarning() {
    Node* layer = battleEffectLayer();
    // The screen's name guards the label as well: while the screen is up, another warning adds
    // neither of them.
    if (!layer || layer->getChildByName(kHeroHpScreenName)) return;
    const Size win = Director::getInstance()->getWinSize();

    Sprite* screen = Sprite::create("game/animation/warnring/effect_herohp_warning_screen.png");
    screen->setName(kHeroHpScreenName);
    screen->setPosition(Vec2(win.width / 2, win.height / 2));
    layer->addChild(screen, 101);
    screen->runAction(pulse(0.5f, 80));

    Sprite* label = Sprite::create(EffectManager::localisedPicture("game/animation/warnring", "effect_herohp_warning_label.png"));
    label->setPosition(Vec2(win.width / 2, win.height * 2 / 3));
    layer->addChild(label, 102);
    // Unlike the screen, the label ends by itself after four fades of 0.5 s, so stopEffect() has
    // just the screen to remove.
    label->runAction(Sequence::create(FadeTo::create(0.5f, 255), FadeTo::create(0.5f, 80), FadeTo::create(0.5f, 255),
                                      FadeTo::create(0.5f, 80), RemoveSelf::create()));
}

void EffectManager::playBossDeath(const Vec2& position, Node* parent) {
    // With the effect layer standing in for a missing parent, the position is read in that layer's
    // coordinates.
    if (!parent) parent = battleEffectLayer();
    if (!parent) return;
    constexpr float kPi = 3.14159265358979f;
    for (int k = 0; k < 5; ++k) {
        // k = 4 points the same way as k = 0
        const float a = (k * 90.f + 45.f) * kPi / 180.f;
        Sprite* blast = Sprite::create();
        blast->setName(kBossDeadName);
        // The blasts sit on a circle of radius 100 around the position: k = 1 is at 135 degrees,
        // an offset of about (-70.7, 70.7).
        blast->setPosition(position + Vec2(std::cos(a), std::sin(a)) * 100.f);
        blast->setScale(uniform(1.4f, 1.9f));
        parent->addChild(blast, kEffectZ);
        // Each blast waits its own random time of up to half a second, so that they go off
        // scattered instead of together.
        blast->runAction(Sequence::create(DelayTime::create(uniform(0.f, 0.5f)),
                                          animationOf(GamePacks::kBossDead), RemoveSelf::create()));
    }
}

void EffectManager::playGhost(const Vec2& position, Node* parent) {
    if (!parent) parent = battleEffectLayer();
    if (!parent) return;
    Sprite* ghost = Sprite::create();
    ghost->setPosition(position);
    ghost->setScale(0.f);
    ghost->setOpacity(0);
    parent->addChild(ghost, kEffectZ);
    if (Animate* animate = AnimatePacker3::getInstance()->getAnimate(GamePacks::kGhost))
        ghost->runAction(RepeatForever::create(animate));
    // The ghost's actions run side by side. The fade-in is over after 0.7 s, well before the
    // fade-out starts at 2.8 s, so the two do not fight over the opacity.
    ghost->runAction(Spawn::create(ScaleTo::create(1.0f, 1.f), FadeIn::create(0.7f)));
    // Both moves go up by 60 while the sideways parts cancel out: every 1.4 s the ghost swings 70
    // right and back and ends 120 higher.
    ghost->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.7f, Vec2(70, 60)), MoveBy::create(0.7f, Vec2(-70, 60)))));
    // This sequence is the ghost's clock: it goes after 3.3 s, and its endless actions go with it.
    ghost->runAction(Sequence::create(DelayTime::create(2.8f), FadeOut::create(0.5f), RemoveSelf::create()));
}

// Serves the two warnings that pulse without end. The hero's warning is looked up on the effect
// layer, so the node is ignored for it; the bullets warning needs the parent it was played on.
void EffectManager::stopEffect(EffectType type, Node* node) {
    if (type == EffectType::HeroHpWarning) {
        if (Node* layer = battleEffectLayer()) layer->removeChildByName(kHeroHpScreenName);
    } else if (type == EffectType::BulletsWarning) {
        // removing the frame ends its pulse; the node's other actions are
        // not the warning's to stop
        if (node) node->removeChildByName(kBulletsFrameName);
    }
}

// When onEnd runs depends on the effect. IceFull and PetSpit do not call it. IcePiece calls it
// after the pieces have played, but not when there is no block to break. The electronic effects
// call it after their animation, or at once when there is no target.
void EffectManager::playArmedEffect(IceEffect effect, const Vec2& position, Node* target, int zOrder,
                                    std::function<void()> onEnd) {
    if (m_armedListener) m_armedListener(effect, position, target);
    // The function is copied because the sequences outlive this call, and tested because calling
    // an empty std::function throws.
    auto callEnd = [onEnd] {
        if (onEnd) onEnd();
    };
    switch (effect) {
    case IceEffect::IceFull: {
        if (!target) return;
        const std::string name = sized("%s_ice_full", target);
        // A target that already has its block keeps it, so freezing it again does not stack a
        // second one.
        if (target->getChildByName(name)) return;
        // The sheet has to be in the cache before the next line, which looks the frame up by name.
        loadTexture(kIceSheet);
        Sprite* block = Sprite::createWithSpriteFrameName(name + ".png");
        if (!block) return;
        block->setName(name);
        block->setPosition(position);
        target->addChild(block, zOrder);
        return;
    }
    case IceEffect::IcePiece: {
        if (!target) return;
        Node* block = target->getChildByName(sized("%s_ice_full", target));
        if (!block) return;
        // a breaking block is no longer the monster's ice: a new freeze during
        // the break gets a block of its own, and a second break finds none
        block->setName(sized("%s_ice_breaking", target));
        const std::string animation = sized("%s_ice_piece", target);
        // The block shakes for 0.15 s and rests for 0.05 s, so the pieces start after 0.2 s. onEnd
        // runs before the block leaves the target.
        block->runAction(Sequence::create(ShakeAction::createWithStrength(0.15f, 10.f, 0.f), DelayTime::create(0.05f),
                                          animationOf(GamePacks::kIcePieces, animation.c_str()), CallFunc::create(callEnd),
                                          RemoveSelf::create()));
        return;
    }
    case IceEffect::PetSpit: {
        if (!target) return;
        Sprite* spit = Sprite::create("game/animation/general/pet_spit.png");
        spit->setPosition(position);
        target->addChild(spit, zOrder);
        spit->runAction(Sequence::create(FadeOut::create(1.0f), RemoveSelf::create()));
        return;
    }
    case IceEffect::Electronic:
    case IceEffect::ElectronicCw3: {
        if (!target) {
            callEnd();
            return;
        }
        const bool cw3 = effect == IceEffect::ElectronicCw3;
        // The two kinds use different names, so both can crackle on one target at the same time.
        const std::string name = cw3 ? std::string(kCw3Name) : sized("%s_electronic", target);
        Node* crackle = target->getChildByName(name);
        if (crackle) {
            // A new hit restarts the crackle on the same node. Stopping the actions also drops the
            // earlier call's RemoveSelf and its onEnd; from then on the latest call's sequence
            // does both.
            crackle->stopAllActions();
        } else {
            crackle = Sprite::create();
            crackle->setName(name);
            crackle->setPosition(position);
            target->addChild(crackle, zOrder);
        }
        FiniteTimeAction* animation = nullptr;
        if (cw3) {
            const Size size = target->getContentSize();
            addParticle(crackle, "game/particle/cw3xx.plist", Vec2(size.width / 2, size.height / 2), 99);
            animation = animationOf(GamePacks::kElectronicCw3);
        } else {
            const std::string animationName = sized("effect_electronic_%s", target);
            animation = animationOf(GamePacks::kElectronic, animationName.c_str());
        }
        // The animation plays twice before onEnd. If its pack is missing, the step takes no time
        // and onEnd still runs.
        crackle->runAction(Sequence::create(Repeat::create(animation, 2), CallFunc::create(callEnd),
                                            RemoveSelf::create()));
        return;
    }
    }
}

// The charge is granted by the last part of the icon's flight, so without an effect layer or an
// icon frame this returns before anything is granted. A type of value 3 looks for the frame
// "item_3.png".
void EffectManager::playAddSkillEffect(SkillInfo::SkillType type, const Vec2& from, const Vec2& to) {
    Node* layer = battleEffectLayer();
    if (!layer) return;
    char frame[32];
    std::snprintf(frame, sizeof(frame), "item_%d.png", static_cast<int>(type));
    Sprite* icon = Sprite::createWithSpriteFrameName(frame);
    if (!icon) return;
    icon->setPosition(from);
    layer->addChild(icon, kEffectZ);

    BezierConfig path;
    // The icon first swings out to the upper left: a start at (500, 200) puts this control point
    // at (200, 500). The second one lies on the target and draws the curve in.
    path.controlPoint1 = Vec2(from.x - 300.f, from.y + 300.f);
    path.controlPoint2 = to;
    path.endPosition = to;
    auto grant = [type] {
        // looked up on arrival: the battle may have ended during the flight
        BattleWorld* battle = BattleWorld::current();
        if (!battle) return;
        SkillChargeReceiver* items = battle->getItemManager();
        if (!items) {
            log("EffectManager: no item manager to take the charge of skill %d", static_cast<int>(type));
            return;
        }
        // Runs once per icon, after the 1 s flight and before the icon is removed.
        items->useItemByID(type, 1);
    };
    icon->runAction(Sequence::create(EaseSineOut::create(BezierTo::create(1.0f, path)), CallFunc::create(grant),
                                     RemoveSelf::create()));
}

// Throws bubbles out from one point into a loose ring. A wrong monster type or an empty pool ends
// the loop early, and bubbles made before that stay in play.
void EffectManager::playGenerateBubble(int count, const Vec2& position) {
    BattleWorld* battle = BattleWorld::current();
    Node* layer = battle ? battle->getMonsterLayer() : nullptr;
    if (!layer) return;
    constexpr double kPi = 3.14159265358979323846;
    const float winWidth = Director::getInstance()->getWinSize().width;
    for (int i = 0; i < count; ++i) {
        const MonsterInfo& info = GameConfig::getInstance()->getMonster(kBubbleMonsterID);
        if (info.type != MonsterInfo::TypeBubble) {
            log("the giving monster id is not a bubble object,please check the monster id");
            return;
        }
        MonsterBase* bubble = MonsterPool::getInstance()->acquireObject(info);
        if (!bubble) {
            log("EffectManager: the monster pool made no bubble");
            return;
        }
        bubble->setName(info.name);
        battle->addBubble(bubble);
        bubble->setPosition(position);
        // The rising order draws each later bubble over the earlier ones.
        layer->addChild(bubble, 600 + i);
        bubble->start();
        // The bubbles start on one spot, so collision stays off until the callback at the end of
        // the flight. Stopping a bubble's actions before then would leave it off.
        bubble->setisActiveCol(false);

        // The angles split the circle evenly: with four bubbles, i = 1 points to 90 degrees. The
        // two distances are drawn separately, so the ring is uneven. A count of zero does not
        // enter the loop, so nothing is divided by it.
        const double a = 2.0 * i * kPi / count;
        float dx = static_cast<float>(std::cos(a) * uniformInt(40, 200));
        float dy = static_cast<float>(std::sin(a) * uniformInt(40, 200));
        // keep the ring inside the bubbles' band of the field
        if (1180.f - position.y < 50.f) dy -= 1180.f - position.y;
        if (position.y - 660.f < 50.f) dy += position.y - 660.f;
        if (position.x < 100.f) dx += position.x;
        if (position.x > winWidth - 80.f) dx -= 80.f;

        // The points are offsets from the bubble's position. With the control points on the start
        // and the end the path is straight but slow at both ends: after a quarter of the time
        // about 16 percent is covered.
        BezierConfig path;
        path.controlPoint1 = Vec2(0, 0);
        path.controlPoint2 = Vec2(dx, dy);
        path.endPosition = Vec2(dx, dy);
        bubble->runAction(Sequence::create(BezierBy::create(0.5f, path), CallFuncN::create([](Node* self) {
                                               if (auto* entity = dynamic_cast<Entity*>(self))
                                                   entity->setisActiveCol(true);
                                           })));
    }
}

void EffectManager::loadTexture(const std::string& plist) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The check spares a repeated freeze from reading the sheet again.
    if (!cache->isSpriteFramesWithFileLoaded(plist)) cache->addSpriteFramesWithFile(plist);
}

// A sheet removed here is read again by the next loadTexture() for it, which playArmedEffect()
// calls before it makes an ice block.
void EffectManager::clearTexture(const std::string& plist) {
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
}
