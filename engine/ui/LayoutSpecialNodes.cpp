/*
 * Turns a layout node's JSON object into an armature or a particle system. Both builders read
 * their fields leniently, ask the engine class for the node, and fall back to a logged plain Node
 * when that yields null. Nothing is kept here between calls; loaded armature data lives in the
 * shared ArmatureDataManager.
 */
#include "engine/ui/LayoutSpecialNodes.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"

namespace engine::ui::detail {

namespace {
// A missing key and a value of another type both give "", so callers need to test only for empty.
std::string stringField(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

// A node that cannot be built stays a plain node, so its name, position and
// children are still there for the screen's lookups.
Node* createArmatureNode(const nlohmann::json& desc, const std::string& source) {
    auto it = desc.find("armature");
    if (it == desc.end() || !it->is_object()) {
        log("LayoutLoader: %s: armature node \"%s\" has no \"armature\" object; using a plain Node", source.c_str(),
            stringField(desc, "name").c_str());
        return Node::create();
    }
    const std::string file = stringField(*it, "file");
    const std::string name = stringField(*it, "name");
    const std::string animation = stringField(*it, "animation");
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    // An export already loaded is not read again. With no file given, the name must match armature
    // data registered earlier. A failed load is noticed only when create returns null.
    if (!file.empty() && !data->isFileLoaded(file)) data->addArmatureFileInfo(file);
    Armature* armature = name.empty() ? nullptr : Armature::create(name);
    if (!armature) {
        log("LayoutLoader: %s: no armature \"%s\"; using a plain Node", source.c_str(), name.c_str());
        return Node::create();
    }
    if (!animation.empty()) armature->getAnimation()->play(animation);
    return armature;
}

Node* createParticleNode(const nlohmann::json& desc, const std::string& source) {
    auto it = desc.find("particle");
    std::string file;
    // Both {"particle": {"file": "a.plist"}} and {"particle": "a.plist"} give "a.plist"; other
    // kinds leave the path empty, which skips create.
    if (it != desc.end() && it->is_object()) file = stringField(*it, "file");
    else if (it != desc.end() && it->is_string()) file = it->get<std::string>();
    ParticleSystem* particles = file.empty() ? nullptr : ParticleSystem::create(file);
    if (!particles) {
        log("LayoutLoader: %s: no particle system from \"%s\"; using a plain Node", source.c_str(), file.c_str());
        return Node::create();
    }
    return particles;
}

}  // namespace engine::ui::detail
