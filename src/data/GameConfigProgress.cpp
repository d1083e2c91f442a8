// GameConfig: the player's saved progress and its change operations.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/StringUtils.h"
#include "data/GameData.h"
#include "data/GameConfig.h"
#include "data/GameItemNotification.h"
#include "data/XMLData.h"
#include "data/XmlTable.h"
#include "engine/base/Log.h"

namespace {

// Brings a 64-bit sum back into int range: 3000000000 becomes INT_MAX, where a plain cast would
// not keep the value.
int clampToInt(long long v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v)); }

// The largest amount whose encoded form still fits an int.
constexpr long long kMaxAmount = (INT_MAX - 100) / 2;

}  // namespace

// ---------------------------------------------------------------- currencies

namespace {
// The member holds the encoded form, so it is decoded, changed in 64 bits and encoded again. A
// result below zero returns false with neither the member nor the store touched: 5 with a delta of
// -6 is refused, while 5 with -5 leaves 0.
bool changeAmount(int& member, int delta, const char* key, void (*save)(const char*, int)) {
    const long long n = static_cast<long long>(decodeAmount(member)) + delta;
    if (n < 0) return false;
    // Too large a gain is capped, not refused. Encoding doubles the amount, so anything above
    // kMaxAmount would overflow the int.
    member = encodeAmount(static_cast<int>(n > kMaxAmount ? kMaxAmount : n));
    save(key, member);
    return true;
}
// A plain function, so that changeAmount can take it as a pointer. The value must already be
// encoded, as it is written unchanged.
void saveEncoded(const char* key, int encoded) {
    GameConfig::setIntegerForKey(GameData::getInstance(), key, encoded);
}
}  // namespace

// changeAmount works on a local copy and writes it to the store, and the setter then brings the
// member into step. A refused change returns before the setter. Fish and mint below follow the
// same pattern.
bool GameConfig::changeAndSaveGoldNum(int delta) {
    int v = getSaveGoldNum();
    if (!changeAmount(v, delta, SaveKeys::Gold, saveEncoded)) return false;
    setSaveGoldNum(v);
    return true;
}

bool GameConfig::changeAndSaveFishNum(int delta) {
    int v = getSaveDryFilshNum();
    if (!changeAmount(v, delta, SaveKeys::Fish, saveEncoded)) return false;
    setSaveDryFilshNum(v);
    return true;
}

bool GameConfig::changeAndSaveMintNum(int delta) {
    int v = getSaveMintNum();
    if (!changeAmount(v, delta, SaveKeys::Mint, saveEncoded)) return false;
    setSaveMintNum(v);
    return true;
}

// ---------------------------------------------------------------- experience

int GameConfig::canLevelUp(int gain, int exp, int level) {
    // an empty table has no next level: every lookup would answer 0
    if (m_expTable.empty()) return 0;
    // Counts the levels gained without changing anything. With costs of 10 for level 1 and 20 for
    // level 2, level 0 with 5 exp and a gain of 30 starts at 35, drops to 25 and then 5, and the
    // answer is 2.
    long long total = static_cast<long long>(gain) + exp;
    int l = level;
    // The loop ends when the total no longer covers a level or when l + 1 passes the last table
    // entry, which getNextLevelExp answers with -1.
    while (total >= 0) {
        const int need = getNextLevelExp(l + 1);
        if (need == -1) break;
        total -= need;
        if (total >= 0) ++l;
    }
    return l - level;
}

// canLevelUp gives the number of levels, and the loop below repeats the same steps to find the
// experience left over. Both must use the same costs and the same stopping rule, or level and
// experience would drift apart. Returns whether at least one level was gained.
bool GameConfig::addExp(int gain) {
    const int level = getCurrentLevel();
    const int exp = getCurrentExp();
    const int g = canLevelUp(gain, exp, level);
    long long x = static_cast<long long>(gain) + exp;
    // With an empty table each cost would read as 0 and the loop would never end, so the whole sum
    // is kept as experience.
    if (!m_expTable.empty()) {
        int l = level;
        for (;;) {
            const int need = getNextLevelExp(l + 1);
            if (need == -1 || x < need) break;
            x -= need;
            ++l;
        }
    }
    // At the last level nothing is subtracted any more, so experience keeps piling up and needs a
    // cap that still fits once encoded.
    if (x > kMaxAmount) x = kMaxAmount;
    m_roleLevel = encodeAmount(level + g);
    m_roleExp = encodeAmount(clampToInt(x));
    saveAmount(SaveKeys::RoleLevel, m_roleLevel);
    saveAmount(SaveKeys::RoleExp, m_roleExp);
    return g > 0;
}

