// A scripted run from a battle that plays itself to its win layer and on
// through "next" to the level choice, as `vornpaw --headless --level 1-1
// --autoplay --script docs/scripts/battle-to-next.txt` plays it.
#include <gtest/gtest.h>

#include "AutoPlayer.h"
#include "ScriptRunner.h"
#include "app/AppTestSupport.h"
#include "data/GameConfig.h"

namespace apptest {
namespace {

class BattleScriptTest : public AppTest {};

TEST_F(BattleScriptTest, AWonBattleGoesOnToTheNextLevel) {
    ScriptRunner runner;
    ASSERT_TRUE(runner.load(std::string(VORNPAW_TEST_ASSETS) + "/../docs/scripts/battle-to-next.txt")) << runner.error();
    app().setStartLevel(1, 1);
    AutoPlayer player(false);
    player.install();
    const bool ok = runner.run(app(), backend());
    player.uninstall();
    ASSERT_TRUE(ok) << runner.error();
    EXPECT_EQ(player.summary().rfind("outcome: win", 0), 0u) << player.summary();
    GameConfig* config = GameConfig::getInstance();
    EXPECT_GE(config->getLevelStar(TollgatePosition(1, 1)), 1);
    EXPECT_EQ(decodeAmount(config->getSaveMaxStageStar()), 1);
    EXPECT_EQ(decodeAmount(config->getSaveMaxStage()), 2);
    EXPECT_EQ(ScriptRunner::currentSceneName(), "DuplicateChoice");
}

}  // namespace
}  // namespace apptest
