// The desktop entry point: the game in an SDL window, or headless on the
// virtual clock with a screenshot of the last frame.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "CampaignSimulator.h"
#include "DesktopOptions.h"
#include "Recorder.h"
#include "Replayer.h"
#include "ScriptRunner.h"
#include "StartupChecks.h"
#include "app/AppDelegate.h"
#include "app/VornLoadingScene.h"
#include "data/ContentChecker.h"
#include "data/GameConfig.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#if VORNPAW_HAS_SDL
#include "engine/backends/sdl/SdlBackend.h"
#endif

namespace {

const char* const kWindowTitle = "Vornpaw";
constexpr int kFrameWidth = 432;  // the game's default frame on the desktop
constexpr int kFrameHeight = 768;

void setUpFiles(const DesktopOptions& options) {
    auto* files = engine::FileUtils::getInstance();
    if (!options.assetsDir.empty()) {
        files->setAssetRoot(options.assetsDir);
    } else if (const char* env = std::getenv("VORNPAW_ASSETS"); !(env && *env)) {
        // run from the build tree: the source tree's assets unless ./assets exists
        if (!engine::FileUtils::getInstance()->isDirectoryExist("xml") &&
            !engine::FileUtils::getInstance()->isDirectoryExist("res"))
            files->setAssetRoot(VORNPAW_SOURCE_ASSETS);
    }
    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        if (const char* env = std::getenv("VORNPAW_DATA_DIR"); env && *env) dataDir = env;
    }
    if (!dataDir.empty()) files->setWritablePath(dataDir);
}

// The command line of the new process a script's `restart` starts: the same
// options without the battle to start in, going on after the restart with
// the script's marks and language.
std::vector<std::string> restartArguments(const std::vector<std::string>& args, const ScriptRunner& script) {
    std::vector<std::string> out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--level" || a == "--script-from" || a == "--script-mark" || a == "--language") {
            ++i;
            continue;
        }
        if (a != "--autoplay") out.push_back(a);
    }
    if (script.isAutoplayOn()) out.push_back("--autoplay");
    out.insert(out.end(), {"--script-from", std::to_string(script.restartLine())});
    for (const auto& [name, value] : script.marks())
        out.insert(out.end(), {"--script-mark", name + "=" + std::to_string(value)});
    if (!script.language().empty()) out.insert(out.end(), {"--language", script.language()});
    return out;
}

int runScript(const DesktopOptions& options, const std::vector<std::string>& args, const char* argv0) {
    ScriptRunner script;
    if (!script.load(options.script)) {
        std::fprintf(stderr, "vornpaw: %s\n", script.error().c_str());
        return 2;
    }
    script.setStartLine(options.scriptFrom);
    for (const auto& [name, value] : options.scriptMarks) script.setMark(name, value);
    AppDelegate app;
    // a script may start in a battle (--level) and let the battle play itself
    // (--autoplay); the script goes on after the battle's end
    app.setStartLevel(options.startStar, options.startLevel);
    engine::HeadlessBackend backend(720, 1280);
    AutoPlayer player(false);
    if (options.autoplay) player.install();
    script.setAutoplaySwitch([&player](bool on) { on ? player.install() : player.uninstall(); }, options.autoplay);
    const bool ok = script.run(app, backend);
    if (options.autoplay) player.uninstall();
    for (const std::string& line : script.transcript()) engine::log("script %s", line.c_str());
    if (!ok) {
        std::fprintf(stderr, "vornpaw: %s\n", script.error().c_str());
        return 1;
    }
    if (script.restartLine() > 0 && !options.record.empty()) {
        // a recording is one process from its seed to its end
        std::fprintf(stderr, "vornpaw: %s: a script that restarts the game cannot be recorded\n", options.script.c_str());
        return 1;
    }
    if (script.restartLine() > 0) {
        // the game is closed as a phone closes it (sent to the background,
        // then gone: every scene leaves) and this program starts again on
        // the same data folder, so only what was saved comes back
        app.applicationDidEnterBackground();
        engine::Director::destroyInstance();
        std::printf("script %s: restart, on from line %d\n", options.script.c_str(), script.restartLine());
        std::fflush(stdout);
        std::fflush(stderr);
        std::vector<std::string> again = restartArguments(args, script);
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        std::vector<char*> argvAgain;
        std::string program = ec ? std::string(argv0) : self;
        argvAgain.push_back(program.data());
        for (std::string& a : again) argvAgain.push_back(a.data());
        argvAgain.push_back(nullptr);
        ::execv(program.c_str(), argvAgain.data());
        std::fprintf(stderr, "vornpaw: cannot start the game again (%s): %s\n", program.c_str(), std::strerror(errno));
        return 1;
    }
    if (!options.screenshot.empty() && !backend.saveScreenshot(options.screenshot)) {
        std::fprintf(stderr, "vornpaw: cannot write %s\n", options.screenshot.c_str());
        return 1;
    }
    std::printf("script %s: %zu commands passed\n", options.script.c_str(), script.commands().size());
    return 0;
}

