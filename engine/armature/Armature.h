// A skeletal armature node built by name from data the ArmatureDataManager
// holds. It owns its bones (as children, drawn in the bones' z-order with
// their interpolated transforms; colour and opacity cascade to every display)
// and its ArmatureAnimation, which it advances from its scheduled update
// while it is in the running scene.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Node.h"

namespace engine {

class ShaderProgramState;

class Armature : public Node {
public:
    // Null (with the log line "Armature: no armature data named %s") when no
    // loaded export defines the name.
    static Armature* create(const std::string& name);
    // An empty armature with no bones and no movements.
    static Armature* create();
    bool init() override;
    virtual bool init(const std::string& name);

    const std::string& getArmatureName() const { return m_armatureName; }
    const std::shared_ptr<const ArmatureData>& getArmatureData() const { return m_data; }
    ArmatureAnimation* getAnimation() const { return m_animation.get(); }

    Bone* getBone(const std::string& name) const;
    // Name to bone, every bone of the armature.
    const std::map<std::string, Bone*>& getBoneDic() const { return m_boneDic; }
    // Bones parents first.
    const std::vector<Bone*>& getBones() const { return m_bones; }

    // The union of the visible displays in the parent's space; an armature
    // showing nothing gives an empty rectangle at its position.
    Rect getBoundingBox() const override;
    // The same in the armature's own space.
    Rect getLocalBoundingBox() const;

    // Every bone's sprite displays take the state's tint; null returns them
    // to plain drawing.
    void setProgramStateForDisplays(ShaderProgramState* state);

    // Recomputes every bone's transform from its tween (the animation calls
    // it after posing) and refreshes the content size.
    void updateBoneTransforms();
    // Sets the content size to the local bounding box's (bones call it when
    // what they show changes).
    void refreshContentSize();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    Armature() = default;
    ~Armature() override;
    template <class T, class... A>
    friend T* createAutoreleased(A&&...);

private:
    std::string m_armatureName;
    std::shared_ptr<const ArmatureData> m_data;
    RefPtr<ArmatureAnimation> m_animation;
    std::vector<Bone*> m_bones;  // children, so retained by the node tree
    std::vector<RefPtr<Bone>> m_boneRefs;  // keeps them even if a caller detaches one
    std::map<std::string, Bone*> m_boneDic;
};

}  // namespace engine
