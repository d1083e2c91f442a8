// The tutorial's tables: steps from "xml/guide.xml", dialog lines from the
// language's "xml/chat.xml", and the start-up preset of the step.
#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace datatest {
namespace {

// Tests parse tables through the GameConfig singleton, either from inline XML or from the shipped
// tree, and read rows back by sid.
class GuideTablesTest : public DataTest {
protected:
    void TearDown() override {
        // The preset sits in the shared GameConfig, so one left behind would steer the tutorial
        // step of a later loadAllData.
        GameConfig::getInstance()->clearGuidePreset();
        DataTest::TearDown();
    }
};

TEST_F(GuideTablesTest, StepsReadFromTheFirstSampleOnAndTheFirstOfARepeatedSidCounts) {
    GameConfig* config = GameConfig::getInstance();
    // The leading note element is passed over and reading begins at the first sample. Sid 3 occurs
    // twice; the second row, with type 1 and target "again", must not overwrite the first. The
    // last argument, 1, is the step to load from, and every sid here reaches it.
    config->loadGuideFromText(
        "<g><note/><sample sid=\"3\" parentsid=\"3\" type=\"2\" target=\"GameMainScene\" dialogs=\"1\" dialoge=\"4\" "
        "pos=\"12.5,40\" desc=\"x\"/>"
        "<sample sid=\"3\" type=\"1\" target=\"again\"/>"
        "<sample sid=\"4\" parentsid=\"3\" type=\"-1\" pos=\"1,2,3\"/>"
        "<sample sid=\"5\" type=\"1\" pos=\"7\"/></g>",
        1);
    const GameGuideInfo three = config->getGuideInfo(3);
    EXPECT_EQ(three.type, GameGuideInfo::Dialog);
    EXPECT_EQ(three.target, "GameMainScene");
    EXPECT_EQ(three.dialogs, 1);
    EXPECT_EQ(three.dialoge, 4);
    EXPECT_FLOAT_EQ(three.pos.x, 12.5f);
    EXPECT_FLOAT_EQ(three.pos.y, 40.f);
    EXPECT_EQ(three.desc, "x");
    // "x,y" only: three pieces or one give (0, 0)
    EXPECT_EQ(config->getGuideInfo(4).type, GameGuideInfo::Finish);
    EXPECT_FLOAT_EQ(config->getGuideInfo(4).pos.x, 0.f);
    EXPECT_FLOAT_EQ(config->getGuideInfo(5).pos.x, 0.f);
    // a sid not in the table: all numbers 0, so nothing to do
    const GameGuideInfo none = config->getGuideInfo(99);
    EXPECT_EQ(none.sid, 0);
    // A missing sid yields an all-zero row and End is the type with value 0, so a caller that
    // never looks at sid still gets a step that does nothing.
    EXPECT_EQ(none.type, GameGuideInfo::End);
    EXPECT_TRUE(none.target.empty());
}

// With a start of 20, row 1 is dropped because neither its sid nor a parent reaches 20. Row 2
// stays through its parent 30, and row 31 stays through its own sid although its parent is only 1.
TEST_F(GuideTablesTest, LoadingFromAStepKeepsRowsWhoseSidOrParentReachIt) {
    GameConfig* config = GameConfig::getInstance();
    config->loadGuideFromText(
        "<g><sample sid=\"1\" type=\"2\"/><sample sid=\"2\" parentsid=\"30\" type=\"2\"/>"
        "<sample sid=\"31\" parentsid=\"1\" type=\"1\"/></g>",
        20);
    // The text gives this row type 2, so reading 0 means it was not loaded.
    EXPECT_EQ(config->getGuideInfo(1).type, 0);
    EXPECT_EQ(config->getGuideInfo(2).type, 2);
    EXPECT_EQ(config->getGuideInfo(31).type, 1);
}

TEST_F(GuideTablesTest, BadTablesGiveNoRows) {
    GameConfig* config = GameConfig::getInstance();
    // Four ways to have no rows: no text, an unclosed root, text that is not XML, and well-formed
    // XML whose elements are not samples.
    for (const char* text : {"", "<g>", "not xml at all", "<g><object sid=\"1\" type=\"2\"/></g>"}) {
        config->loadGuideFromText(text, 1);
        EXPECT_TRUE(config->getGuideMap().empty()) << text;
        config->loadDialogFromText(text);
        EXPECT_EQ(config->getDialogInfo(1).sid, 0) << text;
    }
}

TEST_F(GuideTablesTest, TheShippedTablesHaveEveryLineTheStepsShowInBothLanguages) {
    engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    GameConfig* config = GameConfig::getInstance();
    for (const char* language : {"", "en_US"}) {
        // The language has to be set before the loads, because it decides which chat table is
        // read.
        LocaleManager::getInstance()->setLocaleLanguage(language);
        config->loadGuideData(1);
        config->loadDialogData();
        // Without this check an empty table would skip the loop below and the test would pass
        // having compared nothing.
        ASSERT_FALSE(config->getGuideMap().empty());
        for (const auto& [sid, step] : config->getGuideMap()) {
            if (step.type != GameGuideInfo::Dialog) continue;
            for (int line = step.dialogs; line <= step.dialoge; ++line) {
                const DialogChatInfo chat = config->getDialogInfo(line);
                EXPECT_EQ(chat.sid, line) << "step " << sid << " " << language;
                EXPECT_FALSE(chat.pic.empty()) << line;
                EXPECT_FALSE(chat.desc.empty()) << line;
            }
        }
        // the guided steps end where nothing is guided any more
        EXPECT_EQ(config->getGuideInfo(kGuideDoneStep).type, GameGuideInfo::End);
    }
    // The loop ended on en_US, so the dialog table still loaded here is the English one.
    EXPECT_NE(config->getDialogInfo(1).desc.find("Meow"), std::string::npos);
    LocaleManager::getInstance()->setLocaleLanguage("");
}

TEST_F(GuideTablesTest, APresetReplacesTheSavedStepAtStartUp) {
    GameConfig* config = GameConfig::getInstance();
    // The preset must be in place before loadAllData, which is where it takes over from the saved
    // step.
    config->setGuidePreset(21);
    config->loadAllData();
    EXPECT_EQ(decodeAmount(config->getSaveGuideIndex()), 21);
    // The preset is also written to the store, in encoded form, so it outlives the preset itself;
    // the second half of the test relies on that.
    EXPECT_EQ(GameConfig::getIntegerForKey(GameData::getInstance(), SaveKeys::GuideIndex), encodeAmount(21));
    // without a preset (and none in the environment) the saved step counts
    config->setGuidePreset(0);
    resetStore();
    config->resetForTesting();
    config->loadAllData();
    // The preset is 0 by now and the config was reset, so 21 can only have come from the save.
    EXPECT_EQ(decodeAmount(config->getSaveGuideIndex()), 21);
}

}  // namespace
}  // namespace datatest
