// The fixture of the services tests: a fresh engine with a private writable
// folder, a save store and configuration as on a new install, and the game
// thread attached to this thread.
#pragma once

#include "app/GameGlobal.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/platform/UserDefault.h"
#include "services/GameThread.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"
#include "support/TestSupport.h"

namespace servicestest {

class ServicesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameData::destroyInstance();
        GameData::setXMLFilePath("");
        engine::UserDefault::destroyInstance();
        LocaleManager::getInstance()->setLocaleLanguage("");
        GameConfig::getInstance()->resetForTesting();
        GameGlobal::getInstance()->setSelfId("");
        GameGlobal::getInstance()->setGlobalEfficiencies({});
        GameGlobal::getInstance()->setCurrentEfficiency(0);
        GameThread::reset();
        GameThread::attach();
    }
    void TearDown() override {
        StoreData::setInstance(nullptr);
        GameThread::reset();
        GameData::destroyInstance();
        GameData::setXMLFilePath("");
        engine::UserDefault::destroyInstance();
        EngineTest::TearDown();
    }
};

// Records the ranking answers a listener gets.
struct RankingListener : EfficiencyDelegate {
    explicit RankingListener(std::string label = "", std::vector<std::string>* order = nullptr)
        : label(std::move(label)), order(order) {}
    std::string label;
    std::vector<std::string>* order;
    std::vector<std::vector<EfficiencyValue>> lists;
    std::vector<EfficiencyValue> selves;
    std::function<void()> onTold;
    void queryBack(const std::vector<EfficiencyValue>& values) override {
        lists.push_back(values);
        told();
    }
    void querySelfBack(const EfficiencyValue& value) override {
        selves.push_back(value);
        told();
    }
    void told() {
        if (order) order->push_back(label);
        if (onTold) onTold();
    }
};

}  // namespace servicestest
