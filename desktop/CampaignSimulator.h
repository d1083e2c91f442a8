// The campaign simulator of the desktop runner (`vornpaw --simulate`): plays
// the whole campaign headless from a fresh save, level after level in star
// order, with the autoplay policy in battle and a simple spending policy
// between battles, over many seeds. Each seed stands for a player of its own
// skill, from a beginner's hand to the exact one (AutoPlayer::Hand).
//
// Each seed runs in its own process (the same binary with the hidden option
// --simulate-seed), so --jobs N keeps N cores busy; --job-list FILE writes
// those command lines instead, one a line, for any batch runner. A seed's
// process writes "seed-N.csv" (one row a level) and "seed-N-shop.csv" (what
// was for sale and when it was bought) into DIR/seeds; the parent then draws
// the report (SimulationReport). Battles run on the fixed 1/60 s step with
// drawing off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SimulationReport.h"

struct SimulationOptions {
    bool simulate = false;  // --simulate was given
    int seeds = 20;         // --seeds N
    uint32_t firstSeed = 1; // --first-seed N
    int jobs = 1;           // --jobs N
    int maxStar = 0;        // --stars N: only the first N stars (0: all)
    int maxLevel = 0;       // --levels N: only the first N levels of each star (0: all)
    int attempts = 5;       // --attempts N: tries of a level before it counts as not passed
    std::string report = "simulation-report";  // --report DIR
    bool exactHand = false; // --exact-hand: no seed plays as a person does
    std::string jobList;    // --job-list FILE
    bool collect = false;   // --collect: only draw the report from DIR/seeds
    // hidden: play one seed in this process
    bool oneSeed = false;   // --simulate-seed N
    uint32_t seed = 0;
    std::string error;
};

class CampaignSimulator {
public:
    // Takes the simulator's options out of args (what is left is for the
    // desktop options: --assets, --verbose, ...).
    static SimulationOptions parseOptions(std::vector<std::string>& args);
    static std::string usage();
    // Runs the command: 0 when done (and every level passed in a one-seed
    // run), 1 when a seed failed to run, 2 for bad options.
    static int runCommand(const SimulationOptions& options, const std::string& self,
                          const std::vector<std::string>& passOn);

    explicit CampaignSimulator(SimulationOptions options);

    // Plays one seed in this process, the save in dataDir (emptied first).
    // Returns the rows of every level played.
    std::vector<LevelRow> playSeed(uint32_t seed, const std::string& dataDir);
    const std::vector<ShopRow>& shop() const { return m_shop; }

    // A fresh folder for a seed's save: in memory (/dev/shm) where there is
    // such a place, since a battle writes its save at every coin picked up,
    // else `fallback`. Ends in "/".
    static std::string scratchFolder(const std::string& name, const std::string& fallback);

    // The skill of the player a seed stands for (AutoPlayer::setSkill),
    // spread evenly over kLeastSkill..1 by any run of seeds.
    static float playerSkill(uint32_t seed);
    static constexpr double kLeastSkill = 0.0;
    // A player learns as it plays: after kLearnLevels levels passed its hand
    // has closed kLearnByCampaign of its gap to the exact hand, and each
    // retry of a level closes kLearnByRetry more (it knows that level now).
    static float learnedSkill(float skill, int levelsPassed, int attempt);
    static constexpr int kLearnLevels = 60;
    static constexpr float kLearnByCampaign = 0.5f;
    static constexpr float kLearnByRetry = 0.15f;

    // The seed of one battle: differs for every seed, level and attempt.
    static uint32_t battleSeed(uint32_t seed, int star, int level, int attempt);

    struct Battle {
        bool won = false;
        bool settled = false;
        int stars = 0;
        float seconds = 0.f;
        float healthLeft = 0.f;
        int loseReason = -1;  // AutoPlayer::getLoseReason
    };
    // One battle from the save in the writable folder, to its game-over
    // layer (or `maxSeconds` of play).
    Battle playBattle(int star, int level, uint32_t seed, float maxSeconds = 600.f);
    // The spending policy between battles: the strongest weapon it can
    // afford, a pet, upgrades of the worn weapons while money stays for the
    // next unlock, skills refilled; after a lost try every upgrade it can
    // pay and more skill charges, gold changed into fish for them.
    // Returns the gold and fish spent.
    std::pair<int, int> spend(const std::string& after, bool lost = false);
    // Before a battle of that level: the three strongest weapons owned
    // are worn (the strongest in front) and the best pet follows; on a level
    // with hostages to keep, no weapon or pet whose shots spread or chain.
    void outfit(int star, int level);
    // Buys the store's cheapest pack of that currency (fish or gold) with
    // the other one; false when none is affordable.
    bool buyCurrency(int currency);

private:
    void noteShop();
    SimulationOptions m_options;
    std::vector<ShopRow> m_shop;
    float m_skill = 1.f;  // the hand of the battle being played
};