// What a recording keeps of the command line.
std::vector<std::pair<std::string, std::string>> recordedOptions(const DesktopOptions& options) {
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("backend", options.headless ? "headless" : "window");
    if (options.startStar > 0)
        out.emplace_back("level", std::to_string(options.startStar) + "-" + std::to_string(options.startLevel));
    if (options.autoplay) out.emplace_back("autoplay", "on");
    if (!options.script.empty()) out.emplace_back("script", std::filesystem::path(options.script).filename().string());
    // the tutorial step the run started from, when a preset chose it
    if (const int guide = GameConfig::getInstance()->getGuidePreset(); guide > 0)
        out.emplace_back("guide", std::to_string(guide));
    // the texts (and with them names and widths) follow the host's language
    out.emplace_back("language", engine::Device::getCurrentLanguageCode());
    return out;
}

int runReplay(const DesktopOptions& options) {
    Replayer replayer;
    if (!replayer.load(options.replay) || !replayer.prepare()) {
        std::fprintf(stderr, "vornpaw: %s\n", replayer.error().c_str());
        return 2;
    }
    AppDelegate app;
    int star = 0, level = 0;
    const std::string start = replayer.recording().option("level");
    if (!start.empty() && std::sscanf(start.c_str(), "%d-%d", &star, &level) == 2 &&
        startup::checkStartLevel(star, level).empty())
        app.setStartLevel(star, level);
    if (options.headless) {
        // the logic works in the design area whatever the frame: without
        // screenshots a small frame draws the same game in less time
        const bool shots = options.screenshotEvery > 0;
        engine::HeadlessBackend backend(shots ? 720 : 72, shots ? 1280 : 128);
        if (shots) {
            std::error_code ec;
            std::filesystem::create_directories(options.screenshotDir, ec);
            replayer.setScreenshots(options.screenshotEvery, options.screenshotDir, &backend);
        }
        replayer.run(app, backend);
    } else {
#if VORNPAW_HAS_SDL
        engine::SdlBackend backend;
        if (!backend.createView(kWindowTitle, options.windowWidth > 0 ? options.windowWidth : kFrameWidth,
                                options.windowHeight > 0 ? options.windowHeight : kFrameHeight)) {
            std::fprintf(stderr, "vornpaw: cannot open a window; replay with --headless\n");
            return 2;
        }
        // the recording plays; the person watches
        backend.setPlayerInputIgnored(true);
        replayer.run(app, backend);
#else
        std::fprintf(stderr, "vornpaw: built without a window backend; replay with --headless\n");
        return 2;
#endif
    }
    std::fputs(replayer.report().c_str(), stdout);
    std::fflush(stdout);
    return replayer.matched() ? 0 : 1;
}

int runHeadless(const DesktopOptions& options, const std::vector<std::string>& args, const char* argv0) {
    if (!options.script.empty()) return runScript(options, args, argv0);
    // on the virtual clock the loading scene's background work finishes
    // before each frame, so a headless run is the same on every machine
    engine::Director::getInstance()->setFrameStartHook([] { VornLoadingScene::settleBackgroundWork(); });
    AppDelegate app;
    app.setStartLevel(options.startStar, options.startLevel);
    engine::HeadlessBackend backend(720, 1280);
    engine::RunOptions run;
    run.maxFrames = options.frames;
    run.fixedStep = 1.0 / 60.0;
    AutoPlayer player(true);
    if (options.autoplay) player.install();
    int code = engine::runApplication(app, backend, run);
    if (options.autoplay) {
        std::printf("%s\n", player.summary().c_str());
        std::fflush(stdout);
        player.uninstall();
    }
    if (code == 0 && !options.screenshot.empty()) {
        if (!backend.saveScreenshot(options.screenshot)) {
            std::fprintf(stderr, "vornpaw: cannot write %s\n", options.screenshot.c_str());
            code = 1;
        }
    }
    return code;
}

