// One bone of an armature: a node whose transform the armature sets from the
// rest pose, the playing movement and the parent bone, and which shows one of
// its displays (a sprite, or any node the game puts there).
//
// Bones are children of their armature (ordered by the bones' z-order), and
// the current display is the bone's child, so colour and opacity cascade from
// the armature through the bone to the display, and
// `getDisplayRenderNode()->convertToWorldSpace(...)` gives world positions.
#pragma once

#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/scene/Node.h"

namespace engine {

class Armature;
class ShaderProgramState;

// What a display node is (0 is a sprite, as effect code expects).
enum class DisplayType {
    Sprite = 0,
    Armature = 1,
    Particle = 2,
    Node = 3,  // any other node
    None = -1,
};

// The animated part of a bone's pose, relative to its rest pose: offsets for
// position and rotation, factors for the scales.
struct BoneTween {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    uint8_t opacity = 255;

    static BoneTween lerp(const BoneTween& from, const BoneTween& to, float t);
};

class Bone : public Node {
public:
    // `data` must outlive the bone (the armature keeps it).
    static Bone* create(const BoneData* data, Armature* armature);
    bool init(const BoneData* data, Armature* armature);

    const BoneData* getBoneData() const { return m_data; }
    // Null after the armature is gone.
    Armature* getArmature() const { return m_armature; }
    Bone* getParentBone() const { return m_parentBone; }

    // --- displays -----------------------------------------------------
    // The node shown now, or null (display index -1 or an empty slot).
    Node* getDisplayRenderNode() const;
    DisplayType getDisplayRenderNodeType() const;
    int getCurrentDisplayIndex() const { return m_displayIndex; }
    size_t getDisplayCount() const { return m_displays.size(); }
    Node* getDisplayAt(int index) const;  // null when out of range or empty
    // Shows display `index` (-1 shows nothing). Without force, asking for the
    // index already shown does nothing; with force the display is re-shown
    // (its transform and effect refreshed). Out of range: logged, ignored.
    void changeDisplayWithIndex(int index, bool force);
    // Shows the display made from that image or frame name; one not yet in
    // the list is added at the end first.
    void changeDisplayWithName(const std::string& name, bool force);
    // Puts a display in slot `index`, replacing what is there (index beyond
    // the end appends). Replacing the shown slot shows the new one at once.
    void addDisplay(Node* display, int index);
    // A sprite from a frame of the sprite-frame cache if one has that name,
    // else from the image file.
    void addDisplay(const std::string& imageOrFrameName, int index);
    void removeDisplay(int index);

    void setVisible(bool visible) override;

    // --- effects ------------------------------------------------------
    // Sprite displays (current and future) take the state's tint; null
    // returns them to plain drawing.
    void setProgramState(ShaderProgramState* state);
    ShaderProgramState* getProgramState() const { return m_programState.get(); }

    // --- pose (driven by the animation) --------------------------------
    void setTween(const BoneTween& tween) { m_tween = tween; }
    const BoneTween& getTween() const { return m_tween; }
    // Sets the node transform from the rest pose, the tween and the parent
    // bone's pose; parents must be updated first.
    void updatePose();
    // The pose in the armature's space (what updatePose set).
    float getWorldRotation() const { return m_poseRotation; }
    float getWorldScaleX() const { return m_poseScaleX; }
    float getWorldScaleY() const { return m_poseScaleY; }

protected:
    Bone() = default;
    ~Bone() override;
    template <class T, class... A>
    friend T* createAutoreleased(A&&...);
    friend class Armature;

    void setParentBone(Bone* parent) { m_parentBone = parent; }
    void detachArmature() { m_armature = nullptr; m_parentBone = nullptr; }
    void showDisplay(Node* display);
    void applyProgramState(Node* display);
    Node* makeDisplay(const DisplayData& data);

private:
    const BoneData* m_data = nullptr;
    Armature* m_armature = nullptr;  // non-owning: the armature owns its bones
    Bone* m_parentBone = nullptr;    // non-owning: a sibling under the same armature
    std::vector<RefPtr<Node>> m_displays;  // null entries are empty slots
    std::vector<std::string> m_displayNames;
    int m_displayIndex = -1;
    Node* m_shown = nullptr;  // the display currently added as child
    RefPtr<ShaderProgramState> m_programState;
    BoneTween m_tween;
    float m_poseRotation = 0, m_poseScaleX = 1, m_poseScaleY = 1;
};

}  // namespace engine
