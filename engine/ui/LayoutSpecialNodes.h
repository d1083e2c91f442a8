// Builders of the layout node types that live in other modules (armatures
// and particles); used by the layout loader only.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"

namespace engine::ui::detail {

// `desc` is the node's object; `source` names the file in log lines. Never
// null: a node that cannot be built is a plain Node.
Node* createArmatureNode(const nlohmann::json& desc, const std::string& source);
Node* createParticleNode(const nlohmann::json& desc, const std::string& source);

}  // namespace engine::ui::detail
