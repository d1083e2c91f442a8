// Bone displays: replacing them, the bounding box they make, and how the
// armature draws them.
#include <gtest/gtest.h>

#include "ArmatureFixture.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A display that reports its drawing order and the opacity it draws with.
class ProbeNode : public Node {
public:
    // The log pointer is only stored, so the vector has to outlive the node. With the middle
    // anchor the probe is centred on its bone: a 40 x 60 probe covers x -20 to 20 and y -30 to 30,
    // which is where the box tests get their numbers.
    static ProbeNode* create(std::vector<std::string>* log, const std::string& name, const Size& size) {
        ProbeNode* n = createNode<ProbeNode>();
        n->m_log = log;
        n->setName(name);
        n->setContentSize(size);
        n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        return n;
    }
    // Appends one entry per draw, such as "body@128", so a log shared by several probes gives
    // their order. lastTransform keeps only the latest draw.
    void draw(Renderer*, const AffineTransform& t) override {
        m_log->push_back(getName() + "@" + std::to_string(getDisplayedOpacity()));
        lastTransform = t;
    }
    AffineTransform lastTransform;

private:
    std::vector<std::string>* m_log = nullptr;
};

// Puts one armature in the running scene and swaps slot 0 of three bones for probes, so the tests
// know the exact sizes and can tell from the log who drew.
class DisplayFixture : public armaturetest::ArmatureFixture {
protected:
    void SetUp() override {
        ArmatureFixture::SetUp();
        runEmptyScene();
        armature = Armature::create("hero");
        ASSERT_NE(armature, nullptr);
        director()->getRunningScene()->addChild(armature);
        // probes of known sizes instead of the export's images
        for (const char* bone : {"body", "arm", "weapon"}) {
            ProbeNode* p = ProbeNode::create(&drawn, bone, Size(40, 60));
            armature->getBone(bone)->addDisplay(p, 0);
            probes[bone] = p;
        }
    }
    Armature* armature = nullptr;
    std::vector<std::string> drawn;
    std::map<std::string, ProbeNode*> probes;
};

}  // namespace

