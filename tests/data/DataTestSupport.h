// The fixture of the data tests: a fresh engine, a private save folder, and a
// configuration and save store that start as on a new install.
#pragma once

#include <string>

#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/XMLData.h"
#include "engine/platform/FileUtils.h"
#include "services/LocaleManager.h"
#include "support/TestSupport.h"

namespace datatest {

inline std::string fixtures() { return std::string(VORNPAW_TEST_DATA) + "/fixtures"; }

class DataTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetStore();
        LocaleManager::getInstance()->setLocaleLanguage("");
        GameConfig::getInstance()->resetForTesting();
    }
    void TearDown() override {
        GameData::destroyInstance();
        GameData::setXMLFilePath("");
        GameData::setCipherSettings(StoreCipherSettings());
        engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
        EngineTest::TearDown();
    }
    static void resetStore() {
        GameData::destroyInstance();
        GameData::setXMLFilePath("");
    }
    // Tables from the test fixtures instead of the shipped content.
    static void useFixtures() {
        engine::FileUtils::getInstance()->setAssetRoot(fixtures());
        XMLData::getInstance()->init();
    }
    static void useShippedContent() {
        engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
        XMLData::getInstance()->init();
    }
    std::string savePath() const { return writableDir() + "GameData.udat"; }
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

}  // namespace datatest
