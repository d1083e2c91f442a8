/*
 * Builds a bone's display nodes from its data, keeps the chosen one attached as a child and works
 * out the bone's pose. Every change of the shown node goes through showDisplay, which swaps the
 * child and has the armature refresh its content size. The node list and the name list run in
 * parallel, so an edit to one must be matched in the other. The pose reads the parent bone's
 * finished pose, so bones are updated from root to leaf.
 */
#include "engine/armature/Bone.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

BoneTween BoneTween::lerp(const BoneTween& from, const BoneTween& to, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    BoneTween r;
    r.x = mix(from.x, to.x);
    r.y = mix(from.y, to.y);
    r.rotation = mix(from.rotation, to.rotation);
    r.scaleX = mix(from.scaleX, to.scaleX);
    r.scaleY = mix(from.scaleY, to.scaleY);
    // Rounded to the nearest step, so 0 to 255 at t = 0.5 gives 127.5 and then 128. The clamp
    // matters when t leaves 0..1: t = 1.2 would give 306, which does not fit a byte.
    r.opacity = uint8_t(std::clamp(std::lround(mix(float(from.opacity), float(to.opacity))), 0L, 255L));
    return r;
}

Bone* Bone::create(const BoneData* data, Armature* armature) { return createAutoreleased<Bone>(data, armature); }

bool Bone::init(const BoneData* data, Armature* armature) {
    if (!data || !Node::init()) return false;
    m_data = data;
    m_armature = armature;
    setName(data->name);
    for (const DisplayData& d : data->displays) {
        // A display that cannot be made still takes a slot, as null, so the indexes in the data
        // keep matching the list.
        m_displays.emplace_back(makeDisplay(d));
        m_displayNames.push_back(d.name);
    }
    // Must follow the loop: with no slots yet, any index from 0 up would be rejected as out of
    // range.
    changeDisplayWithIndex(data->displayIndex, true);
    // No parent bone is set at this point, so this is the pose without a parent; it has to be
    // updated again once one is set.
    updatePose();
    return true;
}

Bone::~Bone() = default;

Node* Bone::makeDisplay(const DisplayData& d) {
    Sprite* sprite = nullptr;
    switch (d.kind) {
        case DisplayData::Kind::None: return nullptr;
        case DisplayData::Kind::Image: sprite = Sprite::create(d.name); break;
        case DisplayData::Kind::SpriteFrame:
            if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(d.name))
                log("Bone: %s: no sprite frame named %s", m_data->name.c_str(), d.name.c_str());
            sprite = Sprite::createWithSpriteFrameName(d.name);
            break;
    }
    // A sprite that could not be created ends here as an empty slot instead of failing the whole
    // bone.
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(d.anchor);
    sprite->setPosition(d.offset);
    sprite->setRotation(d.rotation);
    sprite->setScaleX(d.scaleX);
    sprite->setScaleY(d.scaleY);
    return sprite;
}

Node* Bone::getDisplayRenderNode() const { return m_shown; }

DisplayType Bone::getDisplayRenderNodeType() const {
    if (!m_shown) return DisplayType::None;
    // The order decides the answer: a node of a class derived from Sprite reports Sprite before
    // the other types are tried.
    if (dynamic_cast<Sprite*>(m_shown)) return DisplayType::Sprite;
    if (dynamic_cast<Armature*>(m_shown)) return DisplayType::Armature;
    if (dynamic_cast<ParticleSystem*>(m_shown)) return DisplayType::Particle;
    return DisplayType::Node;
}

Node* Bone::getDisplayAt(int index) const {
    if (index < 0 || index >= int(m_displays.size())) return nullptr;
    return m_displays[size_t(index)].get();
}

// The one place that changes m_shown, which keeps it equal to the attached child. Null just
// detaches the current display.
void Bone::showDisplay(Node* display) {
    if (display == m_shown) return;
    if (m_shown) removeChild(m_shown, false);
    m_shown = display;
    if (display) {
        // a node can only have one parent: the game may hand us one in use
        if (display->getParent()) display->removeFromParentAndCleanup(false);
        addChild(display);
        applyProgramState(display);
    }
    if (m_armature) m_armature->refreshContentSize();
}

void Bone::setVisible(bool visible) {
    if (visible == isVisible()) return;
    Node::setVisible(visible);
    if (m_armature) m_armature->refreshContentSize();
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    if (index < -1 || index >= int(m_displays.size())) {
        log("Bone: %s has no display %d", getName().c_str(), index);
        return;
    }
    if (index == m_displayIndex && !force) return;
    m_displayIndex = index;
    Node* display = index < 0 ? nullptr : m_displays[size_t(index)].get();
    // showDisplay returns early for the node already shown, so a forced refresh has to reapply the
    // effect here.
    if (force && display == m_shown && display) applyProgramState(display);
    showDisplay(display);
}

