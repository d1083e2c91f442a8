/*
 * Plays the game's campaign without drawing it, over a range of seeds, and turns the results into
 * a report. runCommand plays one seed in this process, collects finished files, writes a job list,
 * or starts a child process per seed and then collects. Within a seed, playSeed walks stars and
 * levels in order: outfit chooses the gear, playBattle relaunches the game on the saved progress,
 * and spend shops with the earnings. Progress passes between these steps through the GameConfig
 * singleton and its save in the writable folder, along with m_skill and m_shop. Seeds hand over
 * their results as CSV files under the report's seeds folder, which collect reads back.
 */
#include "CampaignSimulator.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "AutoPlayer.h"
#include "app/AppDelegate.h"
#include "app/VornLoadingScene.h"
#include "data/CatSkin.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/GameGuideInfo.h"
#include "data/Pet.h"
#include "data/PetManage.h"
#include "data/ShopPropData.h"
#include "data/XMLData.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Backend.h"
#include "engine/render/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

// POSIX leaves it to the program to declare this; posix_spawn below passes it on, so the children
// run with the parent's environment.
extern char** environ;

namespace {

// Accepts a decimal number that fills the whole text and lies in low..high, both ends included.
// out is written on success alone, so a caller's value survives bad input.
bool parseCount(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // strtoll reports overflow through errno, which is why it is cleared first, and leaves end at
    // the first character it could not use. "12x" stops at the x and is refused.
    if (errno || !end || *end || v < low || v > high) return false;
    out = v;
    return true;
}

// Weapon loops try sids 1 to 32 and skip those for which GameConfig has no data, so gaps are fine;
// a weapon with a higher sid would be neither bought nor worn.
constexpr int kMaxWeaponSid = 32;
// Pets are reached by index 0 to 2 here, while reports and getPetInfo use the sid taken from the
// pet itself.
constexpr int kPets = 3;
constexpr int kSkinSids[] = {2, 3};
// skills are refilled to this many charges between battles
constexpr int kSkillStock = 2;
// the charges of each skill bought before trying a lost level again
constexpr int kRetrySkillStock = 3;
// gold kept back when gold buys fish for an unlock
constexpr int kSpareGold = 3000;

// The children write under these names and collect reads them back, so both sides must build them
// here. Seed 7 with ".csv" gives REPORT/seeds/seed-7.csv.
std::string seedFile(const std::string& report, uint32_t seed, const char* suffix) {
    return report + "/seeds/seed-" + std::to_string(seed) + suffix;
}

}  // namespace

// Takes the simulation options out of args and leaves the others for the caller. Parsing stops at
// the first bad value, with the message in error; the caller has to look at that field before
// using the rest.
SimulationOptions CampaignSimulator::parseOptions(std::vector<std::string>& args) {
    SimulationOptions o;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Reads the value after the current option and moves i onto it, so the loop does not take
        // the value for an option. The reference a still names the option, which keeps the message
        // right after the step.
        auto number = [&](long long low, long long high, long long& out) {
            if (i + 1 >= args.size()) {
                o.error = a + " needs a value";
                return false;
            }
            if (!parseCount(args[++i], low, high, out)) {
                o.error = a + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high);
                return false;
            }
            return true;
        };
        // Unlike number, this looks at the next argument before moving on, and an empty one counts
        // as missing.
        auto text = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                o.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        long long v = 0;
        if (a == "--simulate") {
            o.simulate = true;
        } else if (a == "--seeds") {
            if (number(1, 100000, v)) o.seeds = int(v);
        } else if (a == "--first-seed") {
            if (number(0, 0xffffffffll, v)) o.firstSeed = uint32_t(v);
        } else if (a == "--jobs") {
            if (number(1, 1024, v)) o.jobs = int(v);
        } else if (a == "--stars") {
            if (number(1, 99, v)) o.maxStar = int(v);
        } else if (a == "--levels") {
            if (number(1, 999, v)) o.maxLevel = int(v);
        } else if (a == "--attempts") {
            if (number(1, 100, v)) o.attempts = int(v);
        } else if (a == "--exact-hand") {
            o.exactHand = true;
        } else if (a == "--report") {
            text(o.report);
        } else if (a == "--job-list") {
            text(o.jobList);
        } else if (a == "--collect") {
            o.collect = true;
        } else if (a == "--simulate-seed") {
            // The comma keeps both assignments under the if: a refused number leaves oneSeed
            // unset.
            if (number(0, 0xffffffffll, v)) o.seed = uint32_t(v), o.oneSeed = true;
        } else {
            rest.push_back(a);
        }
        if (!o.error.empty()) break;
    }
    // Without --simulate the arguments stay untouched, simulation options included.
    if (o.simulate) args = rest;
    return o;
}

// --simulate-seed is left out of this text: seedCommand adds it to the command lines of the
// children.
std::string CampaignSimulator::usage() {
    return "  --simulate            play the campaign headless over many seeds and write a\n"
           "                        report (CSV and an HTML page with plots); with:\n"
           "    --seeds N           seeds to play (default 20), from --first-seed (1)\n"
           "    --jobs N            seeds played at once, one process each (default 1)\n"
           "    --report DIR        the report folder (default simulation-report)\n"
           "    --stars N, --levels N  only the first N stars / levels of each star\n"
           "    --attempts N        tries of a lost level before it counts as not passed (5)\n"
           "    --exact-hand        every seed plays with the exact hand (by default each\n"
           "                        seed is a player of its own skill)\n"
           "    --job-list FILE     write one command line per seed instead of playing;\n"
           "                        after running them, --collect draws the report\n";
}

