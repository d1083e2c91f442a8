// The campaign simulator: its options, the hostage rule of the autoplay
// policy, the report's files and balance checks, and a short campaign played
// by the program itself (the first star, two seeds, two processes).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "AutoPlayer.h"
#include "battle/role/FightRole.h"
#include "CampaignSimulator.h"
#include "SimulationReport.h"
#include "support/TestSupport.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CampaignSimulatorOptions, TakesItsOwnOptionsAndLeavesTheRest) {
    struct Case {
        std::vector<std::string> args;
        int seeds, jobs, maxStar;
        std::string error;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {{"--simulate"}, 20, 1, 0, "", {}},
        {{"--simulate", "--seeds", "2", "--jobs", "4", "--stars", "1", "--verbose"}, 2, 4, 0 + 1, "", {"--verbose"}},
        {{"--simulate", "--assets", "x", "--seeds", "3"}, 3, 1, 0, "", {"--assets", "x"}},
        {{"--simulate", "--seeds", "0"}, 20, 1, 0, "--seeds needs a whole number from 1 to 100000", {}},
        {{"--simulate", "--jobs", "many"}, 20, 1, 0, "--jobs needs a whole number from 1 to 1024", {}},
        {{"--simulate", "--seeds"}, 20, 1, 0, "--seeds needs a value", {}},
        {{"--simulate", "--report"}, 20, 1, 0, "--report needs a value", {}},
        // without --simulate every argument stays for the runner
        {{"--headless", "--seeds", "2"}, 2, 1, 0, "", {"--headless", "--seeds", "2"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const SimulationOptions o = CampaignSimulator::parseOptions(args);
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        EXPECT_EQ(c.error, o.error);
        if (!c.error.empty()) continue;
        EXPECT_EQ(c.seeds, o.seeds);
        EXPECT_EQ(c.jobs, o.jobs);
        EXPECT_EQ(c.maxStar, o.maxStar);
        EXPECT_EQ(c.rest, args);
    }
}

TEST(CampaignSimulatorOptions, EveryBattleOfASeedHasItsOwnSeed) {
    std::set<uint32_t> seen;
    for (uint32_t seed : {1u, 2u})
        for (int level = 1; level <= 10; ++level)
            for (int attempt = 1; attempt <= 5; ++attempt)
                seen.insert(CampaignSimulator::battleSeed(seed, 1, level, attempt));
    EXPECT_EQ(100u, seen.size());
    EXPECT_EQ(CampaignSimulator::battleSeed(3, 2, 4, 1), CampaignSimulator::battleSeed(3, 2, 4, 1));
}

TEST(CampaignSimulatorOptions, TwentySeedsAreTwentyPlayersFromTheWeakestToTheBestWhoLearn) {
    // every fifth of the range of skills holds three to five of them
    int tenths[10] = {};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const double skill = CampaignSimulator::playerSkill(seed);
        ASSERT_GE(skill, CampaignSimulator::kLeastSkill);
        ASSERT_LT(skill, 1.0);
        ++tenths[std::min(9, int((skill - CampaignSimulator::kLeastSkill) / (1.0 - CampaignSimulator::kLeastSkill) * 10))];
    }
    for (int t = 0; t < 10; t += 2) {
        EXPECT_GE(tenths[t] + tenths[t + 1], 3) << "fifth " << t / 2;
        EXPECT_LE(tenths[t] + tenths[t + 1], 5) << "fifth " << t / 2;
    }
    // they learn: the campaign and the retries of a level close the gap to the
    // exact hand, never past it
    EXPECT_FLOAT_EQ(0.2f, CampaignSimulator::learnedSkill(0.2f, 0, 1));
    EXPECT_GT(CampaignSimulator::learnedSkill(0.2f, 30, 1), 0.2f);
    EXPECT_GT(CampaignSimulator::learnedSkill(0.2f, 60, 1), CampaignSimulator::learnedSkill(0.2f, 30, 1));
    EXPECT_EQ(CampaignSimulator::learnedSkill(0.2f, 60, 1), CampaignSimulator::learnedSkill(0.2f, 600, 1));
    EXPECT_GT(CampaignSimulator::learnedSkill(0.2f, 0, 3), CampaignSimulator::learnedSkill(0.2f, 0, 2));
    EXPECT_FLOAT_EQ(1.f, CampaignSimulator::learnedSkill(0.2f, 60, 100));
    EXPECT_FLOAT_EQ(1.f, CampaignSimulator::learnedSkill(1.f, 10, 2));
    std::vector<std::string> args{"--simulate", "--exact-hand"};
    EXPECT_TRUE(CampaignSimulator::parseOptions(args).exactHand);
}

