/*
 * Maps names to animations and holds a counted reference to each, so an entry lives at least until
 * it is replaced or removed. Lookups hand out the shared object itself: a player that changes it
 * changes it for everyone, and should clone() first.
 */
#include "engine/render/AnimationCache.h"

#include "engine/base/Log.h"
#include "engine/render/Animation.h"

namespace engine {

AnimationCache* AnimationCache::getInstance() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static AnimationCache* instance = new AnimationCache();
    return instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation || name.empty()) {
        log("AnimationCache: addAnimation needs an animation and a name");
        return;
    }
    m_animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { m_animations.erase(name); }

}  // namespace engine