CampaignSimulator::CampaignSimulator(SimulationOptions options) : m_options(std::move(options)) {}

// Picks a folder in memory when /dev/shm exists and can be written, otherwise the fallback. The
// process id in the name keeps seeds running at the same time apart. A non-empty result ends in a
// slash.
std::string CampaignSimulator::scratchFolder(const std::string& name, const std::string& fallback) {
    std::error_code ec;
    const std::filesystem::path memory("/dev/shm");
    std::string base = fallback;
    if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0)
        base = (memory / ("vornpaw-" + std::to_string(::getpid()) + "-" + name)).string();
    if (!base.empty() && base.back() != '/') base += '/';
    return base;
}

// The same seed gives the same talent in any process, so a seed can be replayed alone. Seed 0 gets
// kLeastSkill itself.
float CampaignSimulator::playerSkill(uint32_t seed) {
    // the golden ratio's steps spread any run of seeds evenly over the range:
    // twenty seeds are twenty players from the weakest to the best
    const double step = std::fmod(double(seed) * 0.6180339887498949, 1.0);
    // The fraction is stretched over kLeastSkill..1. Seed 1 lands at 0.618 of that range, seed 2
    // at 0.236 (1.236 less the whole part) and seed 3 at 0.854.
    return float(kLeastSkill + (1.0 - kLeastSkill) * step);
}

// Raises a talent towards 1 by experience: levels passed count up to kLearnLevels, and retries of
// the current level come on top.
float CampaignSimulator::learnedSkill(float skill, int levelsPassed, int attempt) {
    const float campaign = kLearnByCampaign * float(std::clamp(levelsPassed, 0, kLearnLevels)) / float(kLearnLevels);
    // The first attempt adds nothing, the third adds twice kLearnByRetry. The cap at 1 keeps the
    // result from passing the perfect hand.
    const float learnt = std::min(1.f, campaign + kLearnByRetry * float(std::max(0, attempt - 1)));
    // Learning closes a share of the gap to 1, so weak players gain more: with learnt at 0.5, a
    // skill of 0.6 becomes 0.8 and one of 0.9 becomes 0.95.
    return skill + (1.f - skill) * learnt;
}

// Gives a battle its own repeatable seed, so its luck does not depend on how many random numbers
// earlier battles drew.
uint32_t CampaignSimulator::battleSeed(uint32_t seed, int star, int level, int attempt) {
    // The parts sit in separate bit ranges while attempt stays below 256 and level below 4096. The
    // steps after it mix the bits, so that neighbouring levels or attempts do not get neighbouring
    // seeds.
    uint64_t x = (uint64_t(seed) << 32) ^ (uint64_t(star) << 20) ^ (uint64_t(level) << 8) ^ uint64_t(attempt);
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(x ^ (x >> 31));
}

// Runs one battle from launch to result. The singletons are torn down first so that nothing held
// in memory carries over; gear and money reach the battle through the save, which is why outfit
// and spend must store what they change.
CampaignSimulator::Battle CampaignSimulator::playBattle(int star, int level, uint32_t seed, float maxSeconds) {
    // a fresh launch on the save of the writable folder
    GameData::destroyInstance();
    GameConfig::getInstance()->resetForTesting();
    engine::Director::destroyInstance();
    // The backend lives on this stack frame, so the current-backend pointer has to be cleared
    // before each return.
    engine::HeadlessBackend backend(360, 640);
    engine::Backend::setCurrent(&backend);
    engine::Director* director = engine::Director::getInstance();
    // The director's generator and both C library generators are seeded, since a draw from an
    // unseeded one would make the battle differ between runs.
    director->setRandomSeed(seed);
    std::srand(seed);
    ::srand48(seed);
    Battle result;
    {
        AppDelegate app;
        app.setStartLevel(star, level);
        if (!app.applicationDidFinishLaunching()) {
            engine::log("simulation: the game did not start for %d-%d", star, level);
            engine::Backend::setCurrent(nullptr);
            return result;
        }
        // nothing is drawn: the same logic, a fraction of the time
        director->setRenderer(nullptr);
        // skills are used in every battle (the autoplay's way), as a player
        // uses what it owns, from the battle whose tutorial shows them on:
        // before it a new player does not know what the buttons do
        AutoPlayer player(false);
        // The xor gives the player a seed that differs from the battle's but follows from it, so
        // its aim does not repeat the game's own random sequence.
        player.setSkill(m_skill, seed ^ 0x68E31DA4u);
        player.setSkillsEverywhere(star > 1 || level >= kGuideSkillsLevel);
        player.install();
        // A second bound beside the battle clock, for a run that never reaches or never leaves the
        // battle. A limit of 300 seconds gives 18000 + 1800 = 19800 frames.
        const int maxFrames = int(maxSeconds * 60.f) + 60 * 30;  // the route in and the game-over layer
        for (int frame = 0; frame < maxFrames && !player.isSettled(); ++frame) {
            VornLoadingScene::settleBackgroundWork();
            // The step is a fixed sixtieth of a second whatever the real time taken, so a battle
            // gives the same course on a slow or busy machine.
            director->mainLoop(1.f / 60.f);
            // Battle frames are compared with the limit while the outcome is still open. A battle
            // decided just before it may go on until the player settles.
            if (player.getOutcome() == "none" && player.getBattleFrames() > uint64_t(maxSeconds * 60.f)) break;
        }
        // A win counts once the player has settled as well; a run cut off by the frame bound is
        // reported as not won, with zero stars.
        result.won = player.getOutcome() == "win" && player.isSettled();
        result.settled = player.isSettled();
        result.stars = result.won ? player.getStars() : 0;
        result.seconds = float(player.getBattleFrames()) / 60.f;
        result.healthLeft = player.getHealthLeft();
        result.loseReason = player.getLoseReason();
        engine::log("simulation: %d-%d played %.0f s, %d skills used, %d weapon switches, shot %d of %d, "
                    "health %.2f, skill %.2f, %s",
                    star, level, double(result.seconds), player.getSkillsUsed(), player.getWeaponSwitches(),
                    player.getKills(), player.getCounted(), double(result.healthLeft), double(m_skill),
                    player.getOutcome().c_str());
        // The player and the director go before the app's scope closes, and the backend is
        // released after that, so it outlasts them.
        player.uninstall();
        engine::Director::destroyInstance();
    }
    engine::Backend::setCurrent(nullptr);
    return result;
}

