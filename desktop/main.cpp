// The desktop entry point: the game in an SDL window, or headless on the
// virtual clock with a screenshot of the last frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "DesktopOptions.h"
#include "ScriptRunner.h"
#include "StartupChecks.h"
#include "app/AppDelegate.h"
#include "app/VornLoadingScene.h"
#include "data/ContentChecker.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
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

int runScript(const DesktopOptions& options) {
    ScriptRunner script;
    if (!script.load(options.script)) {
        std::fprintf(stderr, "vornpaw: %s\n", script.error().c_str());
        return 2;
    }
    AppDelegate app;
    // a script may start in a battle (--level) and let the battle play itself
    // (--autoplay); the script goes on after the battle's end
    app.setStartLevel(options.startStar, options.startLevel);
    engine::HeadlessBackend backend(720, 1280);
    AutoPlayer player(false);
    if (options.autoplay) player.install();
    const bool ok = script.run(app, backend);
    if (options.autoplay) player.uninstall();
    for (const std::string& line : script.transcript()) engine::log("script %s", line.c_str());
    if (!ok) {
        std::fprintf(stderr, "vornpaw: %s\n", script.error().c_str());
        return 1;
    }
    if (!options.screenshot.empty() && !backend.saveScreenshot(options.screenshot)) {
        std::fprintf(stderr, "vornpaw: cannot write %s\n", options.screenshot.c_str());
        return 1;
    }
    std::printf("script %s: %zu commands passed\n", options.script.c_str(), script.commands().size());
    return 0;
}

int runHeadless(const DesktopOptions& options) {
    if (!options.script.empty()) return runScript(options);
    // on the virtual clock the loading scene's background work finishes
    // before each frame, so a headless run is the same on every machine
    static int settleKey = 0;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        &settleKey, -1000, false, [](float) { VornLoadingScene::settleBackgroundWork(); });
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
    const DesktopOptions options = parseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        std::fputs(desktopUsage().c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "vornpaw: %s\n%s", options.error.c_str(), desktopUsage().c_str());
        return 2;
    }
    engine::setLogVerbose(options.verbose);
    setUpFiles(options);
    // refuse at once what would otherwise run silently wrong: placeholder
    // boxes for a missing asset tree, saves that go nowhere, the title for
    // ever instead of a level that does not exist, an invisible window
    auto* files = engine::FileUtils::getInstance();
    std::string problem = startup::checkAssetTree(files->getAssetRoot());
    if (problem.empty() && options.checkContent) return ContentChecker::runCommand();
    if (problem.empty()) problem = startup::checkDataDir(files->getWritablePath());
    if (problem.empty()) problem = startup::checkStartLevel(options.startStar, options.startLevel);
    if (problem.empty() && !options.headless)
        problem = startup::checkDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                        std::getenv("SDL_VIDEODRIVER"));
    if (!problem.empty()) {
        std::fprintf(stderr, "vornpaw: %s\n", problem.c_str());
        return 2;
    }
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const uint32_t seed =
            randomSeedFor(options, static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        engine::Director::getInstance()->setRandomSeed(seed);
        std::srand(seed);
        ::srand48(seed);
        // a run worth repeating is repeated with --seed
        engine::log("random seed %u", seed);
    }
    const int code = options.headless ? runHeadless(options) : runWindow(options);
    engine::Director::destroyInstance();
    return code;
}
