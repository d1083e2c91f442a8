/*
 * Turns the rows of simulated campaigns into CSV text, balance findings, SVG plots and an HTML
 * page, and reads such CSV back. The level and shop rows held by the report are its sole state;
 * summarize() folds the level rows over the seeds, and the checks, the plot and the page each call
 * it afresh, so rows added later show up in the next call. chart() draws from plain labels and
 * numbers and knows nothing of seeds. The readers go by column position and skip the header
 * unread, so headers, toCsv() and readers have to change together.
 */
#include "SimulationReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"

namespace {

// Knows no quoting, so a comma within a cell splits it. std::getline gives no cell after a final
// comma; the empty one is added by hand, else "7,pet,2,3,fish,50," would count six cells instead
// of seven.
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) out.push_back(cell);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

// The whole cell has to be a number: "12x" fails because parsing stops at the x. The empty cell is
// refused first, as strtoll would stop at its terminator and let it pass as 0.
bool toInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && !*end;
}

// strtof also accepts "inf" and "nan" and turns an overflow into infinity; isfinite() refuses
// these, so that no mean is spoilt by them.
bool toFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && !*end && std::isfinite(out);
}

std::string fmt(double v, int decimals = 1) {
    char b[48];
    std::snprintf(b, sizeof(b), "%.*f", decimals, v);
    return b;
}

// Goes over the source character by character, so the ampersands it puts in are not escaped again.
// Apostrophes stay, which suits text and attributes in double quotes.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// values[i] belongs to the i-th label under the axis; chart() does not compare the two lengths.
struct Series {
    std::string name;
    std::string color;
    std::vector<double> values;
    bool bars = false;
};
// The value is in the units of the left axis, and the label stands right of the plot.
struct Guide {
    std::string label;
    double value = 0;
    std::string color;
};

