// A save found damaged at start is repaired by the store; the title tells the
// player once, in the player's language, and then the notice goes away.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "AppTestSupport.h"
#include "app/LoginScene.h"
#include "app/SaveRepairNotice.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

using namespace engine;

namespace apptest {
namespace {

// Null stands for three cases alike: no running scene, a scene without children, and a first layer
// with no child of that tag. Only direct children of the first layer are searched, so the notice
// has to hang there to be found.
Node* notice() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front()->getChildByTag(SaveRepairNotice::kTag);
}

// Takes the first direct child that is a Label. Labels nested deeper are not seen, and without one
// the text is empty.
std::string noticeText(Node* node) {
    for (Node* child : node->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) return label->getString();
    return "";
}

class SaveRepairNoticeTest : public AppTest {
protected:
    // A save of a returning player, then `damage` applied to its digits.
    void writeSave(const std::function<void(std::string&)>& damage) {
        GameData* store = GameData::getInstance();
        ASSERT_NE(nullptr, store);
        store->setStringForKey("zaqxswcdevfrbgtn", "114");
        store->setStringForKey("plmoknijbuhvygct", "1,7;2,3;5,1");
        // The file is about to be changed without the store knowing. Dropping the instance first
        // makes the next getInstance() build a new one, which can then meet the damaged digits.
        GameData::destroyInstance();
        const std::string path = GameData::getXMLFilePath();
        std::ifstream in(path);
        std::string digits((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The same path is truncated and written just below, so the reader lets go of it first.
        in.close();
        damage(digits);
        std::ofstream(path, std::ios::trunc) << digits;
        // The result is dropped on purpose: the call is there so that no notice left from an
        // earlier case is still waiting when the title starts.
        GameData::takeRepairNotice();
    }
};

TEST_F(SaveRepairNoticeTest, ADamagedSaveIsAnnouncedOnceOnTheTitle) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        GameData::Repair repair;  // None: no notice
    };
    // Each damage edits the saved digits in place. The cut of 20 characters is an unsigned
    // subtraction, so it needs a save at least that long.
    const Case cases[] = {
        {"a whole save", [](std::string&) {}, GameData::Repair::None},
        {"a trailing line ending", [](std::string& d) { d += "\r\n"; }, GameData::Repair::None},
        {"cut off in its last blocks", [](std::string& d) { d.resize(d.size() - 20); }, GameData::Repair::Repaired},
        {"nothing readable", [](std::string& d) { d = "not a save"; }, GameData::Repair::Restarted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSave(c.damage);
        GameConfig::getInstance()->resetForTesting();
        director()->runWithScene(LoginScene::createScene());
        // 8 steps of 0.125 s make one second, enough for the notice to have faded in to more than
        // 200 of 255.
        stepFrames(8, 0.125f);
        Node* shown = notice();
        if (c.repair == GameData::Repair::None) {
            EXPECT_EQ(nullptr, shown);
        } else {
            ASSERT_NE(nullptr, shown);
            EXPECT_EQ(SaveRepairNotice::textFor(c.repair), noticeText(shown));
            EXPECT_GT(shown->getOpacity(), 200);
            // Another 16 x 0.5 s = 8 s, with no touch or other input in between.
            stepFrames(16, 0.5f);
            EXPECT_EQ(nullptr, notice()) << "the notice goes away by itself";
        }
        // the next title of the same run says nothing more
        director()->replaceScene(LoginScene::createScene());
        stepFrames(8, 0.125f);
        EXPECT_EQ(nullptr, notice());
        // Each case starts its title with runWithScene, as a new run does, so the director of this
        // case must not live on into the next.
        Director::destroyInstance();
    }
}

TEST_F(SaveRepairNoticeTest, TheNoticeSpeaksBothLanguagesFromTheGameTexts) {
    std::map<std::string, std::string> seen;
    for (const char* language : {"zh", "en"}) {
        SCOPED_TRACE(language);
        Device::setCurrentLanguageCode(language);
        // Dropped after the language is set, so that the texts asked for below come from an
        // instance made under the new language.
        GameText::destroyInstance();
        engine::LogCapture log;
        for (auto repair : {GameData::Repair::Repaired, GameData::Repair::Restarted}) {
            const std::string text = SaveRepairNotice::textFor(repair);
            EXPECT_FALSE(text.empty());
            // Looked up before it is stored, so a text shared by two repairs or by two languages
            // is caught at its second showing.
            EXPECT_EQ(seen.end(), seen.find(text)) << "each text once: " << text;
            seen[text] = language;
        }
        EXPECT_FALSE(log.contains("is missing")) << log.text();
    }
    // Two languages times two kinds of repair.
    EXPECT_EQ(4u, seen.size());
}

}  // namespace
}  // namespace apptest
