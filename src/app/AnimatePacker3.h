// Frame animations from animation packs: an XML file that names sprite
// sheets and, per animation, its delay per frame and its frame names (the
// format is in docs/animation-packs.md). Packs are registered into the
// engine's sprite-frame and animation caches, which keep them.
#pragma once

#include <string>
#include <vector>

#include "app/Singleton.h"

namespace engine {
class Animate;
}

// One animation as a pack describes it.
struct LTAnimate {
    std::string name;
    float delay = 0;  // seconds per frame
    std::vector<std::string> spriteFrames;
};

class AnimatePacker3 : public Singleton<AnimatePacker3> {
public:
    // An animate that plays the animation once through its frames. `name`
    // null or empty: the animation named like the pack's file ("a/b/blast"
    // gives "blast"). The pack is "<pack>.xml"; null when that file does not
    // exist or the pack has no such animation.
    engine::Animate* getAnimate(const char* pack, const char* name = nullptr);
    // Reads the pack (every time: the caches keep or replace entries by name)
    // and registers its sheets and animations. A malformed pack is logged
    // and registers nothing; a frame its sheets lack is logged and skipped.
    void loadAnimations(const char* xmlFile);

    // What a pack holds, read as loadAnimations reads it but without loading
    // a sheet or registering an animation: its sheets as written (relative
    // to the pack's folder), its animations, and how many sheet names were
    // empty. False, with the reason, when the pack is missing or not XML.
    struct PackContents {
        std::vector<std::string> sheets;
        std::vector<LTAnimate> animations;
        int emptySheetNames = 0;
    };
    static bool readPack(const std::string& xmlFile, PackContents& out, std::string& error);

private:
    AnimatePacker3() = default;
    friend class Singleton<AnimatePacker3>;
};
