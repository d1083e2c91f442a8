/*
 * Runs the boss's shield, a plate with two bobbing side pieces, for a limited time. start opens
 * the defence rectangle, the looping sound and the per-frame countdown. The shield can end by
 * running out, by toDestory from outside, or by leaving the scene; m_gone makes sure that only the
 * first of these does the closing work. When time runs out, the end callback is called before the
 * shield is destroyed.
 */
#include "battle/bonus/BossShieldEntity.h"

#include <cmath>

#include "battle/BattleWorld.h"
#include "battle/bonus/ShieldEntity.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "services/GameMusicTools.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "bossShieldUpdate";

// A picture of the shield, or an empty sprite when the file is missing (the
// shield then works unseen rather than showing a placeholder).
Sprite* shieldPicture(const char* file) {
    if (FileUtils::getInstance()->isFileExist(file)) return Sprite::create(file);
    log("BossShieldEntity: no picture \"%s\"", file);
    return Sprite::create();
}
}  // namespace

BossShieldEntity* BossShieldEntity::create(const ShieldInfo& info) {
    return createAutoreleased<BossShieldEntity>(info);
}

bool BossShieldEntity::init(const ShieldInfo& info) {
    for (RefPtr<Sprite>* sprite : {&m_bottom, &m_left, &m_right}) {
        if (*sprite) (*sprite)->removeFromParent();
        *sprite = nullptr;
    }
    if (!Entity::init()) return false;
    setMyType(ObjType::Shield);
    m_remaining = info.duration;
    // Also catches NaN and infinity, which would never count down properly. A duration of -3
    // becomes 0, so the shield ends on its first update during play.
    if (!(std::isfinite(info.duration) && info.duration > 0)) {
        log("BossShieldEntity: duration %f is not a time; the shield lasts none", double(info.duration));
        m_remaining = 0;
    }
    m_gone = m_soundLooping = false;
    m_bottom = shieldPicture(kBottomImage);
    m_left = shieldPicture(kLeftImage);
    m_right = shieldPicture(kRightImage);
    if (!m_bottom || !m_left || !m_right) return false;
    const float w = plateSize().width;
    m_bottom->setPosition(Vec2());
    // The side pieces sit a third of the plate's width from the centre: at -100 and 100 for a
    // plate 300 wide.
    m_left->setPosition(Vec2(-w / 3, 40));
    m_right->setPosition(Vec2(w / 3, 40));
    addChild(m_bottom, 1);
    addChild(m_left, 2);
    addChild(m_right, 2);
    for (Sprite* s : {m_bottom.get(), m_left.get(), m_right.get()}) s->setVisible(false);
    return true;
}

// The fallback size keeps the defence rectangle from being empty when the plate has no picture.
Size BossShieldEntity::plateSize() const {
    const Size size = m_bottom ? m_bottom->getContentSize() : Size();
    if (size.width > 0 && size.height > 0) return size;
    return Size(kFallbackWidth, kFallbackHeight);
}

void BossShieldEntity::start() {
    setisActiveCol(true);
    const Size size = plateSize();
    setDefRect(Rect(-size.width / 2, -size.height / 2, size.width, size.height));
    for (Sprite* s : {m_bottom.get(), m_left.get(), m_right.get()}) s->setVisible(true);
    // Up 10 and down 10 in 0.4 s; the moves cancel out, so the pieces do not wander.
    for (Sprite* s : {m_left.get(), m_right.get()})
        s->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.2f, Vec2(0, 10)), MoveBy::create(0.2f, Vec2(0, -10)))));
    schedule([this](float dt) { bossShieldUpdate(dt); }, 0.f, kUpdateKey);
    std::mt19937& random = BattleWorld::current() ? BattleWorld::current()->getRandomEngine()
                                                  : Director::getInstance()->getRandomEngine();
    // The key, 0 to 99999, is kept because stopSound needs the same one to stop this loop.
    m_soundKey = static_cast<int>(random() % 100000u);
    GameMusicTools::getInstance()->playSoundEffect(ShieldEntity::kSound, m_soundKey, true, 0.1f);
    m_soundLooping = true;
}

void BossShieldEntity::bossShieldUpdate(float dt) {
    BattleWorld* world = BattleWorld::current();
    // Time counts only while the game is being played, so a pause does not shorten the shield.
    if (!world || world->getGameState() != GameState::Playing) return;
    m_remaining -= dt;
    if (m_remaining > 0) return;
    // Collision, countdown and sound are all shut off before the callback, which therefore sees a
    // shield that no longer works.
    setisActiveCol(false);
    unschedule(kUpdateKey);
    stopSound();
    // the callback may be the boss's, which may drop this shield: keep it to the end
    RefPtr<BossShieldEntity> keep(this);
    // Moved into a local first, so the running function survives if the callback replaces
    // m_endCallback.
    if (std::function<void()> callback = std::move(m_endCallback)) callback();
    toDestory();
}

// The flag makes repeated calls harmless, as several of the ending paths come through here.
void BossShieldEntity::stopSound() {
    if (!m_soundLooping) return;
    m_soundLooping = false;
    GameMusicTools::getInstance()->stopSoundEffect(ShieldEntity::kSound, m_soundKey);
}

void BossShieldEntity::toDestory() {
    if (m_gone) return;
    // Set before the base call, so that an onExit caused by it returns early and does not queue a
    // second removal.
    m_gone = true;
    stopSound();
    Entity::toDestory();
}

void BossShieldEntity::onExit() {
    Entity::onExit();
    if (m_gone) return;
    // the boss went with its shield on: the shield ends with it
    m_gone = true;
    setisActiveCol(false);
    stopSound();
    if (BattleWorld* world = BattleWorld::current()) world->addToRemovalList(this);
}