// Shops on the current save until nothing more is worth buying and returns the gold and fish used.
// after names the level just played, for the shop rows; lost makes it spend more freely on
// upgrades and stock more skill charges.
std::pair<int, int> CampaignSimulator::spend(const std::string& after, bool lost) {
    GameConfig* config = GameConfig::getInstance();
    PetManage* pets = PetManage::getInstance();
    const int gold0 = config->getCurrentGold(), fish0 = config->getCurrentFish();
    const int role = config->getCurrentLevel();
    // Any currency other than fish is treated as gold, here and in pay.
    auto money = [config](int currency) {
        return currency == GameItems::Fish ? config->getCurrentFish() : config->getCurrentGold();
    };
    auto pay = [config](int currency, int amount) {
        return currency == GameItems::Fish ? config->changeAndSaveFishNum(-amount) : config->changeAndSaveGoldNum(-amount);
    };
    // Keeps the first purchase: a row already marked, with "start" or an earlier level, is left
    // alone. It needs the rows made by noteShop, so that must have run before the first shopping.
    auto markBought = [&](const std::string& kind, int sid) {
        for (ShopRow& row : m_shop)
            if (row.kind == kind && row.sid == sid && row.boughtAfter.empty()) row.boughtAfter = after;
    };
    // the cheapest thing not owned yet whose lock opens within two role levels:
    // upgrades leave money for it
    auto reserve = [&](int currency) {
        // Zero stands for "nothing found yet" and is also the answer when no such item exists, in
        // which case no money is held back.
        int least = 0;
        for (int sid = 1; sid <= kMaxWeaponSid; ++sid) {
            WeaponData* w = config->getWeaponDataBySid(sid);
            // At role level 5 this counts weapons needing level 7 or less; those already
            // affordable count too.
            if (!w || config->checkWeaponIsHave(sid) || w->getNeedLv() > role + 2) continue;
            if ((w->getPriceType() == GameItems::Fish) != (currency == GameItems::Fish)) continue;
            if (least == 0 || int(w->getPrice()) < least) least = int(w->getPrice());
        }
        for (int k = 0; k < kPets; ++k) {
            Pet* p = pets->getPet(k);
            if (!p || pets->isUnlock(k) || p->getNeedLv() > role + 2) continue;
            if ((p->getPriceType() == GameItems::Fish) != (currency == GameItems::Fish)) continue;
            if (least == 0 || int(p->getPrice()) < least) least = int(p->getPrice());
        }
        return least;
    };
    // One purchase per pass, then the choice starts over, because money and ownership have
    // changed. The order is the priority: weapon, pet, fish for an unlock, upgrade.
    for (bool bought = true; bought;) {
        bought = false;
        // the strongest weapon it can afford
        WeaponData* best = nullptr;
        for (int sid = 1; sid <= kMaxWeaponSid; ++sid) {
            WeaponData* w = config->getWeaponDataBySid(sid);
            if (!w || config->checkWeaponIsHave(sid) || w->getNeedLv() > role) continue;
            if (money(w->getPriceType()) < int(w->getPrice())) continue;
            // Compared at level 1, the level a new weapon is judged at, so upgrades of owned
            // weapons play no part. On a tie the lower sid stays.
            if (!best || w->getSecondAtkPowerByLv(1) > best->getSecondAtkPowerByLv(1)) best = w;
        }
        // If the payment is refused, the pass goes on to the pets instead of trying the same
        // weapon forever.
        if (best && pay(best->getPriceType(), int(best->getPrice()))) {
            config->addWeaponBySid(best->getSid());
            // The new weapon is put on at once because the upgrades below look at worn weapons
            // alone; outfit sorts the loadout again before the next battle.
            if (!config->checkWeaponIsWear(best->getSid())) config->wearWeapon(best->getSid());
            config->saveWeaponData();
            markBought("weapon", best->getSid());
            bought = true;
            continue;
        }
        // Takes the first affordable pet by index, not the strongest. The pass then restarts, so a
        // weapon gets the next chance at the money.
        for (int k = 0; k < kPets && !bought; ++k) {
            Pet* p = pets->getPet(k);
            if (!p || pets->isUnlock(k) || p->getNeedLv() > role) continue;
            if (money(p->getPriceType()) < int(p->getPrice())) continue;
            pets->setUnlock(k);
            markBought("pet", p->getSid());
            bought = true;
        }
        if (bought) continue;
        // gold to spare buys the fish an unlocked weapon or pet still lacks
        int fishWanted = 0;
        // Finds the lowest fish price among weapons and pets whose lock is already open; zero
        // means that none is waiting for fish.
        for (int sid = 1; sid <= kMaxWeaponSid; ++sid) {
            WeaponData* w = config->getWeaponDataBySid(sid);
            if (w && !config->checkWeaponIsHave(sid) && w->getNeedLv() <= role && w->getPriceType() == GameItems::Fish)
                fishWanted = fishWanted ? std::min(fishWanted, int(w->getPrice())) : int(w->getPrice());
        }
        for (int k = 0; k < kPets; ++k) {
            Pet* p = pets->getPet(k);
            if (p && !pets->isUnlock(k) && p->getNeedLv() <= role && p->getPriceType() == GameItems::Fish)
                fishWanted = fishWanted ? std::min(fishWanted, int(p->getPrice())) : int(p->getPrice());
        }
        // With the next gold unlock at 5000, gold is turned into fish from 8000 up. One pack is
        // bought per pass, so a dear item may take several, as long as the gold still meets this
        // bar.
        if (fishWanted > money(GameItems::Fish) && money(GameItems::Gold) >= kSpareGold + reserve(GameItems::Gold) &&
            buyCurrency(GameItems::Fish)) {
            bought = true;
            continue;
        }
        // an upgrade of the strongest worn weapon that leaves money for the next unlock
        WeaponData* worn = nullptr;
        for (int sid : config->getWearWeaponVec()) {
            WeaponData* w = config->getWeaponDataBySid(sid);
            if (!w || w->getCurLv() >= w->getMaxLv()) continue;
            const bool fish = w->getUpNeedFish() > 0;
            const int cost = fish ? w->getUpNeedFish() : w->getUpNeedGood();
            const int currency = fish ? GameItems::Fish : GameItems::Gold;
            // With 900 gold, an upgrade at 300 and a reserve of 700, the 600 left is too little
            // and the upgrade waits. After a loss the reserve counts as zero and it is bought.
            if (cost <= 0 || money(currency) - cost < (lost ? 0 : reserve(currency))) continue;
            if (!worn || w->getSecondAtkPowerByLv(w->getCurLv()) > worn->getSecondAtkPowerByLv(worn->getCurLv()))
                worn = w;
        }
        if (worn) {
            const bool fish = worn->getUpNeedFish() > 0;
            if (pay(fish ? GameItems::Fish : GameItems::Gold, fish ? worn->getUpNeedFish() : worn->getUpNeedGood())) {
                worn->upLv(1);
                config->saveWeaponData();
                bought = true;
            }
        }
    }
    // skills refilled while money stays for the next unlock; after a lost
    // try gold buys the fish they cost, the fish kept for the next unlock
    // staying where it is (a struggling player spent its fish on skills and
    // never had the dearest weapons)
    for (SkillInfo::SkillType type : {SkillInfo::SkillShield, SkillInfo::SkillBomb, SkillInfo::SkillFreeze}) {
        // A copy taken once: price and currency stay fixed through the loop, while the stock is
        // read again on each turn.
        const SkillInfo skill = config->getSkillByType(type);
        const GameItem item = type == SkillInfo::SkillShield  ? GameItems::Shield
                              : type == SkillInfo::SkillBomb ? GameItems::Bomb
                                                             : GameItems::Freeze;
        // A skill without a price is skipped altogether.
        while (skill.price > 0 && config->getGameItem(item) < (lost ? kRetrySkillStock : kSkillStock)) {
            // The reserve holds after a loss too, unlike for upgrades. With 10 fish, a price of 4
            // and a reserve of 8, the charge would leave 6, so a pack is bought first if the level
            // was lost, and the balance is checked again.
            if (money(skill.tag) - skill.price < reserve(skill.tag)) {
                if (lost && buyCurrency(skill.tag)) continue;
                break;
            }
            if (!pay(skill.tag, skill.price)) break;
            config->changeSkillNum(type, 1);
            config->storeSkillNum();
        }
    }
    // Skins come from collected pieces, not from a payment here, so ownership is looked up after
    // the shopping and noted the first time it is seen.
    for (int sid : kSkinSids)
        if (config->checkCatSkinIsHave(sid)) markBought("skin", sid);
    // These are net amounts. Starting with 100 fish, buying 50 with gold and paying 120 reports 70
    // fish spent, the gold for the pack counting as gold. A currency that grew reports zero.
    return {std::max(0, gold0 - config->getCurrentGold()), std::max(0, fish0 - config->getCurrentFish())};
}