// A chart over the levels of the campaign: bars or lines on a left axis
// from 0 to yMax, horizontal guides, level labels under the axis.
std::string chart(const std::string& title, const std::vector<std::string>& xLabels, const std::vector<Series>& series,
                  const std::vector<Guide>& guides, double yMax, const std::string& yUnit) {
    // The margins leave a plot of 726 by 272. The wide right one holds both the guides' labels and
    // the legend, which is why the legend has to look for a free place below.
    const double W = 960, H = 360, left = 64, right = 170, top = 36, bottom = 52;
    const double plotW = W - left - right, plotH = H - top - bottom;
    // At least one slot and a positive yMax keep the divisions below from dividing by zero when
    // there are no levels or all values are 0.
    const size_t n = std::max<size_t>(1, xLabels.size());
    if (yMax <= 0) yMax = 1;
    // Each level has a slot of equal width and is drawn at its middle: with 4 levels the first
    // lies at 64 + 726 * 0.125 = 154.75.
    auto x = [&](size_t i) { return left + plotW * (double(i) + 0.5) / double(n); };
    // SVG counts y downwards, so the share is turned over: 0 lies at 308 and yMax at 36. A value
    // above yMax is held at 1.05, 13.6 above the plot's top, and a negative one lies on the axis.
    auto y = [&](double v) { return top + plotH * (1.0 - std::clamp(v / yMax, 0.0, 1.05)); };
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W
      << " " << H << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s << "<text x=\"" << left << "\" y=\"22\" font-size=\"15\" font-weight=\"bold\">" << escape(title) << "</text>\n";
    for (int k = 0; k <= 4; ++k) {
        const double v = yMax * k / 4.0;
        s << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << y(v) << "\" y2=\"" << y(v)
          << "\" stroke=\"#e4e4e4\"/>\n";
        // Small scales need the decimal to tell the quarters apart: yMax 2 reads 0.0, 0.5, 1.0,
        // 1.5, 2.0.
        s << "<text x=\"" << left - 6 << "\" y=\"" << y(v) + 4 << "\" text-anchor=\"end\">" << fmt(v, yMax < 10 ? 1 : 0)
          << yUnit << "</text>\n";
    }
    // Thins out the labels so that they do not run together. The division is whole: up to 39
    // levels each has its label, 40 label every second one, 100 every fifth.
    const size_t every = std::max<size_t>(1, n / 20);
    for (size_t i = 0; i < xLabels.size(); i += every)
        s << "<text x=\"" << x(i) << "\" y=\"" << top + plotH + 16 << "\" text-anchor=\"middle\" font-size=\"10\">"
          << escape(xLabels[i]) << "</text>\n";
    s << "<text x=\"" << left + plotW / 2 << "\" y=\"" << H - 10 << "\" text-anchor=\"middle\">level (star-level)</text>\n";
    // Bars fill 80 % of a slot, and the bar series share that width: with 10 levels a slot is 72.6
    // wide and its bars 58.08 together.
    const double barW = plotW / double(n) * 0.8;
    int barSeries = 0;
    for (const Series& se : series) barSeries += se.bars ? 1 : 0;
    int barIndex = 0;
    // Later series are painted over earlier ones, so a line meant to be seen goes after the bars.
    // barIndex moves on for bar series alone; a line between them leaves no gap.
    for (const Series& se : series) {
        if (se.bars) {
            const double w = barW / std::max(1, barSeries);
            for (size_t i = 0; i < se.values.size(); ++i)
                s << "<rect x=\"" << x(i) - barW / 2 + w * barIndex << "\" y=\"" << y(se.values[i]) << "\" width=\""
                  << w << "\" height=\"" << std::max(0.0, top + plotH - y(se.values[i])) << "\" fill=\"" << se.color
                  << "\"/>\n";
            ++barIndex;
        } else {
            s << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << se.color << "\" points=\"";
            for (size_t i = 0; i < se.values.size(); ++i) s << x(i) << "," << y(se.values[i]) << " ";
            s << "\"/>\n";
        }
    }
    // the guides' labels beside their lines, moved apart where prices lie
    // close together so that none covers another
    constexpr double kLabelGap = 11;
    // Sorts indices, not the guides, from the top of the plot down. The passes below need
    // neighbours in that order, while labelY stays in the caller's order for drawing.
    std::vector<size_t> order(guides.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return y(guides[a].value) < y(guides[b].value); });
    std::vector<double> labelY(guides.size());
    // First pass, downwards: a label starts 4 below its line, to look centred on it, and moves on
    // to at least 11 below the label above. Lines at 100, 103 and 105 give labels at 104, 115 and
    // 126.
    for (size_t k = 0; k < order.size(); ++k) {
        labelY[order[k]] = y(guides[order[k]].value) + 4;
        if (k > 0) labelY[order[k]] = std::max(labelY[order[k]], labelY[order[k - 1]] + kLabelGap);
    }
    // Second pass, upwards: the last label may lie no lower than 312, just under the axis, and the
    // ones above make room. Labels at 312 and 323 become 301 and 312. The index is unsigned, so
    // the test comes before the decrement to end at 0.
    for (size_t k = order.size(); k-- > 0;) {
        const double lowest = k + 1 < order.size() ? labelY[order[k + 1]] - kLabelGap : top + plotH + 4;
        labelY[order[k]] = std::min(labelY[order[k]], lowest);
    }
    for (size_t i = 0; i < guides.size(); ++i) {
        const Guide& g = guides[i];
        s << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << y(g.value) << "\" y2=\"" << y(g.value)
          << "\" stroke=\"" << g.color << "\" stroke-dasharray=\"5,4\"/>\n";
        s << "<text x=\"" << left + plotW + 4 << "\" y=\"" << labelY[i] << "\" font-size=\"10\" fill=\"" << g.color
          << "\">" << escape(g.label) << "</text>\n";
    }
    s << "<line x1=\"" << left << "\" x2=\"" << left << "\" y1=\"" << top << "\" y2=\"" << top + plotH
      << "\" stroke=\"#333\"/>\n";
    s << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << top + plotH << "\" y2=\"" << top + plotH
      << "\" stroke=\"#333\"/>\n";
    // in the column of the guides' labels, where no label is: the first
    // place from a fifth of the way down (below the 95 % line's label)
    auto clear = [&](double from) {
        // Legend rows are 12 high and 18 apart; a label with its baseline at y is taken to cover y
        // - 12 to y + 2. Only heights are compared, as both stand in the same column. A row from
        // 100 to 112 meets a label at 110 but not one at 124.
        for (size_t k = 0; k < series.size(); ++k) {
            const double rowTop = from + 18.0 * double(k), rowBottom = rowTop + 12;
            for (double at : labelY)
                if (rowBottom > at - 12 && rowTop < at + 2) return false;
        }
        return true;
    };
    // Begins at 90.4 and tries every 2 units while all rows still end above the axis. When no
    // place is clear, legendY keeps this first value.
    double legendY = top + plotH * 0.2;
    for (double at = legendY; at + 18.0 * double(series.size()) <= top + plotH; at += 2)
        if (clear(at)) {
            legendY = at;
            break;
        }
    for (const Series& se : series) {
        s << "<rect x=\"" << W - right + 10 << "\" y=\"" << legendY << "\" width=\"12\" height=\"12\" fill=\"" << se.color
          << "\"/><text x=\"" << W - right + 28 << "\" y=\"" << legendY + 11 << "\">" << escape(se.name) << "</text>\n";
        legendY += 18;
    }
    s << "</svg>\n";
    return s.str();
}

}  // namespace

