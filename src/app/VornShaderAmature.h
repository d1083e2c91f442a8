// Armatures whose picture an effect can tint: while an effect is set, every
// bone showing a sprite draws through the effect's program; other displays
// (nested armatures, particles) and every display once the effect is removed
// draw with the engine's plain program. The role's cat is a RoleArmature
// (its hit flash sets a red EffectRGBA for a moment).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/Effect.h"
#include "engine/armature/Armature.h"

class VornShaderAmature : public engine::Armature {
public:
    // Null (logged) when no loaded export defines the armature.
    static VornShaderAmature* create(const std::string& armatureName);

    virtual const std::string& getAmaturePrefix() const { return m_amaturePrefix; }
    virtual void setAmaturePrefix(const std::string& prefix) { m_amaturePrefix = prefix; }
    // Gives every bone's display the program it should draw with now.
    virtual void initShader();
    // Re-applies the shaders; the vector itself is not used.
    virtual void updateVec4(const engine::Vec4& v);
    // Keeps the effect (retained) and re-applies the shaders, also when it is
    // the effect already set; null removes the effect.
    virtual void setEffect(Effect* effect);
    // Keeps an extra effect in ascending order (equal orders in arrival
    // order) and re-applies the shaders. Only the effect of setEffect tints.
    virtual void addEffect(Effect* effect, int order);

    Effect* getEffect() const { return m_effect.get(); }
    const std::vector<std::pair<int, engine::RefPtr<Effect>>>& getEffects() const { return m_effects; }

protected:
    VornShaderAmature() = default;
    ~VornShaderAmature() override;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    std::string m_amaturePrefix;
    engine::RefPtr<Effect> m_effect;
    std::vector<std::pair<int, engine::RefPtr<Effect>>> m_effects;
};

// The role's cat (the role passes an empty prefix).
class RoleArmature : public VornShaderAmature {
public:
    // The armature's data must already be loaded; null (logged) otherwise.
    static RoleArmature* create(const std::string& armatureName, const std::string& prefix);

    // Re-applies the shaders, as updateVec4.
    virtual void updateVec4_h(const engine::Vec4& v);

protected:
    RoleArmature() = default;
    ~RoleArmature() override;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);
};
