#include "app/VornShaderAmature.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "app/render/RenderHelpersFixture.h"

namespace {

using engine::Vec4;

// The test armature "cat_role": body (an image), head (two frames, the first
// shown; the movement "blink" switches to the second), tail (a frame, shown
// only when asked) and pack (no displays; tests put a nested armature there).
class VornShaderAmatureTest : public renderhelperstest::RenderHelpersTest {
protected:
    void SetUp() override {
        RenderHelpersTest::SetUp();
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
            renderhelperstest::dataPath("role.ExportJson")));
        m_role = RoleArmature::create("cat_role", "");
        ASSERT_NE(m_role, nullptr);
        scene()->addChild(m_role);
    }

    RoleArmature* role() const { return m_role; }
    engine::Sprite* shown(const char* bone) const {
        return dynamic_cast<engine::Sprite*>(m_role->getBone(bone)->getDisplayRenderNode());
    }
    // every sprite display of every bone, shown or not
    std::vector<engine::Sprite*> allSprites() const {
        std::vector<engine::Sprite*> out;
        for (const auto& entry : m_role->getBoneDic())
            for (int i = 0; i < int(entry.second->getDisplayCount()); ++i)
                if (auto* s = dynamic_cast<engine::Sprite*>(entry.second->getDisplayAt(i))) out.push_back(s);
        return out;
    }
    static bool isRed(const engine::Sprite* s) {
        if (!s || !s->hasEffectTint()) return false;
        const engine::Color4F& t = s->getEffectTint();
        return t.r == 1.f && t.g == 0.f && t.b == 0.f && std::abs(t.a - 0.6f) < 1e-6f;
    }

private:
    RoleArmature* m_role = nullptr;
};

TEST_F(VornShaderAmatureTest, CreateNeedsLoadedDataAndKeepsThePrefix) {
    EXPECT_EQ(role()->getAmaturePrefix(), "");
    EXPECT_EQ(role()->getEffect(), nullptr);
    RoleArmature* prefixed = RoleArmature::create("cat_role", "skin2_");
    ASSERT_NE(prefixed, nullptr);
    EXPECT_EQ(prefixed->getAmaturePrefix(), "skin2_");

    engine::LogCapture log;
    EXPECT_EQ(RoleArmature::create("no_such_cat", ""), nullptr);
    EXPECT_TRUE(log.contains("Armature: no armature data named no_such_cat"));
}

TEST_F(VornShaderAmatureTest, HitFlashTintsSpriteDisplaysAndSurvivesADisplaySwitch) {
    role()->setEffect(EffectRGBA::create(Vec4(1, 0, 0, 0.6f)));
    EXPECT_TRUE(isRed(shown("body")));
    EXPECT_TRUE(isRed(shown("head")));
    EXPECT_EQ(role()->getBone("tail")->getDisplayRenderNode(), nullptr);

    // the movement switches the head to its second frame while the flash lasts
    role()->getAnimation()->play("blink");
    stepFrames(8);
    ASSERT_EQ(role()->getBone("head")->getCurrentDisplayIndex(), 1);
    EXPECT_TRUE(isRed(shown("head")));
}

// A bone showing a nested armature takes the plain program, and the nested
// armature's own sprites are left as they are.
TEST_F(VornShaderAmatureTest, NonSpriteDisplaysDrawPlainly) {
    engine::Armature* nested = engine::Armature::create("cat_role");
    ASSERT_NE(nested, nullptr);
    engine::Bone* pack = role()->getBone("pack");
    pack->addDisplay(nested, 0);
    pack->changeDisplayWithIndex(0, true);
    ASSERT_EQ(pack->getDisplayRenderNodeType(), engine::DisplayType::Armature);

    role()->setEffect(EffectRGBA::create(Vec4(1, 0, 0, 0.6f)));
    EXPECT_EQ(pack->getProgramState(), nullptr);
    auto* nestedBody = dynamic_cast<engine::Sprite*>(nested->getBone("body")->getDisplayRenderNode());
    ASSERT_NE(nestedBody, nullptr);
    EXPECT_FALSE(nestedBody->hasEffectTint());
    EXPECT_TRUE(isRed(shown("body")));
}

TEST_F(VornShaderAmatureTest, SettingTheSameEffectAgainKeepsOneReferenceAndReapplies) {
    EffectRGBA* red = EffectRGBA::create(Vec4(1, 0, 0, 0.6f));
    const unsigned before = red->getReferenceCount();
    role()->setEffect(red);
    EXPECT_EQ(red->getReferenceCount(), before + 1);

    // something drew the head plainly in between; setting again repairs it
    engine::applyProgramState(shown("head"), nullptr);
    ASSERT_FALSE(isRed(shown("head")));
    role()->setEffect(red);
    EXPECT_EQ(red->getReferenceCount(), before + 1);
    EXPECT_TRUE(isRed(shown("head")));

    // a changed colour reaches the displays when the shaders are re-applied
    red->getGLProgramState()->setUniformVec4("factorX", Vec4(0, 1, 0, 0.5f));
    role()->updateVec4_h(Vec4());
    EXPECT_EQ(shown("body")->getEffectTint().g, 1.f);
    role()->updateVec4(Vec4());
    EXPECT_EQ(shown("head")->getEffectTint().g, 1.f);
}

TEST_F(VornShaderAmatureTest, RemovingTheEffectReturnsEveryDisplayToPlainDrawing) {
    EffectRGBA* red = EffectRGBA::create(Vec4(1, 0, 0, 0.6f));
    const unsigned before = red->getReferenceCount();
    role()->setEffect(red);
    // the tail shows a sprite while the flash is on, then hides again
    role()->getBone("tail")->changeDisplayWithIndex(0, false);
    role()->initShader();
    ASSERT_TRUE(isRed(shown("tail")));
    role()->getBone("tail")->changeDisplayWithIndex(-1, false);

    role()->setEffect(nullptr);
    EXPECT_EQ(role()->getEffect(), nullptr);
    EXPECT_EQ(red->getReferenceCount(), before);
    for (engine::Sprite* s : allSprites()) EXPECT_FALSE(s->hasEffectTint());
    for (const auto& entry : role()->getBoneDic()) EXPECT_EQ(entry.second->getProgramState(), nullptr) << entry.first;

    // a hidden bone shown again later does not bring the old flash back
    role()->getBone("tail")->changeDisplayWithIndex(0, false);
    EXPECT_FALSE(shown("tail")->hasEffectTint());
    role()->getAnimation()->play("blink");
    stepFrames(8);
    EXPECT_FALSE(shown("head")->hasEffectTint());
}

TEST_F(VornShaderAmatureTest, ExtraEffectsKeepAscendingOrderAndDoNotTint) {
    EffectRGBA* a = EffectRGBA::create(Vec4(1, 0, 0, 1));
    EffectRGBA* b = EffectRGBA::create(Vec4(0, 1, 0, 1));
    EffectRGBA* c = EffectRGBA::create(Vec4(0, 0, 1, 1));
    role()->addEffect(a, 5);
    role()->addEffect(b, -1);
    role()->addEffect(c, 5);
    const auto& effects = role()->getEffects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0].second.get(), b);
    EXPECT_EQ(effects[1].second.get(), a);  // equal orders stay in arrival order
    EXPECT_EQ(effects[2].second.get(), c);
    EXPECT_FALSE(shown("body")->hasEffectTint());

    engine::LogCapture log;
    role()->addEffect(nullptr, 0);
    EXPECT_EQ(effects.size(), 3u);
    EXPECT_TRUE(log.contains("VornShaderAmature: null effect"));
}

}  // namespace
