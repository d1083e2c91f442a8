#include "app/VornShaderAmature.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/ShaderProgram.h"

VornShaderAmature::~VornShaderAmature() = default;

VornShaderAmature* VornShaderAmature::create(const std::string& armatureName) {
    return engine::createAutoreleased<VornShaderAmature>(armatureName);
}

void VornShaderAmature::initShader() {
    engine::ShaderProgramState* state = m_effect ? m_effect->getGLProgramState() : nullptr;
    for (const auto& entry : getBoneDic()) {
        engine::Bone* bone = entry.second;
        // A bone showing nothing, an armature or a particle system draws
        // plainly. Bones showing nothing are cleared too: a stale tint would
        // otherwise come back when such a bone shows a sprite again after the
        // effect is gone.
        const bool tinted = state && bone->getDisplayRenderNode() &&
                            bone->getDisplayRenderNodeType() == engine::DisplayType::Sprite;
        // the bone passes the state's current uniforms to its sprites, now and
        // when its animation switches displays
        bone->setProgramState(tinted ? state : nullptr);
    }
}

void VornShaderAmature::updateVec4(const engine::Vec4&) { initShader(); }

void VornShaderAmature::setEffect(Effect* effect) {
    if (effect != m_effect.get()) m_effect = effect;
    initShader();
}

void VornShaderAmature::addEffect(Effect* effect, int order) {
    if (!effect) {
        engine::log("VornShaderAmature: null effect for order %d", order);
        return;
    }
    auto at = std::upper_bound(m_effects.begin(), m_effects.end(), order,
                               [](int o, const std::pair<int, engine::RefPtr<Effect>>& e) { return o < e.first; });
    m_effects.emplace(at, order, engine::RefPtr<Effect>(effect));
    initShader();
}

RoleArmature::~RoleArmature() = default;

RoleArmature* RoleArmature::create(const std::string& armatureName, const std::string& prefix) {
    auto* armature = new RoleArmature();
    if (!armature->init(armatureName)) {
        armature->release();
        return nullptr;
    }
    armature->setAmaturePrefix(prefix);
    return static_cast<RoleArmature*>(armature->autorelease());
}

void RoleArmature::updateVec4_h(const engine::Vec4&) { initShader(); }
