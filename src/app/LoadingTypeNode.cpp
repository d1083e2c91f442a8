/*
 * Builds the loading figures, each made of head sprites over shadows, and animates them. A figure
 * is chosen by number, its init places the sprites, and nothing moves until startAnimation puts
 * endless actions on the heads. Those actions belong to the heads and not to the figure node, so
 * stopping a figure has to reach its children too.
 */
#include "app/LoadingTypeNode.h"

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {
const char* const kHeadOpen = "game/loading/loading_head_1_1.png";
const char* const kHeadHappy = "game/loading/loading_head_1_2.png";
const char* const kShadow = "game/loading/loading_shadow.png";
// The figure node sits at the window centre; the first figure's constants
// are measured from the window's left edge (its head starts at x 460 of the
// 720-point width), so they are shifted by half the width to stay on screen.
constexpr float kHalfWidth = 360.f;

// squash on landing, stretch on take-off, around one hop
FiniteTimeAction* hopInPlace(float height) {
    // Lasts 0.65 s: 0.1 + 0.4 + 0.1 + 0.05. The spawn takes as long as its longer part, the 0.4 s
    // jump, so the stretch is reached after 0.1 s and held until landing.
    return Sequence::create(ScaleTo::create(0.1f, 1.2f, 0.8f),
                            Spawn::create(ScaleTo::create(0.1f, 0.88f, 1.12f), JumpBy::create(0.4f, Vec2(0, 0), height, 1)),
                            ScaleTo::create(0.1f, 1.2f, 0.8f), ScaleTo::create(0.05f, 1.f, 1.f));
}
}  // namespace

LoadingTypeNode* LoadingTypeNode::createOfType(int type) {
    switch (type) {
        case 1: return LoadingTypeNode1::create();
        case 2: return LoadingTypeNode2::create();
        case 3: return LoadingTypeNode3::create();
        // An unknown type gives null, so the caller has to check the result.
        default: return nullptr;
    }
}

void LoadingTypeNode::stopAnimation() {
    stopAllActions();
    unscheduleUpdate();
    // Stopping leaves the heads in whatever place, scale and rotation they had reached; nothing
    // here puts them back.
    for (Node* child : getChildren()) child->stopAllActions();
}

Sprite* LoadingTypeNode::head(const char* file, float x, float y) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(x, y);
    sprite->setAnchorPoint(Vec2(0.5f, 0.f));  // squashes from the feet
    return sprite;
}

// ---- one head hopping sideways ----------------------------------------------

LoadingTypeNode1* LoadingTypeNode1::create() { return createAutoreleased<LoadingTypeNode1>(); }

bool LoadingTypeNode1::init() {
    if (!Node::init()) return false;
    m_shadow = Sprite::create(kShadow);
    // Works out to (85, -12); the head below starts at (100, -20), 15 to the right of its shadow.
    m_shadow->setPosition(445.f - kHalfWidth, -100.f + 88.f);
    addChild(m_shadow, 0);
    m_head = head(kHeadOpen, 460.f - kHalfWidth, -100.f + 80.f);
    addChild(m_head, 1);
    return true;
}

void LoadingTypeNode1::startAnimation() {
    Sprite* h = m_head;
    // One hop to the side: change the face, squash, jump by dx while stretching and settling, then
    // squash again on landing and rest for 0.1 s.
    auto leg = [h](float dx, const char* face) {
        return Sequence::create(CallFunc::create([h, face] { h->setTexture(face); }), ScaleTo::create(0.08f, 1.2f, 0.8f),
                                Spawn::create(JumpBy::create(kHopTime, Vec2(dx, 0), kHopHeight, 1),
                                              Sequence::create(ScaleTo::create(0.1f, 0.88f, 1.12f), DelayTime::create(0.2f),
                                                               ScaleTo::create(0.1f, 1.f, 1.f))),
                                ScaleTo::create(0.08f, 1.2f, 0.8f), ScaleTo::create(0.06f, 1.f, 1.f), DelayTime::create(0.1f));
    };
    // The two legs move by -kHop and +kHop, so each round ends where it began and the head does
    // not drift however long it repeats.
    m_head->runAction(RepeatForever::create(Sequence::create(leg(-kHop, kHeadOpen), leg(kHop, kHeadHappy))));
    // Without this, update() is not called and the shadow stays behind while the head hops.
    scheduleUpdate();
}

// Only x follows the head, so the shadow stays on the ground during a jump. The offset of 15
// matches the gap set in init, which keeps the shadow from jerking on the first frame.
void LoadingTypeNode1::update(float) {
    // the shadow stays under the head
    m_shadow->setPositionX(m_head->getPositionX() - 15.f);
}

// ---- three heads hopping in turn ----------------------------------------------

LoadingTypeNode2* LoadingTypeNode2::create() { return createAutoreleased<LoadingTypeNode2>(); }

bool LoadingTypeNode2::init() {
    if (!Node::init()) return false;
    const char* files[3] = {kHeadHappy, "game/loading/loading_head_2_2.png", "game/loading/loading_head_3_2.png"};
    for (int i = 0; i < 3; ++i) {
        Sprite* shadow = Sprite::create(kShadow);
        // The three columns stand at x = -150, 0 and 150.
        shadow->setPosition(-150.f + 150.f * static_cast<float>(i), -62.f);
        shadow->setScale(0.8f);
        addChild(shadow, 0);
        m_heads[i] = head(files[i], -150.f + 150.f * static_cast<float>(i), -70.f);
        m_heads[i]->setScale(1.f);
        addChild(m_heads[i], 1);
    }
    return true;
}

void LoadingTypeNode2::startAnimation() {
    // the letter animation's beat: one head every 0.8 s
    for (int i = 0; i < 3; ++i)
        m_heads[i]->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.8f * static_cast<float>(i)), hopInPlace(40.f),
            DelayTime::create(2.4f - 0.8f * static_cast<float>(i) - 0.65f))));
}

// ---- one head bouncing in place ---------------------------------------------

LoadingTypeNode3* LoadingTypeNode3::create() { return createAutoreleased<LoadingTypeNode3>(); }

bool LoadingTypeNode3::init() {
    if (!Node::init()) return false;
    Sprite* shadow = Sprite::create(kShadow);
    shadow->setPosition(0.f, -62.f);
    addChild(shadow, 0);
    m_head = head(kHeadHappy, 0.f, -70.f);
    addChild(m_head, 1);
    return true;
}

void LoadingTypeNode3::startAnimation() {
    // After the hop the head tilts by 12 degrees and back by the same amount, so the rotation does
    // not build up over the rounds. One round takes 1.55 s.
    m_head->runAction(RepeatForever::create(Sequence::create(
        hopInPlace(70.f), DelayTime::create(0.15f),
        Spawn::create(RotateBy::create(0.3f, 12.f), ScaleTo::create(0.3f, 1.05f, 0.95f)),
        Spawn::create(RotateBy::create(0.3f, -12.f), ScaleTo::create(0.3f, 1.f, 1.f)), DelayTime::create(0.15f))));
}