int runWindow(const DesktopOptions& options) {
#if VORNPAW_HAS_SDL
    AppDelegate app;
    app.setStartLevel(options.startStar, options.startLevel);
    engine::SdlBackend backend;
    // the window is opened here, under the desktop name; the game then finds
    // its view already there
    const int width = options.windowWidth > 0 ? options.windowWidth : kFrameWidth;
    const int height = options.windowHeight > 0 ? options.windowHeight : kFrameHeight;
    if (!backend.createView(kWindowTitle, width, height)) {
        // a display that is set but not there ends here too (SDL would draw
        // to nowhere)
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "vornpaw: cannot open a window on the display %s (--verbose shows why); run with --headless\n",
                     display && *display ? display : "(none)");
        return 2;
    }
    if (engine::AudioBackend* audio = backend.getAudio()) engine::AudioEngine::getInstance()->setBackend(audio);
    engine::RunOptions run;
    run.maxFrames = options.frames;
    if (!options.record.empty()) {
        // a recorded run steps its logic as a replay does, whatever the
        // window's frames take; its loading work settles between frames
        run.fixedStep = 1.0 / 60.0;
        engine::Director::getInstance()->setFrameStartHook([] { VornLoadingScene::settleBackgroundWork(); });
    }
    AutoPlayer player(false);
    if (options.autoplay) player.install();
    const int code = engine::runApplication(app, backend, run);
    if (options.autoplay) player.uninstall();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    return code;
#else
    (void)options;
    std::fprintf(stderr, "vornpaw: built without a window backend; use --headless\n");
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // the simulator takes its own options; the rest are the runner's
    const SimulationOptions simulation = CampaignSimulator::parseOptions(args);
    const DesktopOptions options = parseDesktopOptions(args);
    if (options.help) {
        std::fputs(desktopUsage().c_str(), stdout);
        std::fputs(CampaignSimulator::usage().c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "vornpaw: %s\n%s", options.error.c_str(), desktopUsage().c_str());
        return 2;
    }
    engine::setLogVerbose(options.verbose);
    if (!options.language.empty()) engine::Device::setCurrentLanguageCode(options.language);
    setUpFiles(options);
    if (options.guideStep > 0) GameConfig::getInstance()->setGuidePreset(options.guideStep);
    // refuse at once what would otherwise run silently wrong: placeholder
    // boxes for a missing asset tree, saves that go nowhere, the title for
    // ever instead of a level that does not exist, an invisible window
    auto* files = engine::FileUtils::getInstance();
    std::string problem = startup::checkAssetTree(files->getAssetRoot());
    if (problem.empty() && options.checkContent) return ContentChecker::runCommand();
    if (problem.empty() && simulation.simulate) {
        // every seed's process is this binary again, with the same runner options
        std::vector<std::string> passOn;
        if (!options.assetsDir.empty()) passOn.insert(passOn.end(), {"--assets", options.assetsDir});
        if (options.verbose) passOn.push_back("--verbose");
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        const int code = CampaignSimulator::runCommand(simulation, ec ? std::string(argv[0]) : self, passOn);
        engine::Director::destroyInstance();
        return code;
    }
    if (problem.empty()) problem = startup::checkDataDir(files->getWritablePath());
    if (problem.empty()) problem = startup::checkStartLevel(options.startStar, options.startLevel);
    if (problem.empty() && !options.headless)
        problem = startup::checkDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                        std::getenv("SDL_VIDEODRIVER"));
    if (!problem.empty()) {
        std::fprintf(stderr, "vornpaw: %s\n", problem.c_str());
        return 2;
    }
    if (!options.replay.empty()) {
        const int code = runReplay(options);
        engine::Director::destroyInstance();
        return code;
    }
    uint32_t seed = 0;
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        seed =
            randomSeedFor(options, static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        engine::Director::getInstance()->setRandomSeed(seed);
        std::srand(seed);
        ::srand48(seed);
        // a run worth repeating is repeated with --seed
        engine::log("random seed %u", seed);
    }
    Recorder recorder;
    if (!options.record.empty() &&
        !recorder.start(options.record, seed, recordedOptions(options), files->getWritablePath())) {
        std::fprintf(stderr, "vornpaw: %s\n", recorder.error().c_str());
        return 2;
    }
    const int code = options.headless ? runHeadless(options, args, argv[0]) : runWindow(options);
    if (recorder.isRecording()) {
        recorder.finish();
        std::printf("recorded %s (outcome: %s)\n", options.record.c_str(), recorder.outcome().c_str());
    }
    engine::Director::destroyInstance();
    return code;
}