void Bone::changeDisplayWithName(const std::string& name, bool force) {
    // With duplicate names the first slot wins.
    auto it = std::find(m_displayNames.begin(), m_displayNames.end(), name);
    if (it == m_displayNames.end()) {
        addDisplay(name, int(m_displays.size()));
        // Searched again because adding may have moved the list's storage, and because a failed
        // add leaves the name absent.
        it = std::find(m_displayNames.begin(), m_displayNames.end(), name);
        if (it == m_displayNames.end()) return;
    }
    changeDisplayWithIndex(int(it - m_displayNames.begin()), force);
}

void Bone::addDisplay(Node* display, int index) {
    // A negative index means slot 0, so it replaces the first display if there is one.
    if (index < 0) index = 0;
    // Holds a reference for the whole call, so the node survives the slot changes below.
    RefPtr<Node> keep(display);
    if (index >= int(m_displays.size())) {
        m_displays.emplace_back(display);
        m_displayNames.emplace_back(display ? display->getName() : std::string());
        return;
    }
    m_displays[size_t(index)] = display;
    m_displayNames[size_t(index)] = display ? display->getName() : std::string();
    if (index == m_displayIndex) showDisplay(display);
}

void Bone::addDisplay(const std::string& imageOrFrameName, int index) {
    Sprite* sprite = SpriteFrameCache::getInstance()->getSpriteFrameByName(imageOrFrameName)
                         ? Sprite::createWithSpriteFrameName(imageOrFrameName)
                         : Sprite::create(imageOrFrameName);
    if (!sprite) {
        log("Bone: %s: cannot make a display of %s", getName().c_str(), imageOrFrameName.c_str());
        return;
    }
    addDisplay(sprite, index);
    // Finds where the sprite landed. With 2 slots and index 7 it was appended, the size is now 3,
    // and min(7, 2) gives slot 2. The node overload stored the sprite's own name there, which is
    // replaced by the name changeDisplayWithName searches for.
    size_t slot = std::min(size_t(std::max(index, 0)), m_displays.size() - 1);
    m_displayNames[slot] = imageOrFrameName;
}

void Bone::removeDisplay(int index) {
    if (index < 0 || index >= int(m_displays.size())) return;
    if (index == m_displayIndex) {
        // Detached before the erase below drops the slot's reference, while m_shown still points
        // to a live node.
        showDisplay(nullptr);
        m_displayIndex = -1;
    } else if (index < m_displayIndex) {
        // Later slots move down by one: with 3 shown, removing 1 makes the same node index 2.
        --m_displayIndex;
    }
    m_displays.erase(m_displays.begin() + index);
    m_displayNames.erase(m_displayNames.begin() + index);
}

void Bone::setProgramState(ShaderProgramState* state) {
    m_programState = state;
    for (const RefPtr<Node>& d : m_displays)
        if (d) applyProgramState(d.get());
    if (m_shown) applyProgramState(m_shown);
}

void Bone::applyProgramState(Node* display) {
    // Displays that are not sprites are left alone. The engine:: prefix is needed because this
    // method's name hides the free function.
    if (auto* sprite = dynamic_cast<Sprite*>(display)) engine::applyProgramState(sprite, m_programState.get());
}

void Bone::updatePose() {
    const BoneData& d = *m_data;
    Vec2 local(d.x + m_tween.x, d.y + m_tween.y);
    float rotation = d.rotation + m_tween.rotation;
    float sx = d.scaleX * m_tween.scaleX, sy = d.scaleY * m_tween.scaleY;
    // compose with the parent's pose by parts (no skew), so the bone stays an
    // ordinary node whose transform the engine can invert and query
    if (m_parentBone) {
        // Bones are siblings under the armature, so the parent's node transform takes this
        // position straight into armature space.
        local = m_parentBone->getNodeToParentTransform().apply(local);
        rotation += m_parentBone->m_poseRotation;
        // Scales multiply down the chain: rest 2, tween 0.5 and parent 3 give 3, while rotations
        // add up.
        sx *= m_parentBone->m_poseScaleX;
        sy *= m_parentBone->m_poseScaleY;
    }
    m_poseRotation = rotation;
    m_poseScaleX = sx;
    m_poseScaleY = sy;
    // Each setter is called only when its value differs, so a bone at rest leaves its node
    // untouched.
    if (getPosition() != local) setPosition(local);
    if (getRotation() != rotation) setRotation(rotation);
    if (getScaleX() != sx) setScaleX(sx);
    if (getScaleY() != sy) setScaleY(sy);
    // Widened to unsigned before multiplying, then truncated: 200 * 128 / 255 gives 100.
    uint8_t opacity = uint8_t(unsigned(d.opacity) * m_tween.opacity / 255);
    if (getOpacity() != opacity) setOpacity(opacity);
}

}  // namespace engine
