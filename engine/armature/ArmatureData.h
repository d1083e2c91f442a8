// Parsed armature exports: bones with their rest pose and displays, and the
// movements that animate them. Plain values, shared read-only between every
// Armature built from them (an armature keeps its data alive even after the
// file is removed from the data manager).
//
// The text format is described in docs/armature-format.md.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

// How a keyframe eases toward the next one.
enum class TweenEasing {
    Linear,
    Step,  // holds the keyframe's values until the next keyframe
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    SineIn,
    SineOut,
    SineInOut,
};

// Eased progress for t in [0, 1].
float applyTweenEasing(TweenEasing easing, float t);
// False for a name the format does not know.
bool tweenEasingFromName(const std::string& name, TweenEasing* out);

struct DisplayData {
    enum class Kind {
        None,         // an empty slot: the bone shows nothing
        Image,        // an image file, path relative to the asset root
        SpriteFrame,  // a named frame of the sprite-frame cache
    };
    Kind kind = Kind::None;
    std::string name;  // resolved image path or frame name
    Vec2 anchor{0.5f, 0.5f};
    // the display's placement in its bone's space
    Vec2 offset;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
};

struct BoneData {
    std::string name;
    std::string parent;  // "" for a root bone
    int zOrder = 0;
    // rest pose in the parent bone's space (the armature's for root bones)
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    uint8_t opacity = 255;
    std::vector<DisplayData> displays;
    int displayIndex = 0;  // shown at creation; -1 shows nothing
};

// One key of a bone's track. x, y and rotation are added to the rest pose,
// the scales multiply it.
struct FrameData {
    int frameIndex = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    uint8_t opacity = 255;
    bool hasDisplayIndex = false;  // only keys that name a display switch it
    int displayIndex = 0;
    std::string event;  // frame event fired when the playhead reaches this key
    TweenEasing easing = TweenEasing::Linear;
};

struct MovementBoneData {
    std::string boneName;
    std::vector<FrameData> frames;  // ascending frame index, at least one
};

struct MovementData {
    std::string name;
    int duration = 1;  // frames; the movement lasts duration / fps seconds
    float fps = 60;
    bool loop = false;
    bool tweening = true;  // false: every key holds until the next
    int durationTo = 0;    // frames of blending from the previous pose
    std::vector<MovementBoneData> bones;
};

struct ArmatureData {
    std::string name;
    std::string file;  // the export it came from
    std::vector<BoneData> bones;  // parents before children
    std::vector<MovementData> movements;

    const BoneData* getBone(const std::string& name) const;
    const MovementData* getMovement(const std::string& name) const;
    int getMovementIndex(const std::string& name) const;  // -1 when absent
};

// Everything one export file holds.
struct ArmatureFileData {
    std::string file;
    // sprite-sheet property lists to load with the file, resolved
    std::vector<std::string> spriteSheets;
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
};

// Parses export text; `file` is the export's own asset path, against whose
// folder image and sheet names are resolved. On failure returns false with a
// human-readable reason in `error`.
bool parseArmatureExport(const std::string& text, const std::string& file, ArmatureFileData& out,
                         std::string& error);

}  // namespace engine