// The position of a name here is the index readLevels() uses: seconds is 6 and health_left is 7,
// the two cells read as fractions; the other thirteen are whole numbers.
const char* SimulationReport::levelHeader() {
    return "seed,star,level,won,stars,attempts,seconds,health_left,gold_earned,gold_spent,fish_earned,fish_spent,"
           "role_level,gold,fish";
}

const char* SimulationReport::shopHeader() { return "seed,kind,sid,need_level,currency,price,bought_after"; }

// won is written as 1 or 0 because the reader takes digits there. Seconds keep two decimals and
// health three, so a row read back can differ slightly from the one written.
std::string SimulationReport::toCsv(const LevelRow& r) {
    std::ostringstream s;
    s << r.seed << "," << r.star << "," << r.level << "," << (r.won ? 1 : 0) << "," << r.stars << "," << r.attempts << ","
      << fmt(r.seconds, 2) << "," << fmt(r.healthLeft, 3) << "," << r.goldEarned << "," << r.goldSpent << ","
      << r.fishEarned << "," << r.fishSpent << "," << r.roleLevel << "," << r.gold << "," << r.fish;
    return s.str();
}

// The texts go out as they are and so must hold no comma or line break. An empty boughtAfter
// leaves a comma at the end, which splitCsv() reads as the empty seventh cell.
std::string SimulationReport::toCsv(const ShopRow& r) {
    std::ostringstream s;
    s << r.seed << "," << r.kind << "," << r.sid << "," << r.needLevel << "," << r.currency << "," << r.price << ","
      << r.boughtAfter;
    return s.str();
}

// Appends to out and leaves what is already there. A bad row costs only itself; false means the
// file did not open, while an empty file gives true and no rows.
bool SimulationReport::readLevels(const std::string& path, std::vector<LevelRow>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts the header and blank lines too, so the number in the log is the line's place in
        // the file.
        ++number;
        if (number == 1 || line.empty()) continue;
        const std::vector<std::string> c = splitCsv(line);
        // Indexed by column; 6 and 7 stay 0 here, as those cells go to the floats. The size is
        // tested before the loop, which stops at the first bad cell, so no cell past the end is
        // read.
        long long v[15] = {};
        float seconds = 0, health = 0;
        bool ok = c.size() == 15;
        for (int k = 0; ok && k < 15; ++k) {
            if (k == 6) ok = toFloat(c[k], seconds);
            else if (k == 7) ok = toFloat(c[k], health);
            else ok = toInt(c[k], v[k]);
        }
        // Stars and levels of the map count from 1, so a 0 in either place marks a bad row.
        if (!ok || v[1] < 1 || v[2] < 1) {
            engine::log("SimulationReport: %s line %d does not read as a level row, skipped", path.c_str(), number);
            continue;
        }
        LevelRow r;
        r.seed = uint32_t(v[0]);
        r.star = int(v[1]);
        r.level = int(v[2]);
        r.won = v[3] != 0;
        // Held to 0 to 3, because the main plot takes 3 as 100 %: a cell of 5 would otherwise draw
        // above the scale.
        r.stars = int(std::clamp<long long>(v[4], 0, 3));
        r.attempts = int(v[5]);
        r.seconds = seconds;
        r.healthLeft = health;
        r.goldEarned = int(v[8]);
        r.goldSpent = int(v[9]);
        r.fishEarned = int(v[10]);
        r.fishSpent = int(v[11]);
        r.roleLevel = int(v[12]);
        r.gold = int(v[13]);
        r.fish = int(v[14]);
        out.push_back(r);
    }
    return true;
}

