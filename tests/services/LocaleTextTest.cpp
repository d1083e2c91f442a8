// Texts in the device's language, localised pictures and layout captions.
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"

using namespace engine;

namespace {

// Device language, text instance, locale folder and caption table are all shared by the whole
// process. TearDown resets each of them, so no case depends on the language the one before it
// used.
class LocaleTextTest : public servicestest::ServicesTest {
protected:
    void TearDown() override {
        Device::setCurrentLanguageCode("");
        GameText::destroyInstance();
        LocaleManager::getInstance()->setLocaleLanguage("");
        LocaleManager::getInstance()->loadUILcaleDataFromText("");
        ServicesTest::TearDown();
    }
    // The order of use matters: the text instance settles on a language, so after the code changes
    // the old instance must go and the next getInstance() builds one for the new language.
    void onDevice(const char* language) {
        Device::setCurrentLanguageCode(language);
        GameText::destroyInstance();
    }
};

// One device language and id with the text expected for them; an id without a text expects an
// empty string.
struct TextCase {
    const char* name;
    const char* device;
    int id;
    const char* text;
};

class GameTextLanguageTest : public LocaleTextTest, public ::testing::WithParamInterface<TextCase> {};

// Asks by number and by the number written as a string, and both must give the same text. A
// language without texts of its own, such as "fr", gets the English ones.
TEST_P(GameTextLanguageTest, PicksTheDevicesLanguage) {
    onDevice(GetParam().device);
    EXPECT_EQ(GameText::getInstance()->getText(GetParam().id), GetParam().text);
    EXPECT_EQ(GameText::getInstance()->getText(std::to_string(GetParam().id)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, GameTextLanguageTest,
                         ::testing::Values(TextCase{"ChineseSettings", "zh", 3000, "设置"},
                                           TextCase{"EnglishSettings", "en", 3000, "Settings"},
                                           TextCase{"FrenchFallsBackToEnglish", "fr", 1000, "Not enough gold!"},
                                           TextCase{"UnknownId", "zh", 424242, ""},
                                           TextCase{"NotANumber", "en", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocaleTextTest, EveryTextTheDialogsUseExistsInBothLanguages) {
    for (const char* device : {"zh", "en"}) {
        onDevice(device);
        for (int id : {1006, 1008, 3000, 3001, 3002}) EXPECT_FALSE(GameText::getInstance()->getText(id).empty()) << device << " " << id;
    }
    onDevice("en");
    // This text carries a number, so its translation has to keep the placeholder that the caller
    // fills in.
    EXPECT_NE(GameText::getInstance()->getText(1006).find("%d"), std::string::npos);
}

// addSearchPath reads the device language and sets both the locale folder and the search path, so
// onDevice has to come before it. The Chinese half runs first because it leaves both as they were.
TEST_F(LocaleTextTest, AnEnglishDeviceReadsTheEnglishFolderAChineseOneThePlainFiles) {
    onDevice("zh");
    GameText::addSearchPath();
    EXPECT_EQ(LocaleManager::getInstance()->getLocaleLanguage(), "");
    onDevice("en");
    GameText::addSearchPath();
    EXPECT_EQ(LocaleManager::getInstance()->getLocaleLanguage(), "en_US");
    // Being first in the list, the English folder is searched before the plain files.
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths().front(), "english/");
    EXPECT_EQ(LocaleManager::getInstance()->localisedFile("xml/taskid.xml"), "en_US/xml/taskid.xml");
    // Needs the locale language set above, since the table is read from that language's folder.
    LocaleManager::getInstance()->loadUILcaleData();
    EXPECT_FALSE(LocaleManager::getInstance()->getUILocaleDataByName("SetingLayer").empty())
        << "the English captions ship in en_US";
}

TEST_F(LocaleTextTest, PicturePathsTakeTheLanguageFolder) {
    LocaleManager* locale = LocaleManager::getInstance();
    locale->setLocaleLanguage("en_US");
    EXPECT_EQ(locale->generatePath("res/Store", "title"), "en_US/res/Store/title.png");
    // A trailing slash on the folder and an extension on the name are both accepted and not
    // doubled; the result is the same as the line above.
    EXPECT_EQ(locale->generatePath("res/Store/", "title.png"), "en_US/res/Store/title.png");

    ui::Button* button = ui::Button::create("res/BeginScene/set_bt.png");
    // The new path is built from the folder and name given here, not from the file the widget
    // already shows. A button gets it as its normal picture, an image view as its only one.
    locale->translateStatic(button, "res/BeginScene", "set_bt");
    EXPECT_EQ(button->getNormalFile(), "en_US/res/BeginScene/set_bt.png");
    ui::ImageView* image = ui::ImageView::create("res/BeginScene/begin_bg.png");
    locale->translateStatic(image, "res/BeginScene", "begin_bg.png");
    EXPECT_EQ(image->getFileName(), "en_US/res/BeginScene/begin_bg.png");

    // Without a locale language translateStatic leaves the widget's picture alone.
    locale->setLocaleLanguage("");
    ui::Button* plain = ui::Button::create("res/BeginScene/set_bt.png");
    locale->translateStatic(plain, "res/BeginScene", "set_bt");
    EXPECT_EQ(plain->getNormalFile(), "res/BeginScene/set_bt.png") << "the plain files stay";
    locale->translateStatic(nullptr, "a", "b");  // nothing to change, no crash
}

// Builds a small screen, root with panel/title and a count_text directly under root, and a table
// of rows to apply to it. The table is loaded by hand, so these cases do not depend on the
// captions that ship.
class CaptionTest : public LocaleTextTest {
protected:
    void SetUp() override {
        LocaleTextTest::SetUp();
        m_root = Node::create();
        m_root->setName("root");
        Node* panel = Node::create();
        panel->setName("panel");
        m_root->addChild(panel);
        m_title = ui::TextBMFont::create("标题", "fnts/fnt.fnt");
        m_title->setName("title");
        panel->addChild(m_title);
        m_count = ui::TextBMFont::create("数量", "fnts/fnt.fnt");
        m_count->setName("count_text");
        m_root->addChild(m_count);
        // Only rows 1 and 2 should take effect for "Shop". Row 3 names a node that does not exist,
        // row 4 has the wrong type for the title, and row 5 belongs to another screen. Rows 4 and
        // 5 aim at the same title as row 1, so applying either would overwrite "Shop".
        LocaleManager::getInstance()->loadUILcaleDataFromText(
            "<uiTexts>"
            "<ui id=\"1\" name=\"Shop\" type=\"TextBMFont\" path=\"panel/title\" value=\"Shop\"/>"
            "<ui id=\"2\" name=\"Shop\" type=\"TextBMFont\" path=\"panel/-1/count_text\" value=\"%s left\"/>"
            "<ui id=\"3\" name=\"Shop\" type=\"TextBMFont\" path=\"panel/missing\" value=\"x\"/>"
            "<ui id=\"4\" name=\"Shop\" type=\"Button\" path=\"panel/title\" value=\"not applied\"/>"
            "<ui id=\"5\" name=\"Other\" type=\"TextBMFont\" path=\"panel/title\" value=\"other screen\"/>"
            "</uiTexts>");
    }
    // Only the root is held here. The title and count pointers below are borrowed from the tree
    // and valid as long as it is.
    RefPtr<Node> m_root;
    ui::TextBMFont* m_title = nullptr;
    ui::TextBMFont* m_count = nullptr;
};

// A replacement is used for a row when its key occurs in the row's path: "count" is part of
// "panel/-1/count_text", so "%s left" becomes "3 left". The title's path does not contain it and
// its value is taken as it stands.
TEST_F(CaptionTest, WithTheEnglishFolderTheRowsOfThatScreenAreApplied) {
    LocaleManager::getInstance()->setLocaleLanguage("en_US");
    std::map<std::string, std::string> counts{{"count", "3"}};
    LocaleManager::getInstance()->translateUIContent("Shop", m_root.get(), &counts);
    EXPECT_EQ(m_title->getString(), "Shop");
    EXPECT_EQ(m_count->getString(), "3 left") << "a path with -1 climbs to the parent";
    ASSERT_NE(m_title->getVirtualRenderer(), nullptr);
    // Applying a caption also changes the layout: the text is set to the left and wrapped at a
    // width of 400.
    EXPECT_EQ(m_title->getVirtualRenderer()->getHorizontalAlignment(), TextHAlignment::Left);
    EXPECT_FLOAT_EQ(m_title->getVirtualRenderer()->getMaxLineWidth(), 400.f);
}

// "price" does not occur in "panel/-1/count_text", so the caption is still applied but its
// placeholder stays visible.
TEST_F(CaptionTest, AReplacementWhoseKeyIsNotInThePathLeavesTheTextUnformatted) {
    LocaleManager::getInstance()->setLocaleLanguage("en_US");
    std::map<std::string, std::string> other{{"price", "9"}};
    LocaleManager::getInstance()->translateUIContent("Shop", m_root.get(), &other);
    EXPECT_EQ(m_count->getString(), "%s left");
}

TEST_F(CaptionTest, OnAChineseDeviceNoCaptionIsReplaced) {
    LocaleManager::getInstance()->setLocaleLanguage("");
    LocaleManager::getInstance()->translateUIContent("Shop", m_root.get(), nullptr);
    EXPECT_EQ(m_title->getString(), "标题");
    EXPECT_EQ(m_count->getString(), "数量");
    // English is switched on first, so that the missing root is what ends the call and not the
    // missing language.
    LocaleManager::getInstance()->setLocaleLanguage("en_US");
    LocaleManager::getInstance()->translateUIContent("Shop", nullptr, nullptr);  // no root: nothing
}

// A path starts at the children of the given node, without that node's own name, and "-1" steps up
// to the parent. An empty path, an unknown name, a climb above the root and a null start all give
// null.
TEST_F(CaptionTest, PathsWalkNamesAndParents) {
    EXPECT_EQ(LocaleManager::findChildNode(m_root.get(), "panel/title"), m_title);
    EXPECT_EQ(LocaleManager::findChildNode(m_root.get(), "panel/-1/count_text"), m_count);
    EXPECT_EQ(LocaleManager::findChildNode(m_root.get(), ""), nullptr);
    EXPECT_EQ(LocaleManager::findChildNode(m_root.get(), "panel/nothing"), nullptr);
    EXPECT_EQ(LocaleManager::findChildNode(m_root.get(), "-1/-1"), nullptr);
    EXPECT_EQ(LocaleManager::findChildNode(nullptr, "panel"), nullptr);
}

// The text breaks off inside a tag. The failure is logged and leaves an empty table, not a partly
// filled one.
TEST_F(LocaleTextTest, AnUnreadableCaptionTableIsLoggedAndEmpty) {
    LogCapture log;
    LocaleManager::getInstance()->loadUILcaleDataFromText("<uiTexts><ui id=\"1\"");
    EXPECT_TRUE(LocaleManager::getInstance()->getUILocaleData().empty());
    EXPECT_TRUE(log.contains("the caption table is not readable"));
}

struct FormatCase {
    const char* name;
    const char* format;
    // A string even where the format says %d; the row "Decimal" passes "4".
    const char* arg;
    const char* out;
};

// Needs no services fixture, since formatOne is static and works only on its two arguments.
class FormatOneTest : public ::testing::TestWithParam<FormatCase> {};

// In "100%% of %s" the doubled sign becomes one "%" and does not use up the argument, so "it" goes
// to the %s. In "%s and %s" the first takes "a" and the second becomes empty. A lone "%" at the
// end and an unknown "%y" are copied unchanged.
TEST_P(FormatOneTest, FillsOnePlaceholderAndNeverReadsMissingArguments) {
    EXPECT_EQ(LocaleManager::formatOne(GetParam().format, GetParam().arg), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatOneTest,
    ::testing::Values(FormatCase{"String", "%s left", "3", "3 left"}, FormatCase{"Decimal", "Level %d!", "4", "Level 4!"},
                      FormatCase{"Width", "got %2d pieces", "12", "got 12 pieces"},
                      FormatCase{"Percent", "100%% of %s", "it", "100% of it"},
                      // only one argument exists: later placeholders are dropped, not read
                      FormatCase{"TwoPlaceholders", "%s and %s", "a", "a and "},
                      FormatCase{"NoPlaceholder", "plain", "x", "plain"},
                      FormatCase{"TrailingPercent", "50%", "x", "50%"},
                      FormatCase{"NotAConversion", "%y", "x", "%y"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