// Trades one in-game currency for the other by one store pack. Returns false, with nothing added,
// when no pack fits or the price cannot be paid.
bool CampaignSimulator::buyCurrency(int currency) {
    GameConfig* config = GameConfig::getInstance();
    // the store's cheapest pack of that currency paid in the other one
    ShopPropData* best = nullptr;
    for (const auto& [sid, row] : XMLData::getInstance()->getShopPropDataMap()) {
        if (!row || row->getAddType() != currency || row->getAddNum() <= 0 || row->getPriceType() == currency) continue;
        // Packs priced in anything but gold or fish are passed over, so the simulated player lives
        // on what it earns.
        if (row->getPriceType() != GameItems::Gold && row->getPriceType() != GameItems::Fish) continue;
        // The lowest total price wins, not the best rate per unit.
        if (!best || row->getPrice() < best->getPrice()) best = row;
    }
    if (!best) return false;
    const int price = int(best->getPrice());
    const bool paid = best->getPriceType() == GameItems::Fish ? config->changeAndSaveFishNum(-price)
                                                               : config->changeAndSaveGoldNum(-price);
    if (!paid) return false;
    if (currency == GameItems::Fish)
        config->changeAndSaveFishNum(best->getAddNum());
    else
        config->changeAndSaveGoldNum(best->getAddNum());
    return true;
}