// ---------------------------------------------------------------- items

void GameConfig::addGameItem(GameItem item, int count) {
    // For currencies and skills the count is a change and may be negative. The results of the
    // change calls are not passed on, so a caller that must know whether a payment went through
    // has to call the change method itself.
    switch (item) {
        case GameItems::Mint: changeAndSaveMintNum(count); break;
        case GameItems::Fish: changeAndSaveFishNum(count); break;
        case GameItems::Gold: changeAndSaveGoldNum(count); break;
        case GameItems::Exp: addExp(count); break;
        case GameItems::SkinPiece2:
            // Each pass adds one fragment and saves the skins again. A count of zero or less adds
            // nothing.
            for (int i = 0; i < count; ++i) addCatSkinFragment(2);
            break;
        case GameItems::SkinPiece3:
            for (int i = 0; i < count; ++i) addCatSkinFragment(3);
            break;
        case GameItems::Shield:
            changeSkillNum(SkillInfo::SkillShield, count);
            // changeSkillNum only alters the count in memory, so the store has to be written
            // separately.
            storeSkillNum();
            break;
        case GameItems::Bomb:
            changeSkillNum(SkillInfo::SkillBomb, count);
            storeSkillNum();
            break;
        case GameItems::Freeze:
            changeSkillNum(SkillInfo::SkillFreeze, count);
            storeSkillNum();
            break;
        case GameItems::Weapon:
            // Here count is the sid of the weapon, not a quantity. Nothing is saved if the weapon
            // is unknown or already owned.
            if (addWeaponBySid(count)) saveWeaponData();
            break;
        default: break;
    }
    // Sent for whatever item was passed, even when the change above was refused or the item
    // matched no case.
    GameItemNotification::getInstance()->notify(item);
}

// Experience, skin pieces and weapons have no single amount here and answer 0.
int GameConfig::getGameItem(GameItem item) {
    switch (item) {
        case GameItems::Mint: return getCurrentMint();
        case GameItems::Fish: return getCurrentFish();
        case GameItems::Gold: return getCurrentGold();
        case GameItems::Shield: return getSkillByType(SkillInfo::SkillShield).count;
        case GameItems::Bomb: return getSkillByType(SkillInfo::SkillBomb).count;
        case GameItems::Freeze: return getSkillByType(SkillInfo::SkillFreeze).count;
        default: return 0;
    }
}

// ---------------------------------------------------------------- weapons

void GameConfig::addAllWeapon() {
    // Must run before loadWeaponMap, which can only restore weapons found in m_weapons.
    m_weapons.clear();
    for (const auto& entry : XMLData::getInstance()->getWeaponDataMap()) {
        // The map holds pointers to the objects XMLData hands out, so this resets the shared
        // weapon itself. Level 0 means not owned.
        entry.second->setCurLv(0);
        m_weapons.emplace(entry.first, entry.second);
    }
}

bool GameConfig::checkWeaponIsHave(int sid) const {
    WeaponData* weapon = getWeaponDataBySid(sid);
    return weapon && weapon->getCurLv() >= 1;
}

WeaponData* GameConfig::getWeaponDataBySid(int sid) const {
    auto it = m_weapons.find(sid);
    return it == m_weapons.end() ? nullptr : it->second;
}

// Appends to out without clearing it, so the caller passes an empty vector to get the owned
// weapons alone.
void GameConfig::getAllUnlockWeapon(std::vector<WeaponData*>& out) const {
    for (const auto& entry : m_weapons) {
        if (entry.second->getCurLv() >= 1) out.push_back(entry.second);
    }
}

// Gives an unowned weapon its first level. False means an unknown sid or one already owned. It
// does not save; callers follow it with saveWeaponData.
bool GameConfig::addWeaponBySid(int sid) {
    WeaponData* weapon = getWeaponDataBySid(sid);
    if (!weapon || weapon->getCurLv() >= 1) return false;
    weapon->upLv(1);
    return true;
}

// Writes owned weapons as "sid,level" joined by ";" and the worn ones as a comma list in wearing
// order.
void GameConfig::saveWeaponData() {
    GameData* store = GameData::getInstance();
    std::string levels;
    size_t written = 0;
    for (const auto& entry : m_weapons) {
        if (entry.second->getCurLv() == 0) continue;
        levels += intToString(entry.first) + "," + intToString(entry.second->getCurLv());
        ++written;
        // The count is compared with all weapons, not just the owned ones. With three weapons, of
        // which 1 and 2 are owned at level 1, the text is "1,1;2,1;"; with all three owned there
        // is no final separator. loadWeaponMap accepts both.
        if (written < m_weapons.size()) levels += ";";
    }
    setStringForKey(store, SaveKeys::WeaponLevels, levels.c_str());
    std::string worn;
    for (size_t i = 0; i < m_wearWeapons.size(); ++i) {
        if (i) worn += ",";
        worn += intToString(m_wearWeapons[i]);
    }
    setStringForKey(store, SaveKeys::WornWeapons, worn.c_str());
}

