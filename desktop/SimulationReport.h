// The report of a campaign simulation: the rows of every seed's levels as
// one CSV ("levels.csv"), what was for sale ("shop.csv"), the balance checks,
// and an HTML page ("index.html") whose plots are inline SVG drawn here, so
// the page needs no network to be viewed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One level of one seed's campaign.
struct LevelRow {
    uint32_t seed = 0;
    int star = 0;
    int level = 0;
    bool won = false;
    int stars = 0;
    int attempts = 0;      // battles played on it (1 to the cap)
    float seconds = 0.f;   // game seconds of every attempt
    float healthLeft = 0.f;  // the cat's share of health at the end of the last attempt
    int goldEarned = 0, goldSpent = 0;
    int fishEarned = 0, fishSpent = 0;
    int roleLevel = 0;     // after the level and the spending that followed
    int gold = 0, fish = 0;  // balances after the spending
    bool firstTry() const { return won && attempts == 1; }
};

// Something for sale and when a seed bought it.
struct ShopRow {
    uint32_t seed = 0;
    std::string kind;  // "weapon", "pet", "skin"
    int sid = 0;
    int needLevel = 0;
    std::string currency;  // "gold", "fish", "pieces"
    int price = 0;
    std::string boughtAfter;  // "STAR-LEVEL", "start", or "" when never
};

class SimulationReport {
public:
    static const char* levelHeader();
    static const char* shopHeader();
    static std::string toCsv(const LevelRow& row);
    static std::string toCsv(const ShopRow& row);
    // Rows of a CSV file written by toCsv; lines that do not read are
    // skipped with a log line. False when the file cannot be read.
    static bool readLevels(const std::string& path, std::vector<LevelRow>& out);
    static bool readShop(const std::string& path, std::vector<ShopRow>& out);

    void add(const std::vector<LevelRow>& rows) { m_levels.insert(m_levels.end(), rows.begin(), rows.end()); }
    void add(const std::vector<ShopRow>& rows) { m_shop.insert(m_shop.end(), rows.begin(), rows.end()); }
    const std::vector<LevelRow>& levels() const { return m_levels; }

    // A level of the campaign over every seed.
    struct LevelSummary {
        int star = 0, level = 0;
        int seeds = 0;
        double firstTryRate = 0;  // share of the seeds that won it at the first attempt
        double winRate = 0;
        double meanStars = 0;
        double meanAttempts = 0;
    };
    std::vector<LevelSummary> summarize() const;
    // The balance targets that are missed, one line each (empty: all met).
    std::vector<std::string> checkTargets() const;

    // Writes levels.csv, shop.csv and index.html into dir; false on a write
    // error.
    bool write(const std::string& dir) const;
    std::string html() const;
    // The main plot (first-try win rate and stars per level) as an SVG document.
    std::string mainPlotSvg() const;

private:
    std::vector<LevelRow> m_levels;
    std::vector<ShopRow> m_shop;
};