// Chooses weapons and pet for the coming level. It must run before playBattle, which starts from
// the save.
void CampaignSimulator::outfit(int star, int level) {
    GameConfig* config = GameConfig::getInstance();
    PetManage* pets = PetManage::getInstance();
    // Loading the level fills the tollgate config, whose tasks are read just below.
    config->loadTollgateFile(star, level, true);
    // a level that is lost with its hostages is played with guns that fire
    // straight and a pet whose shots do not chain (chains and spreads reach
    // a hostage beside the aim)
    bool hostages = false;
    for (const GameTaskAwardInfo& task : config->getTollgateConfig().tasks) hostages |= task.taskid == 12;
    auto reachesPast = [](int bulletType) { return bulletType == 3 || bulletType == 4 || bulletType == 7; };
    // the three strongest weapons owned are worn, the strongest in front
    std::vector<WeaponData*> owned;
    for (int sid = 1; sid <= kMaxWeaponSid; ++sid) {
        WeaponData* w = config->getWeaponDataBySid(sid);
        // On a hostage level the weapons that reach past the aim drop out before the sort, so a
        // weaker gun may take a place among the three.
        if (w && config->checkWeaponIsHave(sid) && !(hostages && reachesPast(int(w->getBulletType())))) owned.push_back(w);
    }
    // Strength is taken at the current level, so an upgraded old weapon can beat a new one. The
    // stable sort keeps the lower sid first among equals, which keeps runs repeatable.
    std::stable_sort(owned.begin(), owned.end(), [](WeaponData* a, WeaponData* b) {
        return a->getSecondAtkPowerByLv(a->getCurLv()) > b->getSecondAtkPowerByLv(b->getCurLv());
    });
    if (owned.size() > 3) owned.resize(3);
    std::vector<int> worn;
    for (WeaponData* w : owned) worn.push_back(w->getSid());
    // If the filter left nothing, the worn weapons stay as they were rather than going in
    // empty-handed. An unchanged list is not saved again.
    if (!worn.empty() && worn != config->getWearWeaponVec()) {
        config->getWearWeaponVec() = worn;
        config->saveWeaponData();
    }
    // the best pet owned follows
    int bestPet = -1;
    for (int k = 0; k < kPets; ++k) {
        Pet* p = pets->getPet(k);
        if (!p || !pets->isUnlock(k)) continue;
        if (hostages && reachesPast(config->getPetInfo(p->getSid()).bulletType)) continue;
        // With no suitable pet bestPet stays -1: the following pet is not changed, and the log
        // shows -1.
        if (bestPet < 0 || p->getAbility() > pets->getPet(bestPet)->getAbility()) bestPet = k;
    }
    if (bestPet >= 0 && !pets->isFollow(bestPet)) pets->setFollow(bestPet);
    std::string wearing;
    for (WeaponData* w : owned)
        wearing += " " + std::to_string(w->getSid()) + "@" + std::to_string(w->getCurLv());
    engine::log("simulation: %d-%d with weapons%s, pet %d, role level %d", star, level, wearing.c_str(), bestPet,
                config->getCurrentLevel());
}

