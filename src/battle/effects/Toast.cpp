/*
 * Shows short-lived battle texts by attaching nodes to a parent and letting timed actions animate
 * and remove them. The fade sequence sets how long a text lives, while movement and scaling run
 * beside it and finish earlier. The combo count is static state shared by all callers.
 */
#include "battle/effects/Toast.h"

#include "battle/effects/EffectManager.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

using namespace engine;

namespace {

// Fade in over a fifth, hold, fade out over the last half, then leave.
FiniteTimeAction* fadeAndLeave(float d) {
    // The parts last 1, 1.5 and 2.5 fifths and add up to d: for d = 1, 0.2 s in, 0.3 s held and
    // 0.5 s out.
    const float a = d / 5;
    return Sequence::create(FadeIn::create(a), DelayTime::create(1.5f * a), FadeOut::create(2.5f * a),
                            RemoveSelf::create());
}

// The combo's part: a dip, a rise and a bounce in size while it fades.
void animateComboPart(Node* part, float d) {
    const float a = d / 5;
    part->setOpacity(0);
    // The moves take 19/30 of d and the scaling 0.6 of d, so both end before the fade removes the
    // part; the net rise is 20 points.
    part->runAction(Spawn::create(
        fadeAndLeave(d),
        Sequence::create(EaseSineIn::create(MoveBy::create(d / 10, Vec2(0, -30))), DelayTime::create(d / 5),
                         EaseSineOut::create(MoveBy::create(d / 3, Vec2(0, 50)))),
        Sequence::create(ScaleTo::create(a, 0.8f), DelayTime::create(d / 10), ScaleTo::create(a, 1.1f),
                         ScaleTo::create(d / 10, 1.0f))));
}

}  // namespace

void Toast::makeText(Node* parent, const std::string& text, const float& duration, const Vec2& position) {
    if (!parent) return;
    const float d = duration;
    Label* label = Label::createWithBMFont(kFont, text);
    if (!label) return;
    label->setColor(Color3B(255, 135, 228));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(position);
    label->setOpacity(0);
    parent->addChild(label, 1001);
    label->runAction(Spawn::create(
        fadeAndLeave(d),
        Sequence::create(DelayTime::create(2 * d / 5), EaseSineOut::create(MoveBy::create(d / 3, Vec2(0, 30))))));
}

void Toast::showCombo(Node* parent, const Vec2& position, float duration) {
    // Counted before the early returns, so a kill without a parent still extends the combo.
    ++comboCount;
    if (comboCount < showComboLimit) return;
    log("combo show times:%d", comboCount);
    if (!parent) return;

    Node* combo = Node::create();
    combo->setAnchorPoint(Vec2(0.5f, 0.5f));
    combo->setPosition(position);
    parent->addChild(combo, 1000);
    // Started before the parts are built, so the holder still leaves when the digit label can't be
    // made.
    combo->runAction(Sequence::create(DelayTime::create(duration), RemoveSelf::create()));

    // the word is in the picture: 连击, or the language's own (en_US: COMBO)
    Sprite* icon = Sprite::create(EffectManager::localisedPicture(kComboDir, kComboIconFile));
    icon->setPosition(Vec2(-20, 0));
    combo->addChild(icon, 1);
    animateComboPart(icon, duration);

    // The picture's cells start at '.', which makes '0' the third one.
    Label* count = Label::createWithCharMap(kComboDigits, 32, 46, '.');
    if (!count) return;
    count->setString(std::to_string(comboCount));
    count->setAnchorPoint(Vec2(0.5f, 0.5f));
    count->setPosition(Vec2(icon->getContentSize().width / 2 + 20, 0));
    combo->addChild(count, 2);
    animateComboPart(count, duration);
}

void Toast::clearCombo() {
    comboCount = 0;
    log("clear comb times:%d", comboCount);
}
