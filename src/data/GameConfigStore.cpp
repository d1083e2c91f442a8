// GameConfig: the save store helpers every part of the progress writes and
// reads its keys through.
#include <cstdio>
#include <string>

#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/XmlTable.h"

// Flushes after every write, so no caller has to. Without a store the call does nothing.
void GameConfig::setStringForKey(GameData* store, const char* key, const char* value) {
    if (!store) return;
    store->setStringForKey(key, value ? value : "");
    store->flush();
}

// Numbers are kept as decimal text, which lets readEncoded tell a missing value from a stored one.
void GameConfig::setIntegerForKey(GameData* store, const char* key, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    setStringForKey(store, key, buffer);
}

// Without a store it answers an empty text, which readEncoded treats as missing.
std::string GameConfig::getStringForKey(GameData* store, const char* key) {
    return store ? store->getStringForKey(key) : std::string();
}

int GameConfig::getIntegerForKey(GameData* store, const char* key) {
    return xmltable::toInt(getStringForKey(store, key).c_str());
}

// Expects a value that has already been through encodeAmount.
void GameConfig::saveAmount(const char* key, int encoded) { setIntegerForKey(GameData::getInstance(), key, encoded); }
