// Effect programs: the tint directive, linking, the cache and the asset.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "support/TestSupport.h"

using namespace engine;

using ShaderProgramTest = testsupport::EngineTest;

// The directive is an ordinary comment line in the fragment source. Indentation and extra spaces
// around the name are dropped, leaving "factorX", and a null vertex source selects the default
// one.
TEST_F(ShaderProgramTest, TintDirectiveNamesTheUniformAppliedToSprites) {
    ShaderProgram* program = ShaderProgram::createWithByteArrays(nullptr, "uniform vec4 factorX;\n  //  tint:  factorX  \n");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(program->getTintUniformName(), "factorX");
    EXPECT_EQ(program->getVertexSource(), ShaderProgram::getDefaultVertexSource());

    ShaderProgramState* state = ShaderProgramState::create(program);
    Sprite* sprite = Sprite::create();
    state->apply(sprite);
    EXPECT_FALSE(sprite->hasEffectTint()) << "no value yet: plain";

    state->setUniformVec4("factorX", Vec4(1, 0, 0, 0.6f));
    EXPECT_EQ(state->getUniformVec4("factorX"), Vec4(1, 0, 0, 0.6f));
    state->apply(sprite);
    ASSERT_TRUE(sprite->hasEffectTint());
    EXPECT_FLOAT_EQ(sprite->getEffectTint().r, 1);
    EXPECT_FLOAT_EQ(sprite->getEffectTint().g, 0);
    EXPECT_FLOAT_EQ(sprite->getEffectTint().a, 0.6f);

    // A null state is the way to take an effect off again: the tint is cleared, not left at its
    // last value.
    applyProgramState(sprite, nullptr);
    EXPECT_FALSE(sprite->hasEffectTint());
}

TEST_F(ShaderProgramTest, ProgramWithoutDirectiveDrawsPlainly) {
    ShaderProgram* program = ShaderProgram::createWithByteArrays("", "void main() { gl_FragColor = vec4(1.0); }");
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->hasTint());
    ShaderProgramState* state = ShaderProgramState::create(program);
    state->setUniformVec4("factorX", Vec4(1, 0, 0, 1));
    Sprite* sprite = Sprite::create();
    // Starts from a green tint, so apply has to clear it actively; on a fresh sprite the check
    // would pass even if apply did nothing. The factorX value set above has no effect, as no
    // directive names it.
    sprite->setEffectTint(Color4F(0, 1, 0, 1), true);
    state->apply(sprite);
    EXPECT_FALSE(sprite->hasEffectTint());
}

TEST_F(ShaderProgramTest, EmptyOrMalformedSourcesFailToLink) {
    struct Case {
        const char* source;
        const char* logLine;
    };
    // Whitespace alone counts as empty, and "4x" is refused because a uniform name cannot start
    // with a digit. A source that fails gives null, not a program that is unlinked.
    for (Case c : {Case{"", "the fragment source is empty"}, Case{"  \n\t", "the fragment source is empty"},
                   Case{"// tint: 4x\n", "bad tint directive"}}) {
        LogCapture logs;
        EXPECT_EQ(ShaderProgram::createWithByteArrays("", c.source), nullptr) << c.source;
        EXPECT_TRUE(logs.contains(c.logLine)) << logs.text();
    }
    LogCapture logs;
    EXPECT_EQ(ShaderProgram::createWithFilenames("", "shader/absent.fsh"), nullptr);
    EXPECT_TRUE(logs.contains("shader/absent.fsh not found"));
}

TEST_F(ShaderProgramTest, ArmatureAssetTintsWithFactorX) {
    ShaderProgram* program = ShaderProgram::createWithFilenames("", "shader/armature.fsh");
    ASSERT_NE(program, nullptr);
    program->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_POSITION, 0);
    program->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_COLOR, 1);
    // Bindings are made after the program was already created and linked, so a second link has to
    // succeed and keep both the directive and the bound locations.
    EXPECT_TRUE(program->link()) << "linking again after binding is allowed";
    EXPECT_EQ(program->getTintUniformName(), "factorX");
    EXPECT_EQ(program->getAttribLocation(ShaderProgram::ATTRIBUTE_NAME_COLOR), 1);
    // Only position and colour were bound; a name without a binding answers -1.
    EXPECT_EQ(program->getAttribLocation(ShaderProgram::ATTRIBUTE_NAME_TEX_COORD), -1);
}

TEST_F(ShaderProgramTest, CacheHoldsTheBuiltInPlainProgram) {
    ShaderCache* cache = ShaderCache::getInstance();
    ShaderProgram* plain = cache->getProgram(ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP), "position_texture_color_noMVP");
    EXPECT_FALSE(plain->hasTint());

    ShaderProgram* mine = ShaderProgram::createWithByteArrays("", "// tint: u\n");
    cache->addProgram(mine, "mine");
    EXPECT_EQ(cache->getProgram("mine"), mine);
    // Reloading drops programs added by hand and leaves the built-in ones available, so anything
    // registered like "mine" has to be added again afterwards.
    cache->reloadDefaultShaders();
    EXPECT_EQ(cache->getProgram("mine"), nullptr);
    // Looked up by name again instead of through the earlier pointer, which is not relied on after
    // a reload.
    EXPECT_NE(cache->getProgram(ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP), nullptr);
}