// Lists what the shop offers, with what is already owned marked "start". The seed is written as 0
// and filled in when playSeed ends.
void CampaignSimulator::noteShop() {
    GameConfig* config = GameConfig::getInstance();
    PetManage* pets = PetManage::getInstance();
    m_shop.clear();
    for (int sid = 1; sid <= kMaxWeaponSid; ++sid) {
        WeaponData* w = config->getWeaponDataBySid(sid);
        if (!w) continue;
        m_shop.push_back({0, "weapon", sid, w->getNeedLv(), w->getPriceType() == GameItems::Fish ? "fish" : "gold",
                          int(w->getPrice()), config->checkWeaponIsHave(sid) ? "start" : ""});
    }
    for (int k = 0; k < kPets; ++k) {
        Pet* p = pets->getPet(k);
        if (!p) continue;
        m_shop.push_back({0, "pet", p->getSid(), p->getNeedLv(), p->getPriceType() == GameItems::Fish ? "fish" : "gold",
                          int(p->getPrice()), pets->isUnlock(k) ? "start" : ""});
    }
    for (int sid : kSkinSids) {
        CatSkin* skin = config->getCatSkinBySid(sid);
        if (!skin) continue;
        // Skins have no role level and are priced in pieces, hence the 0 and the "pieces"
        // currency.
        m_shop.push_back({0, "skin", sid, 0, "pieces", skin->getNeedFragmentNum(),
                          config->checkCatSkinIsHave(sid) ? "start" : ""});
    }
}

// Plays a whole campaign on a fresh save and returns a row per level tried. dataDir must be a
// non-empty path that may be lost, since it is wiped first. The picture and asset settings made
// here are process-wide and stay on afterwards.
std::vector<LevelRow> CampaignSimulator::playSeed(uint32_t seed, const std::string& dataDir) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::create_directories(dataDir, ec);
    std::string writable = dataDir;
    if (writable.back() != '/') writable += '/';
    engine::FileUtils::getInstance()->setWritablePath(writable);
    // nothing is drawn: pictures give their sizes only, no pixels are decoded
    engine::Image::setSizesOnly(true);
    // the asset tree stays as it is: each battle finds its files in memory
    engine::FileUtils::getInstance()->setFixedAssets(true);
    // the progress of a fresh save (the first launch writes its defaults),
    // so the first level's earnings start from the starting money
    GameData::destroyInstance();
    GameConfig::getInstance()->resetForTesting();
    // the autoplay policy plays the battles, not the tutorial
    GameConfig::getInstance()->setGuidePreset(kGuideDoneStep);
    GameConfig::getInstance()->loadAllData();
    const float talent = m_options.exactHand ? 1.f : playerSkill(seed);
    int passed = 0;
    std::vector<LevelRow> rows;
    bool shopNoted = false;
    // the last ordinary level won at the first try with half its health left
    // (else the last won): a player stuck on a level earns its keep on one
    // it beat easily
    std::pair<int, int> easyWin{0, 0};
    // A limit of zero means no limit; the campaign then ends at the first star whose level 1 does
    // not load.
    for (int star = 1; m_options.maxStar == 0 || star <= m_options.maxStar; ++star) {
        if (!GameConfig::getInstance()->loadTollgateFile(star, 1, true)) break;
        for (int level = 1; m_options.maxLevel == 0 || level <= m_options.maxLevel; ++level) {
            if (!GameConfig::getInstance()->loadTollgateFile(star, level, true)) break;
            LevelRow row;
            row.seed = seed;
            row.star = star;
            row.level = level;
            // The row gathers all tries of the level: time and money add up, while stars and
            // health are those of the last try.
            for (int attempt = 1; attempt <= m_options.attempts && !row.won; ++attempt) {
                const int gold0 = GameConfig::getInstance()->getCurrentGold();
                const int fish0 = GameConfig::getInstance()->getCurrentFish();
                outfit(star, level);
                // Set before the battle because playBattle hands m_skill to the player.
                m_skill = learnedSkill(talent, passed, attempt);
                const Battle battle = playBattle(star, level, battleSeed(seed, star, level, attempt));
                // Taken after the first battle, whose launch has loaded the game's data, and ahead
                // of the first call to spend, which marks these rows.
                if (!shopNoted) noteShop(), shopNoted = true;
                row.attempts = attempt;
                row.won = battle.won;
                row.stars = battle.stars;
                row.seconds += battle.seconds;
                row.healthLeft = battle.healthLeft;
                if (!battle.won)
                    engine::log("simulation: seed %u lost %d-%d at attempt %d: %s", seed, star, level, attempt,
                                battle.loseReason == 0    ? "the cat died"
                                : battle.loseReason == 10 ? "out of time"
                                : battle.loseReason == 12 ? "a hostage was shot"
                                                          : "the battle did not end");
                // Measured before any shopping, so purchases do not hide what the battle paid.
                row.goldEarned += std::max(0, GameConfig::getInstance()->getCurrentGold() - gold0);
                row.fishEarned += std::max(0, GameConfig::getInstance()->getCurrentFish() - fish0);
                if (!battle.won && attempt < m_options.attempts) {
                    // from the second lost try on, the last level won is played
                    // again, once more each time, for its base award
                    for (int replay = 1; replay < attempt && easyWin.first > 0; ++replay) {
                        const int g = GameConfig::getInstance()->getCurrentGold();
                        const int f = GameConfig::getInstance()->getCurrentFish();
                        outfit(easyWin.first, easyWin.second);
                        // Attempt 1 leaves out what was learnt by retrying, since that belongs to
                        // the level the player is stuck on.
                        m_skill = learnedSkill(talent, passed, 1);
                        // After the third loss the second replay gets number 100 + 30 + 2 = 132,
                        // above the numbers of ordinary tries, so a replay does not repeat the
                        // battle that was won before.
                        const uint32_t again0 = battleSeed(seed, easyWin.first, easyWin.second, 100 + attempt * 10 + replay);
                        const Battle again = playBattle(easyWin.first, easyWin.second, again0);
                        engine::log("simulation: seed %u played %d-%d again before trying %d-%d once more: %s", seed,
                                    easyWin.first, easyWin.second, star, level, again.won ? "won" : "lost");
                        // Replays are charged to the level that caused them; their own outcome
                        // does not touch the row's won, stars or attempts.
                        row.seconds += again.seconds;
                        row.goldEarned += std::max(0, GameConfig::getInstance()->getCurrentGold() - g);
                        row.fishEarned += std::max(0, GameConfig::getInstance()->getCurrentFish() - f);
                    }
                    // a lost try is followed by shopping: upgrades, and skills to spare
                    const auto [gold, fish] = spend(std::to_string(star) + "-" + std::to_string(level), true);
                    row.goldSpent += gold;
                    row.fishSpent += fish;
                }
            }
            // Levels of type 1 are not replayed. The first ordinary win fills the slot whatever
            // its health, and afterwards it changes just for a first-try win with half the health
            // left.
            if (row.won && GameConfig::getInstance()->getTollgateType(star, level) != 1 &&
                ((row.attempts == 1 && row.healthLeft >= 0.5f) || easyWin.first == 0))
                easyWin = {star, level};
            if (row.won) ++passed;
            // Runs after a lost last try as well, which the loop above leaves without shopping, so
            // that money shows up in the row. The level, gold and fish noted next are those after
            // shopping.
            const auto [gold, fish] = spend(std::to_string(star) + "-" + std::to_string(level));
            row.goldSpent += gold;
            row.fishSpent += fish;
            row.roleLevel = GameConfig::getInstance()->getCurrentLevel();
            row.gold = GameConfig::getInstance()->getCurrentGold();
            row.fish = GameConfig::getInstance()->getCurrentFish();
            std::string pieces;
            for (int sid : kSkinSids)
                if (CatSkin* skin = GameConfig::getInstance()->getCatSkinBySid(sid); skin && skin->getNeedFragmentNum() > 0)
                    pieces += " " + std::to_string(skin->getCurFragmentNum()) + "/" +
                              std::to_string(skin->getNeedFragmentNum());
            engine::log("simulation: seed %u level %d-%d %s after %d attempts, %d stars, skin pieces%s", seed, star,
                        level, row.won ? "won" : "lost", row.attempts, row.stars, pieces.c_str());
            rows.push_back(row);
            if (!row.won) {
                // the next level stays locked: this campaign ends here
                std::fprintf(stderr, "vornpaw: seed %u did not pass level %d-%d in %d attempts\n", seed, star, level,
                             row.attempts);
                for (ShopRow& s : m_shop) s.seed = seed;
                return rows;
            }
        }
    }
    for (ShopRow& s : m_shop) s.seed = seed;
    return rows;
}

