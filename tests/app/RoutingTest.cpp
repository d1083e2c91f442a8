/*
 * Follows whole routes through the loading scene and checks where they end: the scene built, its
 * transition, the position handed over, and what the battle loads and gives back. The route helper
 * returns while the transition is still running, so tests look at its type first and then let 0.6
 * s pass to reach the settled scene. Configuration, frame cache and armature manager are reached
 * as shared instances, so a later route in a test sees what an earlier one left.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AppTestSupport.h"
#include "app/LoginScene.h"
#include "app/VornLoadingScene.h"
#include "battle/GamingScene.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "screens/main/GameMainScene.h"
#include "screens/starmap/DuplicateChoiceScene.h"

using namespace engine;

namespace apptest {
namespace {

class RoutingTest : public AppTest {
protected:
    // Runs the loading scene until the next scene is on screen.
    void route(SceneTag from, SceneTag next, TollgatePosition position = {0, 0}) {
        VornLoadingScene* loading = VornLoadingScene::create(from, next);
        ASSERT_NE(loading, nullptr);
        loading->setTollgatePosition(position);
        loading->startRun();
        // the lists, the pictures, the armatures, then the next scene
        RefPtr<VornLoadingScene> hold(loading);
        // The loading scene is not on screen at once, so "not running" means finished only after
        // it has been seen running. Without this flag the loop would stop on its first pass.
        bool entered = false;
        // The limit also lets a route that never leaves the loading scene return to its test.
        for (int i = 0; i < 600; ++i) {
            const bool on = running() == loading;
            if (entered && !on) break;
            entered = entered || on;
            frames(1);
        }
    }
    Scene* running() const { return director()->getRunningScene(); }
    template <class T>
    T* layerOf(Scene* scene) const {
        // During a transition the running scene is the transition itself, so the search moves to
        // the scene coming in. Only direct children are looked at, and null means that no layer of
        // the type was found.
        if (auto* t = dynamic_cast<TransitionScene*>(scene)) scene = t->getInScene();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
};

TEST_F(RoutingTest, EachNextTagBuildsItsSceneWithItsTransition) {
    director()->runWithScene(Scene::create());
    frames(1);

    LogCapture log;
    route(SceneTag::Login, SceneTag::Main);
    EXPECT_TRUE(log.contains("jump to next scene.......next scenetag:1"));
    EXPECT_NE(dynamic_cast<TransitionSlideInL*>(running()), nullptr);
    EXPECT_NE(layerOf<GameMainScene>(running()), nullptr);
    // 36 frames, enough for the slide to end; the running scene is then the hub's own scene and no
    // longer a transition.
    seconds(0.6f);
    EXPECT_NE(layerOf<GameMainScene>(running()), nullptr) << "the hub stays after the slide";
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr);

    route(SceneTag::Main, SceneTag::DuplicateChoice, {3, 0});
    EXPECT_NE(dynamic_cast<TransitionSlideInB*>(running()), nullptr);
    auto* choice = layerOf<DuplicateChoiceScene>(running());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->getStarID(), 3);
    EXPECT_EQ(choice->getTollgateIndex(), 0);
    seconds(0.6f);

    // Star 1 and level 4 differ from each other, so a mix-up of the two numbers on the way to the
    // battle would show.
    route(SceneTag::DuplicateChoice, SceneTag::Gaming, {1, 4});
    EXPECT_NE(dynamic_cast<TransitionProgressVertical*>(running()), nullptr);
    auto* fight = layerOf<GamingScene>(running());
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getName(), "GameFight");
    EXPECT_EQ(fight->getStarID(), 1);
    EXPECT_EQ(fight->getTollgateIndex(), 4);
}

TEST_F(RoutingTest, ATagOutsideTheTableLeavesTheLoadingSceneOnScreen) {
    director()->runWithScene(Scene::create());
    frames(1);
    // No scene belongs to this tag, so the helper uses up all of its 600 frames and comes back
    // with the loading scene still running.
    route(SceneTag::Main, static_cast<SceneTag>(7));
    EXPECT_NE(dynamic_cast<VornLoadingScene*>(running()), nullptr);
    frames(30);
    EXPECT_NE(dynamic_cast<VornLoadingScene*>(running()), nullptr);
}

TEST_F(RoutingTest, EnteringTheFrontierLevelMarksItAttempted) {
    director()->runWithScene(Scene::create());
    frames(1);
    GameConfig* config = GameConfig::getInstance();
    // frontier: star 2, level 3 (stored as 2n + 100)
    config->setSaveMaxStageStar(104);
    config->setSaveMaxStage(106);
    // In the same coding, 100 stands for 0 and 102 for 1, so the expected change below is from not
    // attempted to attempted.
    config->setSaveMaxStageAtk(100);

    struct Case {
        TollgatePosition position;
        bool marks;
    };
    // The marking case has to stay last: the configuration is not reset between cases, and a mark
    // set earlier would break the expected 100 of the others.
    const Case cases[] = {
        {{2, 2}, false},  // an earlier level of the frontier star
        {{1, 3}, false},  // same level number, earlier star
        {{2, 3}, true},   // the frontier itself
    };
    for (const Case& c : cases) {
        route(SceneTag::DuplicateChoice, SceneTag::Gaming, c.position);
        seconds(0.6f);
        EXPECT_EQ(config->getSaveMaxStageAtk(), c.marks ? 102 : 100)
            << c.position.starID << "-" << c.position.tollgateIndex;
        // Looks at the stored data too, so a mark kept only in the configuration object would not
        // pass.
        EXPECT_EQ(GameData::getInstance()->getStringForKey("po0mvbmqseqwfdsgsatk"), c.marks ? "102" : "");
    }
}

TEST_F(RoutingTest, TheBattleGetsItsSheetsAndArmaturesAndGivesThemBackOnLeaving) {
    director()->runWithScene(Scene::create());
    frames(1);
    GameConfig* config = GameConfig::getInstance();
    config->loadAllData();
    // Needed before the list is asked for, since the battle's list includes the monsters of the
    // loaded level.
    ASSERT_TRUE(config->loadTollgateFile(1, 1, false));
    const auto battle = VornLoadingScene::armatureFilesFor(SceneTag::Gaming);
    ASSERT_FALSE(battle.empty());
    const std::string bomb = "game/animation/bomb/1_baozha_Animation.ExportJson";
    EXPECT_NE(std::find(battle.begin(), battle.end(), bomb), battle.end());
    bool hasMonster = false;
    // rfind with position 0 can match only at the start, so this tests for the folder prefix; one
    // hit is enough to set the flag for good.
    for (const auto& f : battle) hasMonster |= f.rfind("game/monster/", 0) == 0;
    EXPECT_TRUE(hasMonster) << "the level's monsters are listed";

    route(SceneTag::DuplicateChoice, SceneTag::Gaming, {1, 1});
    auto* armatures = ArmatureDataManager::getInstance();
    for (const auto& f : battle) EXPECT_TRUE(armatures->isFileLoaded(f)) << f;
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("bullet_boom_0.png"), nullptr)
        << "the battle's sheets are in the frame cache";
    seconds(0.6f);

    // back to the level choice: what only the battle used goes
    route(SceneTag::Gaming, SceneTag::DuplicateChoice, {1, 0});
    // The unloading is checked only after the transition back has had time to end and the battle
    // scene has been left.
    seconds(0.6f);
    for (const auto& f : battle) EXPECT_FALSE(armatures->isFileLoaded(f)) << f;
}

}  // namespace
}  // namespace apptest
