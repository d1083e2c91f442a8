// The loading scene between two scenes: what it shows, what it lists and
// loads in the background, and what it lets go of.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LoadingTypeNode.h"
#include "app/VornLoadingScene.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

using namespace engine;

namespace apptest {
namespace {

// Compares whole strings, so a path must match exactly, folder included.
bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class LoadingSceneTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        director()->runWithScene(Scene::create());
        frames(1);
        GameConfig::getInstance()->loadAllData();
        // Star 1, level 1 is loaded up front to match the default position that start() hands to
        // the loading scene.
        ASSERT_TRUE(GameConfig::getInstance()->loadTollgateFile(1, 1, false));
    }
    void TearDown() override {
        // The lookup is set through a static function and would otherwise stay in force for the
        // tests that follow.
        VornLoadingScene::setFollowingPetLookup(nullptr);
        // the list walk of a loading scene still on screen posts to the
        // director when it ends: let it, before the director goes
        VornLoadingScene::settleBackgroundWork();
        AppTest::TearDown();
    }
    // Starts a route and runs until the loading scene is on screen.
    VornLoadingScene* start(SceneTag from, SceneTag next, TollgatePosition at = {1, 1}) {
        VornLoadingScene* loading = VornLoadingScene::create(from, next);
        loading->setTollgatePosition(at);
        // Keeps the scene alive after the director drops it, so tests can still read its lists and
        // progress. The next start() replaces this reference, and the earlier pointer must not be
        // used after that.
        m_hold = loading;
        loading->startRun();
        // Gives up after 10 frames and returns the scene either way, so a test that depends on it
        // being on screen has to check that itself.
        for (int i = 0; i < 10 && director()->getRunningScene() != loading; ++i) frames(1);
        return loading;
    }
    // Runs until the loading scene has gone.
    void finish(VornLoadingScene* loading) {
        // The limit of 600 frames is 10 s of virtual time; a route that never ends makes the
        // test's later checks fail instead of hanging the run.
        for (int i = 0; i < 600 && director()->getRunningScene() == loading; ++i) frames(1);
        seconds(0.6f);  // the transition
    }
    RefPtr<VornLoadingScene> m_hold;
};

TEST_F(LoadingSceneTest, ShowsThePictureTheLabelAFigureAndAHint) {
    VornLoadingScene* loading = start(SceneTag::Login, SceneTag::Main);
    ASSERT_EQ(director()->getRunningScene(), loading);
    ASSERT_NE(loading->getLabel(), nullptr);
    EXPECT_EQ(loading->getLabel()->getString(), "Loading...");
    EXPECT_EQ(loading->getLabel()->getColor(), Color3B(215, 246, 239));
    EXPECT_EQ(loading->getLabel()->getPosition(), Vec2(360, 512));
    // Only the range is checked, as any of the three figures will do; the node shown must then
    // agree with the number reported.
    EXPECT_GE(loading->getLoadingType(), 1);
    EXPECT_LE(loading->getLoadingType(), 3);
    ASSERT_NE(loading->getLoadingNode(), nullptr);
    EXPECT_EQ(loading->getLoadingNode()->getType(), loading->getLoadingType());
    EXPECT_EQ(loading->getLoadingNode()->getPosition(), Vec2(360, 640));
    // the shipped hints all have a head and a message
    ASSERT_NE(loading->getTipHead(), nullptr);
    ASSERT_NE(loading->getTipText(), nullptr);
    EXPECT_EQ(loading->getTipHead()->getString().back(), ':');
}

// Needs no engine fixture, since the rule is a static function of the hint's own fields.
TEST(LoadingTipTest, AHintWithoutHeadOrMessageShowsNothing) {
    EXPECT_TRUE(VornLoadingScene::isShownTip(TipsConfig{1, "Tip", "Aim low."}));
    EXPECT_FALSE(VornLoadingScene::isShownTip(TipsConfig{2, "", "Aim low."}));
    EXPECT_FALSE(VornLoadingScene::isShownTip(TipsConfig{3, "Tip", ""}));
}