namespace {

// Plays one seed in this process and writes its files.
int runOneSeed(const SimulationOptions& options) {
    // Results are held in memory until the battles are over, so the scratch save can go before the
    // files are written.
    CampaignSimulator sim(options);
    const std::string data = CampaignSimulator::scratchFolder("seed-" + std::to_string(options.seed),
                                           seedFile(options.report, options.seed, "-data"));
    const std::vector<LevelRow> rows = sim.playSeed(options.seed, data);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::ofstream levels(seedFile(options.report, options.seed, ".csv"));
    levels << SimulationReport::levelHeader() << "\n";
    for (const LevelRow& r : rows) levels << SimulationReport::toCsv(r) << "\n";
    std::ofstream shop(seedFile(options.report, options.seed, "-shop.csv"));
    shop << SimulationReport::shopHeader() << "\n";
    for (const ShopRow& r : sim.shop()) shop << SimulationReport::toCsv(r) << "\n";
    // Closing first flushes the buffers, so a full disk shows up in the test below.
    levels.close();
    shop.close();
    if (!levels || !shop) {
        std::fprintf(stderr, "vornpaw: cannot write the files of seed %u in %s/seeds\n", options.seed,
                     options.report.c_str());
        return 1;
    }
    return 0;
}

// Builds the command line that makes a child play one seed. --simulate-seed sends it to
// runOneSeed, so a child does not start children of its own.
std::vector<std::string> seedCommand(const SimulationOptions& options, const std::string& self,
                                     const std::vector<std::string>& passOn, uint32_t seed) {
    std::vector<std::string> cmd{self, "--simulate", "--simulate-seed", std::to_string(seed), "--report",
                                 options.report, "--attempts", std::to_string(options.attempts)};
    if (options.exactHand) cmd.push_back("--exact-hand");
    // Zero, meaning no limit, is left out because parseOptions refuses it.
    if (options.maxStar) cmd.insert(cmd.end(), {"--stars", std::to_string(options.maxStar)});
    if (options.maxLevel) cmd.insert(cmd.end(), {"--levels", std::to_string(options.maxLevel)});
    cmd.insert(cmd.end(), passOn.begin(), passOn.end());
    return cmd;
}

// Inside single quotes a shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Builds the report from the files of the chosen seed range. A seed without readable files is
// named and skipped, and the report is still drawn from the others.
int collect(const SimulationOptions& options) {
    SimulationReport report;
    int missing = 0;
    for (int i = 0; i < options.seeds; ++i) {
        const uint32_t seed = options.firstSeed + uint32_t(i);
        std::vector<LevelRow> rows;
        std::vector<ShopRow> shop;
        if (!SimulationReport::readLevels(seedFile(options.report, seed, ".csv"), rows) ||
            !SimulationReport::readShop(seedFile(options.report, seed, "-shop.csv"), shop)) {
            std::fprintf(stderr, "vornpaw: seed %u left no result in %s/seeds\n", seed, options.report.c_str());
            ++missing;
            continue;
        }
        report.add(rows);
        report.add(shop);
    }
    if (!report.write(options.report)) {
        std::fprintf(stderr, "vornpaw: cannot write the report in %s\n", options.report.c_str());
        return 1;
    }
    const std::vector<std::string> missed = report.checkTargets();
    std::printf("simulation: %d seeds, %zu level rows, report in %s/index.html\n", options.seeds - missing,
                report.levels().size(), options.report.c_str());
    for (const std::string& line : missed) std::printf("target missed: %s\n", line.c_str());
    if (missed.empty()) std::printf("every balance target met\n");
    // Missed balance targets are printed but leave the exit code at 0; a missing seed makes it 1.
    return missing ? 1 : 0;
}

}  // namespace

