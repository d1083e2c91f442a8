// Command line of the desktop executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DesktopOptions {
    bool headless = false;
    uint64_t frames = 0;  // 0: run until closed (headless: 120)
    std::string screenshot;
    std::string dataDir;
    std::string assetsDir;
    bool verbose = false;
    bool help = false;
    uint32_t seed = 0;
    bool hasSeed = false;
    int windowWidth = 0, windowHeight = 0;  // 0: the game's default frame
    // --level STAR-LEVEL: straight into that battle after the title loads
    int startStar = 0, startLevel = 0;
    // --autoplay: each frame the role aims at the lowest monster and holds fire
    bool autoplay = false;
    // --check-content: check the asset tree's tables and exit
    bool checkContent = false;
    // --script FILE: with --headless, play the script's taps, waits and checks
    std::string script;
    // --language CODE: the device language the game sees ("zh", "en"; else
    // LC_ALL / LC_MESSAGES / LANG)
    std::string language;
    // --script-from LINE and --script-mark NAME=VALUE: a script going on
    // after its `restart` in a new process, with the values it remembered
    int scriptFrom = 0;
    std::vector<std::pair<std::string, int64_t>> scriptMarks;
    // --record FILE: write the run's input, clock readings and checks
    std::string record;
    // --replay FILE: play a recording back and compare (exit 1 on a desync)
    std::string replay;
    // --screenshot-every N DIR: with --replay, every N-th frame as a PNG
    int screenshotEvery = 0;
    std::string screenshotDir;
    // --guide done|STEP: start from that tutorial step whatever the save
    // says ("done": past the tutorial); 0 leaves the saved step
    int guideStep = 0;
    std::string error;  // set when the command line is not understood
};

// The seed of the game's random numbers: --seed when given (a repeatable
// run), else one taken from the clock reading, so that every game plays
// differently.
uint32_t randomSeedFor(const DesktopOptions& options, uint64_t clockTicks);

// Parses argv (without the program name). Unknown options set `error`.
DesktopOptions parseDesktopOptions(const std::vector<std::string>& args);
std::string desktopUsage();