TEST(AutoPlayerHand, ALesserSkillIsALaterSlowerLessSureHand) {
    const AutoPlayer::Hand exact = AutoPlayer::Hand::forSkill(1.f);
    EXPECT_EQ(0, exact.reactionFrames);
    EXPECT_EQ(0.f, exact.dragSpeed) << "the exact hand jumps to its aim";
    EXPECT_EQ(0.f, exact.aimError);
    EXPECT_EQ(0.f, exact.awayShare);
    AutoPlayer::Hand better = AutoPlayer::Hand::forSkill(0.99f);
    for (float skill : {0.75f, 0.5f, 0.25f, 0.f, -1.f}) {
        const AutoPlayer::Hand h = AutoPlayer::Hand::forSkill(skill);
        SCOPED_TRACE(skill);
        EXPECT_GE(h.reactionFrames, better.reactionFrames);
        EXPECT_LE(h.dragSpeed, better.dragSpeed);
        EXPECT_GT(h.dragSpeed, 0.f) << "every hand gets there";
        EXPECT_GE(h.aimError, better.aimError);
        EXPECT_GE(h.awayShare, better.awayShare);
        EXPECT_LT(h.awayShare, 0.5f) << "a player looks at the battle most of the time";
        EXPECT_GE(h.skillPause, better.skillPause);
        better = h;
    }
}

TEST(AutoPlayerHostages, NoShotPassesNearAHostage) {
    const engine::Vec2 cat(360.f, 150.f);
    struct Case {
        engine::Vec2 target;
        std::vector<engine::Vec2> hostages;
        bool blocked;
    };
    const Case cases[] = {
        {{360.f, 900.f}, {}, false},
        {{360.f, 900.f}, {{360.f, 600.f}}, true},   // straight in the way
        {{360.f, 900.f}, {{410.f, 600.f}}, true},   // beside the path, within reach
        {{360.f, 900.f}, {{600.f, 600.f}}, false},  // far to the side
        {{360.f, 600.f}, {{360.f, 1000.f}}, true},  // behind the target: the bullets fly on
        {{100.f, 900.f}, {{600.f, 900.f}}, false},
        {{360.f, 900.f}, {{360.f, 60.f}}, false},   // below the cat
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.blocked, AutoPlayer::hostageInLine(cat, c.target, c.hostages))
            << c.target.x << "," << c.target.y << " with " << c.hostages.size() << " hostages";
}

// A monster low beside the cat is outside the gun's arc: aiming at it holds
// the trigger up (the role refuses the direction), so the bot looks past it.
TEST(AutoPlayerAim, OnlyTargetsInsideTheGunsArcAreAimedAt) {
    const engine::Vec2 cat(360.f, 150.f);
    RoleInfo info;  // the battle's arc: 60 degrees either side of straight up
    struct Case {
        engine::Vec2 target;
        bool inArc;
    } cases[] = {
        {{360.f, 900.f}, true},   // straight up
        {{700.f, 400.f}, true},   // far up to the right, inside 60 degrees
        {{40.f, 400.f}, true},    // the same on the left
        {{540.f, 80.f}, false},   // below the cat, to the side
        {{640.f, 200.f}, false},  // just above the cat but far aside
        {{360.f, 150.f}, false},  // on the cat: no direction at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inArc, AutoPlayer::inArc(info, cat, c.target)) << c.target.x << "," << c.target.y;
}

class SimulationReportTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testsupport::makeTempDir("vornpaw-report"); }
    void TearDown() override { testsupport::removeTree(m_dir); }
    static LevelRow row(uint32_t seed, int star, int level, bool won, int stars, int attempts) {
        LevelRow r;
        r.seed = seed, r.star = star, r.level = level, r.won = won, r.stars = stars, r.attempts = attempts;
        r.seconds = 61.5f, r.healthLeft = 0.75f, r.goldEarned = 180, r.goldSpent = 100, r.fishEarned = 4;
        r.roleLevel = 2, r.gold = 80, r.fish = 14;
        return r;
    }
    std::string m_dir;
};

