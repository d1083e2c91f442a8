/*
 * Builds and copies frame lists with their timing. Both ways of adding a frame end in
 * addSpriteFrame(), so a null never enters the list and players can use each entry unchecked.
 */
#include "engine/render/Animation.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

namespace engine {

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    // Nulls are skipped with a log line, so the animation may end up shorter than the vector
    // passed in.
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->m_delayPerUnit = delayPerUnit;
    a->m_loops = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        log("Animation: null sprite frame skipped");
        return;
    }
    m_frames.push_back({frame, delayUnits});
}

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Animation: image not found: %s", filename.c_str());
        return false;
    }
    addSpriteFrame(SpriteFrame::createWithTexture(texture));
    return true;
}

// Units, not seconds: frames of 1, 2 and 1 units give 4, which at 0.1 s per unit makes a loop of
// 0.4 s. An empty list gives 0.
float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (const Frame& f : m_frames) total += f.delayUnits;
    return total;
}

// The list is copied but the sprite frames are shared by reference, so adding frames to the copy
// does not affect this one.
Animation* Animation::clone() const {
    Animation* a = create();
    a->m_frames = m_frames;
    a->m_delayPerUnit = m_delayPerUnit;
    a->m_loops = m_loops;
    a->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return a;
}

}  // namespace engine