// Returns 2 when the options or the report folder are unusable, 1 when a seed or a file fails, and
// 0 otherwise. passOn goes unchanged to the children.
int CampaignSimulator::runCommand(const SimulationOptions& options, const std::string& self,
                                  const std::vector<std::string>& passOn) {
    if (!options.error.empty()) {
        std::fprintf(stderr, "vornpaw: %s\n", options.error.c_str());
        return 2;
    }
    std::error_code ec;
    // Made before the choice of mode because seed processes, also those from a job list, write
    // into it. A folder that already exists is no error.
    std::filesystem::create_directories(options.report + "/seeds", ec);
    if (ec) {
        std::fprintf(stderr, "vornpaw: cannot make the report folder %s: %s\n", options.report.c_str(),
                     ec.message().c_str());
        return 2;
    }
    // A single seed comes first, then collecting, then the job list, should several be given.
    if (options.oneSeed) return runOneSeed(options);
    if (options.collect) return collect(options);
    if (!options.jobList.empty()) {
        std::ofstream out(options.jobList);
        for (int i = 0; i < options.seeds; ++i) {
            std::string line;
            for (const std::string& part : seedCommand(options, self, passOn, options.firstSeed + uint32_t(i)))
                line += (line.empty() ? "" : " ") + shellQuote(part);
            out << line << "\n";
        }
        out.close();
        if (!out) {
            std::fprintf(stderr, "vornpaw: cannot write the job list %s\n", options.jobList.c_str());
            return 1;
        }
        std::printf("simulation: %d commands in %s; then: %s --simulate --collect --seeds %d --first-seed %u "
                    "--report %s\n",
                    options.seeds, options.jobList.c_str(), self.c_str(), options.seeds, options.firstSeed,
                    options.report.c_str());
        return 0;
    }
    // one process per seed, at most `jobs` at once
    std::map<pid_t, uint32_t> running;
    int failed = 0;
    // Waits for one child to end. False means there is none to wait for or the wait failed, which
    // ends the loops that call it; a child not in the map is ignored.
    auto reap = [&] {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid <= 0) return false;
        auto it = running.find(pid);
        if (it == running.end()) return true;
        // A child killed by a signal has no exit code, so WIFEXITED is tested first. The status
        // printed is the raw value from waitpid.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "vornpaw: the process of seed %u ended with status %d\n", it->second, status);
            ++failed;
        }
        running.erase(it);
        return true;
    };
    for (int i = 0; i < options.seeds; ++i) {
        // With four jobs, the fifth seed waits here until a child ends. Seeds share singletons and
        // a writable path within a process, so they run side by side as processes, not threads.
        while (int(running.size()) >= options.jobs && reap()) {
        }
        const uint32_t seed = options.firstSeed + uint32_t(i);
        const std::vector<std::string> cmd = seedCommand(options, self, passOn, seed);
        std::vector<char*> argv;
        // These pointers lead into the strings of cmd, which must stay alive and unchanged until
        // posix_spawn returns. The list has to end with a null pointer.
        for (const std::string& part : cmd) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn does not search PATH, so self must be a usable path to the program. A failed
        // start is counted and the other seeds still run.
        if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "vornpaw: cannot start %s for seed %u\n", self.c_str(), seed);
            ++failed;
            continue;
        }
        running[pid] = seed;
    }
    while (!running.empty() && reap()) {
    }
    // Drawn after the last child has ended, and even if some failed, so the finished seeds are
    // still reported; the exit code then stays 1.
    const int code = collect(options);
    return failed ? 1 : code;
}