TEST_F(LoadingSceneTest, TheLettersHopOneAfterAnother) {
    VornLoadingScene* loading = start(SceneTag::Login, SceneTag::Main);
    Node* first = loading->getLabel()->getLetter(0);
    Node* second = loading->getLabel()->getLetter(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // After 12 frames the first letter is squashed to about 1.2 wide and 0.8 high, while the
    // second is still inside its delay and keeps scale 1.
    seconds(0.2f);
    EXPECT_NEAR(first->getScaleX(), 1.2f, 0.05f);
    EXPECT_NEAR(first->getScaleY(), 0.8f, 0.05f);
    EXPECT_FLOAT_EQ(second->getScaleX(), 1.f) << "the second waits 0.8 s";
}

TEST_F(LoadingSceneTest, TheFirstFiguresShadowFollowsItsHead) {
    LoadingTypeNode1* figure = LoadingTypeNode1::create();
    runEmptyScene()->addChild(figure);
    figure->startAnimation();
    // The offset is compared after each of the 40 frames, so a shadow that lags by one frame is
    // caught, not just a wrong resting place.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(figure->getShadow()->getPositionX(), figure->getHead()->getPositionX() - 15.f);
    }
    const float x = figure->getHead()->getPositionX();
    // The bound works out at x < 100 in the figure's own coordinates. The next check adds 360 to
    // the world x, so the head may go as far as 360 to the left of the figure's parent origin.
    EXPECT_LT(x, 460.f - 360.f) << "it hops sideways";
    EXPECT_GT(figure->getHead()->convertToWorldSpace(Vec2()).x + 360.f, 0.f) << "and stays on screen";
    // Types run from 1 to 3; the numbers just outside on both sides give null, not a default
    // figure.
    EXPECT_EQ(LoadingTypeNode::createOfType(0), nullptr);
    EXPECT_EQ(LoadingTypeNode::createOfType(4), nullptr);
}

TEST_F(LoadingSceneTest, TheBattleListsItsPicturesSheetsAndArmaturesAndLoadsThemAll) {
    // Fixes the following pet to number 1, so the list can be compared with that pet's file from
    // the configuration.
    VornLoadingScene::setFollowingPetLookup([] { return 1; });
    // Has to exist before the route starts, or the messages written while the lists are built
    // would be missed.
    LogCapture log;
    VornLoadingScene* loading = start(SceneTag::DuplicateChoice, SceneTag::Gaming);
    // Stops as soon as the armatures are done, or when the scene leaves or 600 frames have passed.
    // The scene's lists stay readable in each case through the fixture's reference.
    for (int i = 0; i < 600 && !loading->getProgress().armaturesDone && director()->getRunningScene() == loading; ++i) frames(1);
    const auto& textures = loading->getTextureList();
    EXPECT_TRUE(has(textures, "res/GamingLayer/hp_bar.png"));
    EXPECT_TRUE(has(textures, "game/animpacker/bullet_boom.png"));
    EXPECT_TRUE(has(textures, "game/bullets/bulletNormal.png"));
    EXPECT_TRUE(has(loading->getPlistList(), "res/GamingLayer/battle_frames.plist"));
    for (const auto& t : textures) EXPECT_NE(t.find(".png"), std::string::npos) << t;
    EXPECT_TRUE(log.contains("textureloading files size:" + std::to_string(textures.size())));

    const auto& armatures = loading->getArmatureLoadList();
    const std::string petFile = GameConfig::getInstance()->getPetInfo(1).petfile;
    // The pet's export is only demanded when the file is there; the role's export below is
    // demanded without that condition.
    if (FileUtils::getInstance()->isFileExist(petFile)) {
        EXPECT_TRUE(has(armatures, petFile)) << "the following pet";
    }
    EXPECT_TRUE(has(armatures, GameConfig::getInstance()->getRoleInfo(GameConfig::getInstance()->getCurCatSkinSid()).file));

    const VornLoadingScene::Progress p = loading->getProgress();
    // Equal counts show that no picture's callback was lost or counted twice; a lost one would
    // also hold up the armatures, which wait for the pictures.
    EXPECT_EQ(p.texturesLoaded, p.textures) << "every picture called back once";
    EXPECT_EQ(p.armaturesLoaded, p.armatures);
    EXPECT_TRUE(log.contains("load amature complete........"));
    for (const auto& f : armatures) EXPECT_TRUE(ArmatureDataManager::getInstance()->isFileLoaded(f)) << f;
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("bullet_boom_0.png"), nullptr);
}