TEST_F(DisplayFixture, ReplacingTheShownSlotShowsTheNewDisplayAtOnce) {
    Bone* weapon = armature->getBone("weapon");
    EXPECT_EQ(weapon->getDisplayRenderNode(), probes["weapon"]);
    EXPECT_EQ(probes["weapon"]->getParent(), weapon);
    EXPECT_EQ(weapon->getDisplayRenderNodeType(), DisplayType::Node);

    Node* gun = Node::create();
    weapon->addDisplay(gun, 5);  // beyond the end: appended, not shown
    // Index 5 leaves no gap: the gun lands at index 1, the one the next call selects.
    EXPECT_EQ(weapon->getDisplayCount(), 2u);
    EXPECT_EQ(weapon->getDisplayRenderNode(), probes["weapon"]);
    weapon->changeDisplayWithIndex(1, false);
    EXPECT_EQ(weapon->getDisplayRenderNode(), gun);
    EXPECT_EQ(probes["weapon"]->getParent(), nullptr);
    // Index -1 is a valid choice meaning "show nothing", unlike 7 below, which is refused with a
    // log line and leaves the current index alone.
    weapon->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(weapon->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(weapon->getDisplayRenderNodeType(), DisplayType::None);

    LogCapture logs;
    weapon->changeDisplayWithIndex(7, true);
    EXPECT_TRUE(logs.contains("Bone: weapon has no display 7"));
    EXPECT_EQ(weapon->getCurrentDisplayIndex(), -1);
}

TEST_F(DisplayFixture, ReplacedDisplaySurvivesMovementsThatDoNotNameOne) {
    Bone* weapon = armature->getBone("weapon");
    Node* gun = Node::create();
    weapon->addDisplay(gun, 0);
    armature->getAnimation()->play("attack");
    // Long enough for the attack movement to apply its frames to the weapon; a frame that names no
    // display must leave the gun in place.
    stepFrames(40);
    EXPECT_EQ(weapon->getDisplayRenderNode(), gun);
}

TEST_F(DisplayFixture, BoundingBoxIsTheUnionOfVisibleDisplaysInTheParentsSpace) {
    // Two ways of dropping out of the box are covered: the arm shows no display, while the weapon
    // still has one but is invisible.
    armature->getBone("arm")->changeDisplayWithIndex(-1, false);
    armature->getBone("weapon")->setVisible(false);
    // body alone: 40 x 60 centred on the origin
    Rect local = armature->getLocalBoundingBox();
    EXPECT_EQ(local, Rect(-20, -30, 40, 60));
    armature->setPosition(100, 200);
    armature->setScale(2);
    // Scale first, then position: x is -20 * 2 + 100 = 60, y is -30 * 2 + 200 = 140, and the size
    // doubles to 80 x 120. The content size below stays unscaled.
    EXPECT_EQ(armature->getBoundingBox(), Rect(60, 140, 80, 120));
    EXPECT_EQ(armature->getContentSize(), Size(40, 60));

    // the arm's probe at (10, 20) widens it to x 30 and y 50
    armature->getBone("arm")->changeDisplayWithIndex(0, false);
    // No frame is stepped here, so the bone transforms are brought up to date by hand before the
    // box is read.
    armature->updateBoneTransforms();
    local = armature->getLocalBoundingBox();
    EXPECT_EQ(local, Rect(-20, -30, 50, 80));

    // nothing visible: an empty box at the armature's position
    for (Bone* b : armature->getBones()) b->setVisible(false);
    EXPECT_EQ(armature->getBoundingBox(), Rect(100, 200, 0, 0));
}

TEST_F(DisplayFixture, DrawsBonesInZOrderWithCascadedOpacity) {
    armaturetest::RecordingRenderer renderer;
    // The renderer is a local, so the director is given null again before the test returns.
    director()->setRenderer(&renderer);
    armature->setOpacity(128);
    stepFrames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"body@128", "arm@128", "weapon@128"}));

    // z-order, not list order, decides: lift the body above the rest
    armature->getBone("body")->setLocalZOrder(5);
    // The log grows across frames; without clearing it, the first frame's three entries would
    // still be in front.
    drawn.clear();
    armature->getBone("arm")->setVisible(false);
    stepFrames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"weapon@128", "body@128"}));
    director()->setRenderer(nullptr);

    // the display draws with its bone's transform: the arm's probe centre
    // lands on the bone's world position
    armature->setPosition(300, 400);
    drawn.clear();
    armature->getBone("arm")->setVisible(true);
    director()->setRenderer(&renderer);
    stepFrames(1);
    director()->setRenderer(nullptr);
    // (20, 30) is the middle of the 40 x 60 probe in its own space. The arm's (10, 20) plus the
    // armature's (300, 400) gives the expected (310, 420).
    Vec2 centre = probes["arm"]->lastTransform.apply(Vec2(20, 30));
    EXPECT_NEAR(centre.x, 310, 1e-3);
    EXPECT_NEAR(centre.y, 420, 1e-3);
}

TEST_F(DisplayFixture, ProgramStateTintsSpriteDisplaysNowAndLater) {
    ShaderProgram* program = ShaderProgram::createWithByteArrays("", "// tint: factorX\nvoid main() {}\n");
    ASSERT_NE(program, nullptr);
    ShaderProgramState* state = ShaderProgramState::create(program);
    state->setUniformVec4("factorX", Vec4(1, 0, 0, 0.6f));

    Sprite* before = Sprite::create();
    // Slot 1 is not the one being shown, so the state has to reach hidden displays as well.
    armature->getBone("body")->addDisplay(before, 1);
    armature->setProgramStateForDisplays(state);
    EXPECT_TRUE(before->hasEffectTint());
    EXPECT_FLOAT_EQ(before->getEffectTint().a, 0.6f);

    Sprite* after = Sprite::create();
    armature->getBone("arm")->addDisplay(after, 0);
    EXPECT_TRUE(after->hasEffectTint()) << "a display added later takes the state too";

    armature->setProgramStateForDisplays(nullptr);
    EXPECT_FALSE(before->hasEffectTint());
    EXPECT_FALSE(after->hasEffectTint());
}
