// The whole loop of a game, played by the built program as a player would
// meet it: docs/scripts/loop.txt in each language, from the title through a
// won and a lost battle, pause, quit and a restart of the program on the same
// save. The script checks the progress as it goes; afterwards the save it
// left is read again here, as the next start of the game reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "data/GameConfig.h"
#include "data/GameData.h"
#include "support/TestSupport.h"

namespace {

#if defined(VORNPAW_BINARY) && defined(VORNPAW_TEST_ASSETS)

class LoopScriptTest : public testsupport::EngineTest, public ::testing::WithParamInterface<const char*> {};

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_P(LoopScriptTest, TitleToWinLossQuitAndBackAfterARestart) {
    const std::string language = GetParam();
    const std::string data = writableDir() + "loop-" + language;
    const std::string out = writableDir() + "loop-" + language + ".out";
    const std::string script = std::string(VORNPAW_TEST_ASSETS) + "/../docs/scripts/loop.txt";
    // the seed fixes the battles: level 2 with nobody shooting is lost with it
    // a fresh save, tutorial and all: not the tests' start past the guide
    const std::string command = "env -u VORNPAW_GUIDE " + std::string(VORNPAW_BINARY) + " --headless --seed 2 --language " + language +
                                " --data-dir " + data + " --script " + script + " >" + out + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string printed = readAll(out);
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    ASSERT_EQ(WEXITSTATUS(status), 0) << printed;
    // the second half ran in a new process
    EXPECT_NE(printed.find("restart, on from line"), std::string::npos) << printed;
    EXPECT_NE(printed.find("commands passed"), std::string::npos) << printed;

    // the save as the next start reads it
    GameData::destroyInstance();
    GameData::setXMLFilePath(data + "/GameData.udat");
    GameConfig* config = GameConfig::getInstance();
    config->resetForTesting();
    config->loadAllData();
    EXPECT_GE(config->getLevelStar(TollgatePosition(1, 1)), 1);
    EXPECT_EQ(config->getLevelStar(TollgatePosition(1, 2)), 0);
    EXPECT_EQ(decodeAmount(config->getSaveMaxStageStar()), 1);
    EXPECT_EQ(decodeAmount(config->getSaveMaxStage()), 2);
    // five, one for the loss, one for the quit, and any the first level's
    // monsters dropped (the script checks each step against the one before)
    EXPECT_GE(config->getCurrentMint(), 3);
    EXPECT_GE(config->getCurrentGold(), 105);
    EXPECT_NE(config->getReGinerBeginTime(), config->getReGinerEndTime());  // the next mint is on its way
    GameData::destroyInstance();
    GameData::setXMLFilePath("");
    config->resetForTesting();
}

INSTANTIATE_TEST_SUITE_P(Languages, LoopScriptTest, ::testing::Values("zh", "en"),
                         [](const auto& info) { return std::string(info.param); });

#endif

}  // namespace