// Each scene's list names only exports the shipped tree holds: a name that
// nothing provides is a leftover the existence check would hide.
TEST_F(LoadingSceneTest, EveryArmatureAListNamesIsShipped) {
    // A pet is chosen here too, so that its export can take part in the battle's list.
    VornLoadingScene::setFollowingPetLookup([] { return 1; });
    const struct {
        SceneTag tag;
        const char* scene;
        // Guards against passing with an empty or wrongly chosen list, for which the loop over the
        // names would find nothing to complain about.
        const char* kept;  // one export the scene really shows
    } cases[] = {
        {SceneTag::Main, "hub", "animation/heidong_Animation/heidong_Animation.ExportJson"},
        {SceneTag::DuplicateChoice, "star map", "animation/csm_Animation/csm_Animation.ExportJson"},
        {SceneTag::Gaming, "battle", "game/animation/bomb/1_baozha_Animation.ExportJson"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> names = VornLoadingScene::armatureNamesFor(c.tag);
        EXPECT_TRUE(has(names, c.kept)) << c.scene;
        for (const std::string& name : names)
            EXPECT_TRUE(!name.empty() && FileUtils::getInstance()->isFileExist(name)) << c.scene << ": " << name;
        // The two functions must agree in size: a smaller file list would mean that some name was
        // dropped on the way.
        EXPECT_EQ(VornLoadingScene::armatureFilesFor(c.tag).size(), names.size()) << c.scene;
    }
}

TEST_F(LoadingSceneTest, ItSpendsFramesLoadingInsteadOfWaitingInOne) {
    VornLoadingScene* loading = start(SceneTag::DuplicateChoice, SceneTag::Gaming);
    int framesOnScreen = 0;
    bool picturesBeforeArmatures = true;
    while (director()->getRunningScene() == loading && framesOnScreen < 600) {
        // Progress is read before each step, so the order is checked at frame boundaries from the
        // first frame on screen onward.
        const VornLoadingScene::Progress p = loading->getProgress();
        // the armatures are asked only once every picture has come back
        if (p.armaturesLoaded > 0 && p.texturesLoaded < p.textures) picturesBeforeArmatures = false;
        frames(1);
        ++framesOnScreen;
    }
    EXPECT_TRUE(picturesBeforeArmatures);
    // the lists, a breath of 0.21 s, the pictures, then the armatures: over
    // many frames, with the figure moving all the while
    EXPECT_GE(framesOnScreen, 13);
    EXPECT_LT(framesOnScreen, 600);
}

TEST_F(LoadingSceneTest, LeavingTheBattleGivesBackWhatOnlyItUsed) {
    VornLoadingScene::setFollowingPetLookup([] { return 0; });
    VornLoadingScene* in = start(SceneTag::DuplicateChoice, SceneTag::Gaming);
    finish(in);
    // A copy on purpose: the second start() below lets go of this loading scene, and a reference
    // into it would dangle.
    const auto battle = in->getArmatureLoadList();
    ASSERT_FALSE(battle.empty());
    // the loading scene has gone: the battle's own sheets are still there
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("bullet_boom_0.png"), nullptr);

    VornLoadingScene* out = start(SceneTag::Gaming, SceneTag::DuplicateChoice, {1, 0});
    finish(out);
    // A reference is enough here, because the fixture still holds the second loading scene.
    const auto& released = out->getArmatureReleaseList();
    // Two separate checks for each file: it was put on the release list, and the armature manager
    // has really unloaded it.
    for (const auto& f : battle) {
        EXPECT_TRUE(has(released, f)) << f;
        EXPECT_FALSE(ArmatureDataManager::getInstance()->isFileLoaded(f)) << f;
    }
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("bullet_boom_0.png"), nullptr)
        << "the battle's sheets went with it";
}

class ListFilesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_extra = testsupport::makeTempDir("vornpaw-list");
        std::filesystem::create_directories(m_extra + "res/GamingLayer");
        // One name repeats a shipped picture, two are new pictures and one is no picture. The
        // content is a dummy byte, which suffices because these tests only list names.
        for (const char* name : {"hp_bar.png", "extra.png", "notes.txt", "photo.webp"})
            std::ofstream(m_extra + "res/GamingLayer/" + name) << "x";
    }
    void TearDown() override {
        // Removes the folder from disk, so repeated runs leave nothing behind.
        testsupport::removeTree(m_extra);
        AppTest::TearDown();
    }
    std::string m_extra;
};

TEST_F(ListFilesTest, ThePictureInTwoSearchPathsIsListedOnce) {
    std::vector<std::string> out;
    ASSERT_TRUE(VornLoadingScene::listFiles("", "res/GamingLayer", out, ".png"));
    const size_t shipped = out.size();
    ASSERT_TRUE(VornLoadingScene::listFiles(m_extra, "res/GamingLayer", out, ".png"));
    EXPECT_EQ(std::count(out.begin(), out.end(), "res/GamingLayer/hp_bar.png"), 1);
    EXPECT_TRUE(has(out, "res/GamingLayer/extra.png"));
    EXPECT_TRUE(has(out, "res/GamingLayer/photo.webp"));
    EXPECT_FALSE(has(out, "res/GamingLayer/notes.txt"));
    // Four files were added but the list grows by two: the repeated hp_bar.png is merged and
    // notes.txt is filtered out. The .png filter lets photo.webp through as well.
    EXPECT_EQ(out.size(), shipped + 2);
}

TEST_F(ListFilesTest, AMissingFolderIsLoggedAndAddsNothing) {
    LogCapture log;
    std::vector<std::string> out;
    EXPECT_FALSE(VornLoadingScene::listFiles("", "res/NoSuchScreen", out, ".png"));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.contains("open dir:res/NoSuchScreen,error!"));
}

}  // namespace
}  // namespace apptest