TEST_F(SimulationReportTest, RowsComeBackFromTheirCsvAndBadLinesAreSkipped) {
    const LevelRow r = row(7, 2, 3, true, 2, 1);
    const std::string path = m_dir + "rows.csv";
    {
        std::ofstream out(path);
        out << SimulationReport::levelHeader() << "\n" << SimulationReport::toCsv(r) << "\n";
        out << "7,2,x,1,2,1,61.5,0.75,1,1,1,1,1,1,1\n";  // not a number
        out << "7,2,3,1\n";                               // cut short
        out << "7,0,3,1,2,1,61.5,0.75,1,1,1,1,1,1,1\n";   // no such star
    }
    std::vector<LevelRow> back;
    ASSERT_TRUE(SimulationReport::readLevels(path, back));
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(SimulationReport::toCsv(r), SimulationReport::toCsv(back[0]));
    std::vector<LevelRow> none;
    EXPECT_FALSE(SimulationReport::readLevels(m_dir + "missing.csv", none));
    EXPECT_TRUE(none.empty());
}

TEST_F(SimulationReportTest, TheChecksNameWhatMissesTheTargets) {
    SimulationReport report;
    // level 1-1 won at the first try by both seeds (100 %: too easy); 1-2
    // lost for good by seed 2; star 2 gives more stars than star 1
    report.add({row(1, 1, 1, true, 2, 1), row(2, 1, 1, true, 2, 1), row(1, 1, 2, true, 1, 2), row(2, 1, 2, false, 0, 5),
                row(1, 2, 1, true, 3, 1)});
    report.add({ShopRow{1, "weapon", 3, 2, "gold", 800, "1-2"}, ShopRow{2, "weapon", 3, 2, "gold", 800, ""}});
    const std::vector<std::string> missed = report.checkTargets();
    auto has = [&](const std::string& text) {
        for (const std::string& m : missed)
            if (m.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("level 1-1 won at the first try in 100 %")) << ::testing::PrintToString(missed);
    EXPECT_TRUE(has("level 1-2 won at the first try in 0 %"));
    EXPECT_TRUE(has("level 2-1 reached in only 1 of 2 seeds"));
    EXPECT_TRUE(has("star 2 earns more stars"));
    EXPECT_TRUE(has("seed 2 did not finish the campaign"));
    EXPECT_FALSE(has("seed 1 did not finish"));
    EXPECT_TRUE(has("weapon 3 out of reach in 1 of 2 seeds"));
    ASSERT_TRUE(report.write(m_dir));
    const std::string page = readFile(m_dir + "index.html");
    EXPECT_NE(std::string::npos, page.find("<svg")) << "the plots are inline";
    EXPECT_EQ(std::string::npos, page.find("http://www.w3.org/1999/xhtml\" src")) << "nothing to fetch";
    EXPECT_EQ(std::string::npos, page.find("<script"));
    EXPECT_NE(std::string::npos, readFile(m_dir + "main-plot.svg").find("</svg>"));
    std::vector<LevelRow> back;
    ASSERT_TRUE(SimulationReport::readLevels(m_dir + "levels.csv", back));
    EXPECT_EQ(5u, back.size());
}

// Prices close together (and a level lock beside each) once drew their
// labels over each other, and the legend over a label: in every plot of the
// page the labels of the guide lines stand apart, and no legend row covers one.
TEST_F(SimulationReportTest, ThePlotsLabelsOfCloseGuidesStandApartAndClearOfTheLegend) {
    SimulationReport report;
    std::vector<LevelRow> rows;
    for (int level = 1; level <= 10; ++level) rows.push_back(row(1, 1, level, true, 2, 1));
    report.add(rows);
    report.add({ShopRow{1, "weapon", 3, 2, "gold", 800, "1-2"}, ShopRow{1, "weapon", 2, 4, "gold", 1500, "1-4"},
                ShopRow{1, "pet", 1, 5, "gold", 1700, "1-5"}, ShopRow{1, "weapon", 5, 9, "gold", 4000, ""},
                ShopRow{1, "weapon", 4, 7, "fish", 40, "1-7"}, ShopRow{1, "pet", 2, 11, "fish", 45, ""}});
    ASSERT_TRUE(report.write(m_dir));
    const std::string page = readFile(m_dir + "index.html");
    // a guide's label is a small text at the right of the plot, a legend row a 12-point square
    const std::regex label(R"re(<text x="794" y="([0-9.e+-]+)" font-size="10")re");
    const std::regex legend(R"re(<rect x="800" y="([0-9.e+-]+)" width="12")re");
    int plots = 0;
    for (size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) {
        const std::string svg = page.substr(at, page.find("</svg>", at) - at);
        std::vector<double> labels, rowsAt;
        for (std::sregex_iterator m(svg.begin(), svg.end(), label), end; m != end; ++m)
            labels.push_back(std::stod((*m)[1]));
        for (std::sregex_iterator m(svg.begin(), svg.end(), legend), end; m != end; ++m)
            rowsAt.push_back(std::stod((*m)[1]));
        std::sort(labels.begin(), labels.end());
        SCOPED_TRACE("plot " + std::to_string(plots));
        for (size_t i = 1; i < labels.size(); ++i) EXPECT_GE(labels[i] - labels[i - 1], 10.9) << "labels overlap";
        for (double top : rowsAt)
            for (double baseline : labels)
                EXPECT_FALSE(top + 12 > baseline - 12 && top < baseline + 2)
                    << "legend at " << top << " over the label at " << baseline;
        plots += labels.empty() ? 0 : 1;
    }
    EXPECT_GE(plots, 4) << "the main plot, the gold, the fish and the locks";
}

#ifdef VORNPAW_BINARY
// The first star over two seeds, one process each: every level has its row,
// and the report is there.
TEST_F(SimulationReportTest, AShortCampaignWritesItsReport) {
    const std::string report = m_dir + "report";
    const std::string command = std::string(VORNPAW_BINARY) + " --simulate --seeds 2 --jobs 2 --stars 1 --report " +
                                report + " >" + m_dir + "out.txt 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << readFile(m_dir + "out.txt");
    EXPECT_EQ(0, WEXITSTATUS(raw)) << readFile(m_dir + "out.txt");
    std::vector<LevelRow> rows;
    ASSERT_TRUE(SimulationReport::readLevels(report + "/levels.csv", rows)) << readFile(m_dir + "out.txt");
    std::set<std::pair<uint32_t, int>> played;
    int won = 0;
    for (const LevelRow& r : rows) {
        EXPECT_EQ(1, r.star);
        EXPECT_GE(r.attempts, 1);
        EXPECT_LE(r.attempts, 5);
        EXPECT_GT(r.seconds, 5.f) << "a battle was played";
        EXPECT_EQ(r.won, r.stars > 0);
        played.insert({r.seed, r.level});
        won += r.won ? 1 : 0;
        // the gold it had before spending is what it earned on top of the balance before
        EXPECT_GE(r.gold, 0);
    }
    EXPECT_EQ(size_t(won), rows.size()) << "the first star is passed";
    EXPECT_EQ(20u, played.size()) << "ten levels for each of the seeds 1 and 2";
    EXPECT_GE(rows.back().roleLevel, 2) << "experience was earned";
    std::vector<ShopRow> shop;
    ASSERT_TRUE(SimulationReport::readShop(report + "/shop.csv", shop));
    bool spread = false;
    for (const ShopRow& s : shop) spread = spread || (s.kind == "weapon" && s.sid == 3 && !s.boughtAfter.empty());
    EXPECT_TRUE(spread) << "the spread gun is bought in the first star";
    EXPECT_NE(std::string::npos, readFile(report + "/index.html").find("<svg"));
}

TEST_F(SimulationReportTest, AJobListHasOneCommandPerSeed) {
    const std::string list = m_dir + "jobs.txt";
    const std::string command = std::string(VORNPAW_BINARY) + " --simulate --seeds 3 --first-seed 5 --report " + m_dir +
                                "r --job-list " + list + " >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::istringstream in(readFile(list));
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        EXPECT_NE(std::string::npos, line.find("'--simulate-seed' '" + std::to_string(5 + lines) + "'")) << line;
        ++lines;
    }
    EXPECT_EQ(3, lines);
    // the exact hand goes with every seed's command
    const std::string exact = std::string(VORNPAW_BINARY) + " --simulate --seeds 1 --exact-hand --report " + m_dir +
                              "r --job-list " + list + " >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(exact.c_str()));
    EXPECT_NE(std::string::npos, readFile(list).find("'--exact-hand'"));
}
#endif

}  // namespace
