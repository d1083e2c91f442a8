// The opening and closing animation every dialog shares. With s the node's
// scale when the call is made: opening grows it from 0.8 s to s and fades it
// in over 0.1 s; closing shrinks it to 0.6 s, fades it out over 0.1 s and
// removes it from its parent once that has run.
#pragma once

#include <functional>

namespace engine {
class Node;
}

class DialogAction {
public:
    static constexpr float kTime = 0.1f;
    static constexpr float kOpenFrom = 0.8f;
    static constexpr float kCloseTo = 0.6f;
    static constexpr float kEaseRate = 2.f;

    static void openDialog(engine::Node* node);
    static void closeDialog(engine::Node* node);

    // Sets the scale to `from` and runs a scale to `to`.
    static void scaleTo(engine::Node* node, float duration, float from, float to);
    // Cascading opacity on; from transparent to opaque, eased out.
    static void FadeIn(engine::Node* node, float duration);
    // Cascading opacity on; to transparent, eased out.
    static void FadeOut(engine::Node* node, float duration);
    // f on the node, then on every descendant, depth first (over a held copy
    // of each child list, so f may add or remove children).
    static void allNodeAction(engine::Node* node, const std::function<void(engine::Node*)>& f);

    // Tags of the actions above, so a close can replace a running open.
    static constexpr int kScaleTag = 0x444c;  // "DL"
    static constexpr int kFadeTag = 0x444d;
    static constexpr int kRemoveTag = 0x444e;
};
