// Every table reader on any text: monsters, levels, the item tables, and the
// stored progress lists and task-set texts. Wrong types, missing attributes,
// cut-off documents: defaults, never a crash.
#include <cstdint>
#include <string>

#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "data/XMLData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

// The first byte picks the reader and the rest is its text, so one target covers all the tables
// and a corpus entry stays with its reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs on the first input only. The tables live in singletons that are not reset here, so a
    // reader may meet what earlier inputs loaded.
    static bool ready = [] {
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
        XMLData::getInstance();
        GameConfig::getInstance()->addAllWeapon();
        GameConfig::getInstance()->addAllCatSkin();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const uint8_t which = data[0];
    // A one-byte input gives an empty text, which still goes to the reader.
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    GameConfig* config = GameConfig::getInstance();
    XMLData* items = XMLData::getInstance();
    // A first byte of 18 gives 8, the stored task and piece lists; 9 falls to the default.
    switch (which % 10) {
        case 0:
            config->loadMonstersFromText(text);
            config->getMonster(1);
            break;
        case 1:
            config->loadTollgateFromText(text);
            config->getTollgateData();
            config->getCurrentTollgateMonsterFiles();
            // Task ids and arguments come straight from the text, so descriptions are asked for
            // with values no shipped table need contain.
            for (const GameTaskAwardInfo& task : config->getTollgateConfig().tasks) {
                config->getTaskDesc(task.taskid, task.args);
            }
            break;
        case 2: {
            items->loadWeaponsFromText(text);
            for (const auto& entry : items->getWeaponDataMap()) {
                entry.second->upLv(3);
                entry.second->getSecondAtkPowerByLv(2);
                entry.second->getUpNeedGood();
            }
            // Run again after the load, so that it works on the table just read and not only on
            // the one from the set-up.
            config->addAllWeapon();
            break;
        }
        case 3: items->loadStarsFromText(text); break;
        case 4:
            items->loadCatSkinsFromText(text);
            config->addAllCatSkin();
            break;
        case 5: items->loadShopFromText(text); break;
        case 6: items->loadSignRewardsFromText(text); break;
        case 7:
            config->loadWeaponMap(text);
            config->loadWearWeaponVec(text);
            config->loadCatSkinMap(text);
            break;
        case 8: DBHelper::taskInfoToStr(DBHelper::strToTaskInfos(text)); DBHelper::strToPieceList(text); break;
        default:
            // Ignores the text: ids 0 to 13 are described with no arguments at all.
            for (int id = 0; id < 14; ++id) config->getTaskDesc(id, {});
            break;
    }
    return 0;
}