void GameConfig::loadWeaponMap(const std::string& text) {
    for (const std::string& piece : splits(text, ";")) {
        // The shortest useful piece, such as "1,1", has three characters, so this drops empty
        // pieces and fragments.
        if (piece.size() <= 2) continue;
        const std::vector<std::string> parts = splits(piece, ",");
        if (parts.size() < 2) continue;
        // A sid that is no longer in the weapon table is passed over, and the next save leaves it
        // out.
        if (WeaponData* weapon = getWeaponDataBySid(xmltable::toInt(parts[0].c_str()))) {
            weapon->upLv(xmltable::toInt(parts[1].c_str()));
        }
    }
}

// Keeps the saved order, because wearWeapon treats the front entry as the one worn longest.
void GameConfig::loadWearWeaponVec(const std::string& text) {
    m_wearWeapons.clear();
    for (const std::string& piece : splits(text, ",")) {
        if (!piece.empty()) m_wearWeapons.push_back(xmltable::toInt(piece.c_str()));
    }
}

// Works as a switch: a worn weapon is taken off, another owned one is put on. True means the list
// changed, not that the weapon is now worn. The list is not saved here.
bool GameConfig::wearWeapon(int sid) {
    if (!checkWeaponIsHave(sid)) return false;
    for (auto it = m_wearWeapons.begin(); it != m_wearWeapons.end(); ++it) {
        if (*it == sid) {
            m_wearWeapons.erase(it);
            // The erase has invalidated the iterator, so the loop must not go on.
            return true;
        }
    }
    m_wearWeapons.push_back(sid);
    // At most three stay on and the oldest gives way: wearing 4 on top of 1, 2, 3 leaves 2, 3, 4.
    if (m_wearWeapons.size() > 3) m_wearWeapons.erase(m_wearWeapons.begin());
    return true;
}

bool GameConfig::checkWeaponIsWear(int sid) const {
    for (int worn : m_wearWeapons) {
        if (worn == sid) return true;
    }
    return false;
}

// ---------------------------------------------------------------- cat skins

void GameConfig::addAllCatSkin() {
    // Collects pointers only and leaves the fragment counts alone; loadCatSkinMap then overwrites
    // those found in the save.
    m_catSkins.clear();
    for (const auto& entry : XMLData::getInstance()->getCatSkinMap()) m_catSkins.emplace(entry.first, entry.second);
}

bool GameConfig::checkCatSkinIsHave(int sid) const {
    CatSkin* skin = getCatSkinBySid(sid);
    return skin && skin->checkComplete();
}

// Saves at once, unlike addWeaponBySid. An unknown sid returns false with nothing written.
bool GameConfig::addCatSkinFragment(int sid) {
    CatSkin* skin = getCatSkinBySid(sid);
    if (!skin) return false;
    skin->addFragment();
    saveCatSkinData();
    return true;
}

CatSkin* GameConfig::getCatSkinBySid(int sid) const {
    auto it = m_catSkins.find(sid);
    return it == m_catSkins.end() ? nullptr : it->second;
}

// Every skin is written, also those with no fragments, as in "2,5;3,0".
void GameConfig::saveCatSkinData() {
    std::string text;
    for (const auto& entry : m_catSkins) {
        if (!text.empty()) text += ";";
        text += intToString(entry.first) + "," + intToString(entry.second->getCurFragmentNum());
    }
    setStringForKey(GameData::getInstance(), SaveKeys::CatSkinFragments, text.c_str());
}

void GameConfig::loadCatSkinMap(const std::string& text) {
    for (const std::string& piece : splits(text, ";")) {
        if (piece.size() <= 2) continue;
        const std::vector<std::string> parts = splits(piece, ",");
        if (parts.size() < 2) continue;
        if (CatSkin* skin = getCatSkinBySid(xmltable::toInt(parts[0].c_str()))) {
            const int fragments = xmltable::toInt(parts[1].c_str());
            // A negative saved count is read as no fragments.
            skin->setCurFragmentNum(fragments < 0 ? 0 : fragments);
        }
    }
}

// ---------------------------------------------------------------- level stars