bool SimulationReport::readShop(const std::string& path, std::vector<ShopRow>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1 || line.empty()) continue;
        const std::vector<std::string> c = splitCsv(line);
        long long seed = 0, sid = 0, need = 0, price = 0;
        // The count is tested first, so the cells named after it, and c[6] below, exist. The three
        // text cells are taken over unchecked.
        if (c.size() != 7 || !toInt(c[0], seed) || !toInt(c[2], sid) || !toInt(c[3], need) || !toInt(c[5], price)) {
            engine::log("SimulationReport: %s line %d does not read as a shop row, skipped", path.c_str(), number);
            continue;
        }
        out.push_back({uint32_t(seed), c[1], int(sid), int(need), c[4], int(price), c[6]});
    }
    return true;
}

// Adds up in the fields that later hold the means. The map's key sorts by star, then level as
// numbers, so 1-10 follows 1-9, and plots and table take over that order.
std::vector<SimulationReport::LevelSummary> SimulationReport::summarize() const {
    std::map<std::pair<int, int>, LevelSummary> by;
    for (const LevelRow& r : m_levels) {
        LevelSummary& s = by[{r.star, r.level}];
        s.star = r.star;
        s.level = r.level;
        // Counts rows, which equals seeds as long as a seed has one row per level. A seed that
        // never got to a level is not part of its rates.
        ++s.seeds;
        s.firstTryRate += r.firstTry() ? 1 : 0;
        s.winRate += r.won ? 1 : 0;
        s.meanStars += r.stars;
        s.meanAttempts += r.attempts;
    }
    std::vector<LevelSummary> out;
    // An entry exists only because a row made it, so seeds is at least 1 here. Three first-try
    // wins among 4 rows give 0.75.
    for (auto& [key, s] : by) {
        s.firstTryRate /= s.seeds;
        s.winRate /= s.seeds;
        s.meanStars /= s.seeds;
        s.meanAttempts /= s.seeds;
        out.push_back(s);
    }
    return out;
}

// Works on the seeds found in the level rows. Without level rows the list is empty, just as when
// all targets are met.
std::vector<std::string> SimulationReport::checkTargets() const {
    std::vector<std::string> missed;
    std::set<uint32_t> seeds;
    for (const LevelRow& r : m_levels) seeds.insert(r.seed);
    const std::vector<LevelSummary> levels = summarize();
    for (const LevelSummary& s : levels) {
        if (s.seeds < int(seeds.size()))
            missed.push_back("level " + std::to_string(s.star) + "-" + std::to_string(s.level) + " reached in only " +
                             std::to_string(s.seeds) + " of " + std::to_string(seeds.size()) + " seeds");
        // Both bounds are allowed: with 10 seeds, 4 to 9 first-try wins pass, while 3 or 10 are
        // reported. The rate covers only the seeds that reached the level.
        if (s.firstTryRate < 0.4 || s.firstTryRate > 0.95)
            missed.push_back("level " + std::to_string(s.star) + "-" + std::to_string(s.level) + " won at the first try in " +
                             fmt(100 * s.firstTryRate, 0) + " % of the seeds (40-95 % wanted)");
    }
    // stars fall as the stars of the map rise
    std::map<int, std::pair<double, int>> perStar;
    // Holds the sum of stars and the number of rows, lost levels included.
    for (const LevelRow& r : m_levels) perStar[r.star].first += r.stars, ++perStar[r.star].second;
    // Above the 3 stars a level can give, so the first star of the map has nothing to exceed.
    double previous = 4;
    for (const auto& [star, sum] : perStar) {
        const double mean = sum.first / sum.second;
        // Compares with the star just before, not the lowest so far: means of 2.5, 2.0 and 2.2
        // report the third. The small margin lets equal means pass despite rounding.
        if (mean > previous + 1e-9)
            missed.push_back("star " + std::to_string(star) + " earns more stars (" + fmt(mean, 2) + ") than the star before (" +
                             fmt(previous, 2) + ")");
        previous = mean;
    }
    for (uint32_t seed : seeds) {
        bool lost = false;
        // One lost level is enough to count the seed's campaign as unfinished.
        for (const LevelRow& r : m_levels) lost = lost || (r.seed == seed && !r.won);
        if (lost) missed.push_back("seed " + std::to_string(seed) + " did not finish the campaign");
    }
    // what no seed ever bought
    std::map<std::pair<std::string, int>, int> boughtBy;
    // Adding 0 still creates the entry, so an item nobody bought is reported too. Bought in 8 of
    // 10 seeds, it reads "out of reach in 2 of 10 seeds"; "start" counts as bought.
    for (const ShopRow& s : m_shop) boughtBy[{s.kind, s.sid}] += s.boughtAfter.empty() ? 0 : 1;
    for (const auto& [key, count] : boughtBy)
        if (count < int(seeds.size()))
            missed.push_back(key.first + " " + std::to_string(key.second) + " out of reach in " +
                             std::to_string(int(seeds.size()) - count) + " of " + std::to_string(seeds.size()) + " seeds");
    return missed;
}

