/*
 * Builds a tree of bones from shared armature data and keeps their transforms, the content size
 * and the bounding box in step. Each scheduled update only advances the animation, which sets the
 * bones' tweens and then calls back into updateBoneTransforms. The bones sit in a list for ordered
 * passes and in a map for lookup by name, and both are filled once in init.
 */
#include "engine/armature/Armature.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

namespace engine {

Armature* Armature::create(const std::string& name) { return createAutoreleased<Armature>(name); }

Armature* Armature::create() { return createAutoreleased<Armature>(); }

bool Armature::init() {
    if (!Node::init()) return false;
    // the origin is the armature's registration point whatever the anchor
    setIgnoreAnchorPointForPosition(true);
    // Empty data instead of null, so the animation finds a valid object with no movements in it.
    m_data = std::make_shared<ArmatureData>();
    m_animation = ArmatureAnimation::create(this);
    return true;
}

bool Armature::init(const std::string& name) {
    // Looked up before anything is set up, so an unknown name fails without a half-built node.
    std::shared_ptr<const ArmatureData> data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        log("Armature: no armature data named %s", name.c_str());
        return false;
    }
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    m_armatureName = name;
    m_data = data;
    m_animation = ArmatureAnimation::create(this);
    // the data lists parents before children
    for (const BoneData& bd : m_data->bones) {
        // The bone gets the address of an entry in m_data, and this armature's shared ownership
        // keeps that data alive.
        Bone* bone = Bone::create(&bd, this);
        if (!bone) continue;
        // getBone sees only bones made so far, which is why the parents-first order matters; a
        // parent that is not in the map comes back as null.
        if (!bd.parent.empty()) bone->setParentBone(getBone(bd.parent));
        bone->updatePose();
        addChild(bone, bd.zOrder);
        m_bones.push_back(bone);
        m_boneRefs.emplace_back(bone);
        m_boneDic[bd.name] = bone;
    }
    updateBoneTransforms();
    return true;
}

Armature::~Armature() {
    // the animation or a bone may outlive us in a caller's hands
    if (m_animation) m_animation->detachArmature();
    // Members are released only after this body, so m_boneRefs still keeps these raw pointers
    // valid here.
    for (Bone* b : m_bones) b->detachArmature();
}

Bone* Armature::getBone(const std::string& name) const {
    auto it = m_boneDic.find(name);
    return it == m_boneDic.end() ? nullptr : it->second;
}

void Armature::updateBoneTransforms() {
    // Parents come before children in the list, so a parent is already up to date when its
    // children are reached.
    for (Bone* b : m_bones) b->updatePose();
    refreshContentSize();
}

void Armature::refreshContentSize() { setContentSize(getLocalBoundingBox().size); }

Rect Armature::getLocalBoundingBox() const {
    bool any = false;
    Rect box;
    for (Bone* b : m_bones) {
        // A bone that a caller moved to another parent is still in the list but no longer counts.
        if (!b->isVisible() || b->getParent() != this) continue;
        Node* display = b->getDisplayRenderNode();
        if (!display || !display->isVisible()) continue;
        Rect r = b->getNodeToParentTransform().applyRect(display->getBoundingBox());
        // The first rectangle is taken as it is, so that the empty starting box does not enter the
        // union.
        box = any ? box.unionWithRect(r) : r;
        any = true;
    }
    return box;
}

Rect Armature::getBoundingBox() const {
    Rect local = getLocalBoundingBox();
    // This is the untouched box returned when no display counted; it becomes an empty rectangle at
    // the armature's own position.
    if (local.size.width == 0 && local.size.height == 0 && local.origin == Vec2::ZERO)
        return Rect(getNodeToParentTransform().apply(Vec2::ZERO), Size::ZERO);
    return getNodeToParentTransform().applyRect(local);
}

void Armature::setProgramStateForDisplays(ShaderProgramState* state) {
    for (Bone* b : m_bones) b->setProgramState(state);
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void Armature::update(float dt) {
    if (m_animation) m_animation->update(dt);
}

}  // namespace engine
