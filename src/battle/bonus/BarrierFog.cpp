/*
 * Builds a fog cloud that starts invisible and runs its whole life as one action sequence. init
 * leaves it at scale and opacity zero, start picks a random target and queues the actions, and
 * RemoveSelf at the end takes it off its parent.
 */
#include "battle/bonus/BarrierFog.h"

#include <random>

#include "battle/BattleWorld.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

using namespace engine;

BarrierFog* BarrierFog::create(const BarrierInfo& info) { return createAutoreleased<BarrierFog>(info); }

bool BarrierFog::init(const BarrierInfo& info) {
    if (!BarrierEntity::init(info)) return false;
    if (m_fog) m_fog->removeFromParent();
    if (FileUtils::getInstance()->isFileExist(kPicture)) {
        m_fog = Sprite::create(kPicture);
    } else {
        log("BarrierFog: no picture \"%s\"", kPicture);
        m_fog = Sprite::create();
    }
    addChild(m_fog, 2);
    // The fades run on this node, so the picture, a child, only follows them with cascading on.
    setCascadeOpacityEnabled(true);
    setScale(0.f);
    setOpacity(0);
    return true;
}

void BarrierFog::start() {
    m_dismissTime = kDismissSeconds;
    const Size win = Director::getInstance()->getWinSize();
    const float s = m_fog->getContentSize().width;
    std::mt19937& random = BattleWorld::current() ? BattleWorld::current()->getRandomEngine()
                                                  : Director::getInstance()->getRandomEngine();
    const int r = std::uniform_int_distribution<int>(-100, 100)(random);
    // In a window 640 high the target's height lies between 320 and 480.
    const float u = std::uniform_real_distribution<float>(0.f, win.height / 4)(random);
    m_target = Vec2(s / 2 + static_cast<float>(r), win.height / 2 + u);
    // With 5 s a part is 1 s: 1 in, 3 shown, 1 out.
    const float part = m_dismissTime / 5;
    runAction(Sequence::create(
        Spawn::create(ScaleTo::create(part, 1.f), FadeIn::create(part), MoveTo::create(part, m_target)),
        DelayTime::create(3 * part), FadeOut::create(part), RemoveSelf::create()));
}
