/*
 * Finds a caption by id in two steps: the game text table is asked first, and an empty answer
 * falls back to a fixed map of Chinese and English pairs. The device's language matters here only
 * for the fallback. Captions come back raw, so one with "%d" still needs its number filled in by
 * the caller.
 */
#include "screens/main/ScreenTexts.h"

#include <map>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "services/GameText.h"

namespace ScreenTexts {
namespace {

// id -> (Chinese, English)
const std::map<int, std::pair<const char*, const char*>>& table() {
    // Built on the first call and kept for the whole run; the pairs hold pointers to string
    // literals, which live as long as the program.
    static const std::map<int, std::pair<const char*, const char*>> texts = {
        {NotEnoughFish, {"鱼干不足", "Not enough fish"}},
        {NotEnoughMint, {"薄荷不足，休息一下再来吧", "Out of mint. Rest a while and come back"}},
        {NoWeaponWorn, {"先装备一把武器吧", "Wear a weapon first"}},
        {ConfirmDefault, {"确定吗？", "Are you sure?"}},
        {LabelAchievement, {"chengjiu", "achieve"}},
        {LabelRanking, {"paihang", "ranking"}},
        {LabelVideo, {"shipin", "video"}},
        {LabelShare, {"fenxiang", "share"}},
        {SoonTitle, {"敬请期待", "Coming soon"}},
        {Ok, {"好的", "OK"}},
        {ScreenWeapons, {"武器", "Weapons"}},
        {ScreenStore, {"商店", "Store"}},
        {ScreenPets, {"宠物", "Pets"}},
        {ScreenSkins, {"猫咪小屋", "Cat home"}},
        {ScreenAchievements, {"成就", "Achievements"}},
        {ScreenSignIn, {"每日签到", "Daily sign-in"}},
        {ScreenRankings, {"排行榜", "Rankings"}},
        {ScreenSettings, {"设置", "Settings"}},
        {ScreenGiftBags, {"礼包", "Gift bags"}},
        {ClearReward, {"通关奖励", "Clear reward"}},
        {NoExtraTasks, {"本关没有额外任务", "No extra tasks on this level"}},
        {TaskRowNumber, {"%d、", "%d. "}},
        {FishGateConfirm, {"进入礼包关卡需要10个鱼干，确定吗？", "This gift level costs 10 fish. Go in?"}},
        {Level, {"第%d关", "Level %d"}},
        {StarName, {"第%d颗星球", "World %d"}},
        {GiftLevel, {"礼包关卡：打败所有怪物，赢取丰厚奖励！", "A gift level: beat every monster for a rich reward!"}},
        {Weapons, {"出战武器", "Weapons worn"}},
        {StarLocked, {"先通关第%d颗星球的所有关卡！", "Win every level of World %d first!"}},
        {VideoTitle, {"奖励视频", "Rewarded video"}},
        {VideoRewardIn, {"%d秒后获得奖励", "Reward in %d s"}},
        {RankBest, {"最佳：%d", "Best: %d"}},
    };
    return texts;
}

}  // namespace

std::string builtIn(int id, bool chinese) {
    // For id 5103 this gives "OK" in English. An id absent from the map gives an empty string, so
    // a new id needs a row here as well as in the enum.
    auto it = table().find(id);
    if (it == table().end()) return "";
    return chinese ? it->second.first : it->second.second;
}

std::string get(int id) {
    GameText* texts = GameText::getInstance();
    std::string text = texts->getText(id);
    if (!text.empty()) return text;
    static std::set<int> reported;
    // insert reports true only the first time an id goes in, so a caption fetched again and again
    // does not flood the log.
    if (reported.insert(id).second)
        engine::log("ScreenTexts: no game text %d; using the screen's own caption", id);
    return builtIn(id, texts->isChineseDevice());
}

}  // namespace ScreenTexts