// Both series share one percent axis, so a mean of 2.4 stars is drawn at 80. The guides at 40 and
// 95 repeat the bounds in checkTargets() and have to follow them.
std::string SimulationReport::mainPlotSvg() const {
    const std::vector<LevelSummary> levels = summarize();
    std::vector<std::string> labels;
    Series rate{"won at 1st try", "#4a90d9", {}, true}, stars{"stars (of 3)", "#e8a33c", {}, false};
    for (const LevelSummary& s : levels) {
        labels.push_back(std::to_string(s.star) + "-" + std::to_string(s.level));
        rate.values.push_back(100 * s.firstTryRate);
        stars.values.push_back(100 * s.meanStars / 3.0);
    }
    return chart("First-try win rate and stars per level (%)", labels, {rate, stars},
                 {{"40 %", 40, "#c0392b"}, {"95 %", 95, "#c0392b"}}, 100, "");
}

std::string SimulationReport::html() const {
    const std::vector<LevelSummary> levels = summarize();
    std::vector<std::string> labels;
    for (const LevelSummary& s : levels) labels.push_back(std::to_string(s.star) + "-" + std::to_string(s.level));
    // The levels come from these same rows, so the search finds a match for each of them; the 0
    // after the loop is there for the compiler.
    auto index = [&](const LevelRow& r) {
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i].star == r.star && levels[i].level == r.level) return i;
        return size_t(0);
    };
    // means over the seeds per level
    std::vector<double> gold(levels.size()), fish(levels.size()), role(levels.size()), count(levels.size()),
        attempts(levels.size());
    // The stored balance is what was left, so the spending is added back: 120 gold left and 80
    // spent count as 200, the sum to hold against a price.
    for (const LevelRow& r : m_levels) {
        const size_t i = index(r);
        gold[i] += r.gold + r.goldSpent;  // what it had to spend after the battle
        fish[i] += r.fish + r.fishSpent;
        role[i] += r.roleLevel;
        count[i] += 1;
    }
    // Starting at 1 keeps the axes from having no height when all means are 0.
    double goldMax = 1, fishMax = 1, roleMax = 1;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (count[i] > 0) gold[i] /= count[i], fish[i] /= count[i], role[i] /= count[i];
        attempts[i] = levels[i].meanAttempts;
        goldMax = std::max(goldMax, gold[i]);
        fishMax = std::max(fishMax, fish[i]);
        roleMax = std::max(roleMax, role[i]);
    }
    std::vector<Guide> goldPrices, fishPrices, locks;
    std::set<std::pair<std::string, int>> seen;
    for (const ShopRow& s : m_shop) {
        // Each seed brings its own row for the same item; the first one seen draws the guide, so
        // its price and lock are the ones shown.
        if (!seen.insert({s.kind, s.sid}).second) continue;
        const std::string name = s.kind + " " + std::to_string(s.sid);
        // Items without a price get no line, and neither do currencies other than gold and fish.
        // Skins are left out of the locks, as that chart is about weapons and pets.
        if (s.currency == "gold" && s.price > 0) goldPrices.push_back({name + ": " + std::to_string(s.price), double(s.price), "#8e44ad"});
        if (s.currency == "fish" && s.price > 0) fishPrices.push_back({name + ": " + std::to_string(s.price), double(s.price), "#16a085"});
        if (s.kind != "skin" && s.needLevel > 0) locks.push_back({name + ": level " + std::to_string(s.needLevel), double(s.needLevel), "#7f8c8d"});
    }
    // Stretches the axes to the highest guide; chart() would otherwise press the dearer ones
    // together at the top. The factor 1.05 further down leaves some air above.
    for (const Guide& g : goldPrices) goldMax = std::max(goldMax, g.value);
    for (const Guide& g : fishPrices) fishMax = std::max(fishMax, g.value);
    for (const Guide& g : locks) roleMax = std::max(roleMax, g.value);
    std::set<uint32_t> seeds;
    for (const LevelRow& r : m_levels) seeds.insert(r.seed);

    std::ostringstream h;
    h << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Campaign simulation</title>\n"
         "<style>body{font-family:sans-serif;margin:24px;color:#222}table{border-collapse:collapse}"
         "td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}svg{display:block;margin:12px 0}</style>"
         "</head><body>\n";
    h << "<h1>Campaign simulation</h1>\n<p>" << seeds.size() << " seeds, " << levels.size() << " levels, "
      << m_levels.size() << " level rows (levels.csv; what was for sale: shop.csv).</p>\n";
    const std::vector<std::string> missed = checkTargets();
    h << "<h2>Balance targets</h2>\n";
    if (missed.empty()) h << "<p>Every target met.</p>\n";
    else {
        h << "<ul>\n";
        for (const std::string& m : missed) h << "<li>" << escape(m) << "</li>\n";
        h << "</ul>\n";
    }
    h << mainPlotSvg();
    // At least 2, so that levels won in one attempt show as bars of half height rather than full
    // ones.
    double attemptsMax = 2;
    for (double a : attempts) attemptsMax = std::max(attemptsMax, a);
    h << chart("Attempts per level (mean)", labels, {{"attempts", "#c0392b", attempts, true}}, {}, attemptsMax, "");
    h << chart("Gold to spend after each level against the gold prices", labels, {{"gold", "#f1c40f", gold, false}},
               goldPrices, goldMax * 1.05, "");
    h << chart("Fish to spend after each level against the fish prices", labels, {{"fish", "#2980b9", fish, false}},
               fishPrices, fishMax * 1.05, "");
    h << chart("Role level against the level locks of weapons and pets", labels, {{"role level", "#27ae60", role, false}},
               locks, roleMax * 1.05, "");
    h << "<h2>Levels</h2>\n<table><tr><th>level</th><th>seeds</th><th>won at 1st try</th><th>won</th><th>stars</th>"
         "<th>attempts</th></tr>\n";
    for (const LevelSummary& s : levels)
        h << "<tr><td>" << s.star << "-" << s.level << "</td><td>" << s.seeds << "</td><td>" << fmt(100 * s.firstTryRate, 0)
          << " %</td><td>" << fmt(100 * s.winRate, 0) << " %</td><td>" << fmt(s.meanStars, 2) << "</td><td>"
          << fmt(s.meanAttempts, 2) << "</td></tr>\n";
    h << "</table>\n</body></html>\n";
    return h.str();
}

// The folder has to exist, since std::ofstream creates files but no folders. Files of these names
// are overwritten, and one that fails does not keep the others from being written.
bool SimulationReport::write(const std::string& dir) const {
    std::ofstream levels(dir + "/levels.csv");
    levels << levelHeader() << "\n";
    for (const LevelRow& r : m_levels) levels << toCsv(r) << "\n";
    std::ofstream shop(dir + "/shop.csv");
    shop << shopHeader() << "\n";
    for (const ShopRow& r : m_shop) shop << toCsv(r) << "\n";
    std::ofstream page(dir + "/index.html");
    page << html();
    std::ofstream plot(dir + "/main-plot.svg");
    plot << mainPlotSvg();
    // Closing comes before the test because buffered text may reach the disk only now; a full disk
    // would go unnoticed if the streams were tested earlier.
    levels.close();
    shop.close();
    page.close();
    plot.close();
    return bool(levels) && bool(shop) && bool(page) && bool(plot);
}