int GameConfig::getLevelStar(const TollgatePosition& position) const {
    auto it = m_levelStars.find(position);
    return it == m_levelStars.end() ? 0 : it->second;
}

// The new count replaces the old one even if it is lower, so a caller that wants to keep the best
// result compares first. The whole map is written again each time.
void GameConfig::setLevelStar(const TollgatePosition& position, int stars) {
    m_levelStars[position] = stars;
    setLevelStarMap(m_levelStars);
}

// Parses the saved text, not m_levelStars; loadAllData uses it to fill that map. "1,3_2|" gives
// position 1,3 two stars. Pieces of another shape are skipped, and the first of two entries for
// one position wins.
std::map<TollgatePosition, int> GameConfig::getLevelStarMap() const {
    std::map<TollgatePosition, int> stars;
    for (const std::string& piece : splits(m_levelStarText, "|")) {
        if (piece.empty()) continue;
        const std::vector<std::string> parts = splits(piece, "_");
        if (parts.size() != 2) continue;
        const std::vector<std::string> level = splits(parts[0], ",");
        if (level.size() != 2) continue;
        stars.emplace(TollgatePosition(xmltable::toInt(level[0].c_str()), xmltable::toInt(level[1].c_str())),
                      xmltable::toInt(parts[1].c_str()));
    }
    return stars;
}

void GameConfig::setLevelStarMap(const std::map<TollgatePosition, int>& stars) {
    std::string text;
    for (const auto& entry : stars) {
        char piece[64];
        // Three ints of up to 11 characters with their separators fit easily in 64 bytes.
        std::snprintf(piece, sizeof(piece), "%d,%d_%d|", entry.first.starID, entry.first.tollgateIndex, entry.second);
        text += piece;
    }
    // setLevelStar passes m_levelStars itself, so this may be a self-assignment, which std::map
    // allows. Map and text are updated together so that getLevelStarMap agrees with the map.
    m_levelStars = stars;
    m_levelStarText = text;
    setStringForKey(GameData::getInstance(), SaveKeys::LevelStars, text.c_str());
}

// ---------------------------------------------------------------- timer, online

void GameConfig::saveReGinerTime(int begin, int end) {
    setReGinerBeginTime(begin);
    setReGinerEndTime(end);
    GameData* store = GameData::getInstance();
    setIntegerForKey(store, SaveKeys::ReGinerBegin, begin);
    setIntegerForKey(store, SaveKeys::ReGinerEnd, end);
}

void GameConfig::loadReGinerTime() {
    GameData* store = GameData::getInstance();
    setReGinerBeginTime(getIntegerForKey(store, SaveKeys::ReGinerBegin));
    setReGinerEndTime(getIntegerForKey(store, SaveKeys::ReGinerEnd));
}

bool GameConfig::isGameOnLine() {
    GameData* store = GameData::getInstance();
    return store ? store->getBoolForKey(SaveKeys::Online) : false;
}

// Once true is stored the flag can't be changed through here, not even back to false.
void GameConfig::setGameOnLine(bool online) {
    if (isGameOnLine()) return;
    if (GameData* store = GameData::getInstance()) {
        store->setBoolForKey(SaveKeys::Online, online);
        // This write goes past setStringForKey, which would otherwise do the flush.
        store->flush();
    }
}

// ---------------------------------------------------------------- ranking score

int GameConfig::getCurrentEfficiency() {
    // Example: star 2, stage 5, level 3 with 50 of 200 experience gives 10000 + 2000 + 3.25 * 120
    // = 12390, before weapon and pet abilities are added.
    const int level = getCurrentLevel();
    const int exp = getCurrentExp();
    const int need = getNextLevelExp(level + 1);
    const int star = decodeAmount(getSaveMaxStageStar());
    double s = static_cast<double>(star - 1 > 0 ? star - 1 : 0) * 10000.0 +
               static_cast<double>(decodeAmount(getSaveMaxStage())) * 400.0;
    // At the last level need is -1 and with an empty table it is 0. Both would spoil the division,
    // so the bare level counts.
    const double p = need > 0 ? level + static_cast<double>(exp) / need : level;
    s += p * 120.0;
    for (const auto& entry : m_weapons) {
        if (entry.first != 0 && entry.second->getCurLv() >= 1) s += entry.second->getAbility();
    }
    s += m_petAbilities->getUnlockedPetAbilitySum();
    // Written as a negated test so that NaN also ends as 0. The line below caps the score, since
    // casting a double beyond int range is undefined.
    if (!(s > 0)) return 0;
    return s >= 2147483647.0 ? INT_MAX : static_cast<int>(s);
}
