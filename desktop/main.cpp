// The desktop entry point: the game in an SDL window, or headless on the
// virtual clock with a screenshot of the last frame.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "app/AppDelegate.h"
#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#if VORNPAW_HAS_SDL
#include "engine/backends/sdl/SdlBackend.h"
#endif

namespace {

// The autoplay policy: every frame, a finger on the lowest monster of the
// running battle (the trigger held while one is there), lifted when none is.
// It remembers the last battle so the outcome can be told once it is over.
class AutoPlayer {
public:
    explicit AutoPlayer(bool endWithBattle) : m_endWithBattle(endWithBattle) {}

    void install() {
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                       [this](float) { step(); });
    }
    void uninstall() {
        if (engine::Director* d = engine::Director::getInstanceIfExists()) d->getScheduler()->unscheduleUpdate(this);
        m_battle = nullptr;
    }

    // "outcome: win|lose kills: N stars: S"; an unfinished battle is "none".
    void report() const {
        std::printf("outcome: %s kills: %d stars: %d\n", m_outcome.c_str(), m_kills, m_stars);
        std::fflush(stdout);
    }

private:
    void step() {
        engine::EventDispatcher* touches = engine::Director::getInstance()->getEventDispatcher();
        if (GamingScene* running = GameGlobal::getInstance()->getGamingScene()) m_battle = running;
        if (!m_battle) return;
        // touches are off while the scene slides in: a finger put down then is
        // never heard, so wait and put it down afresh
        if (!touches->isEnabled()) {
            m_down = false;
            return;
        }
        const GameState state = m_battle->getGameState();
        m_kills = m_battle->getMonsterShot();
        if (state == GameState::Win || state == GameState::Lose) {
            lift(touches);
            if (m_outcome == "none") {
                m_outcome = state == GameState::Win ? "win" : "lose";
                m_stars = state == GameState::Win ? m_battle->calculateStar() : 0;
                if (m_endWithBattle) engine::Director::getInstance()->end();
            }
            return;
        }
        if (state != GameState::Playing) {
            lift(touches);
            return;
        }
        Entity* lowest = nullptr;
        for (const engine::RefPtr<Entity>& e : m_battle->getEnemyList()) {
            if (!e || !e->getisActiveCol()) continue;
            if (e->getMyType() != ObjType::Monster && e->getMyType() != ObjType::Boss) continue;
            if (!lowest || e->getWorldPosition().y < lowest->getWorldPosition().y) lowest = e.get();
        }
        if (!lowest) {
            lift(touches);
            return;
        }
        const engine::Vec2 aim = lowest->getWorldPosition();
        if (m_down)
            touches->dispatchTouchMoved(kFinger, aim);
        else
            touches->dispatchTouchBegan(kFinger, aim);
        m_down = true;
        m_last = aim;
    }
    void lift(engine::EventDispatcher* touches) {
        if (!m_down) return;
        touches->dispatchTouchEnded(kFinger, m_last);
        m_down = false;
    }

    static constexpr int kFinger = 7;
    bool m_endWithBattle;
    bool m_down = false;
    engine::Vec2 m_last;
    engine::RefPtr<GamingScene> m_battle;
    std::string m_outcome = "none";
    int m_kills = 0;
    int m_stars = 0;
};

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

int runHeadless(const DesktopOptions& options) {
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
        player.report();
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
    if (options.windowWidth > 0) backend.createView("My Game", options.windowWidth, options.windowHeight);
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
    if (options.hasSeed) {
        engine::Director::getInstance()->setRandomSeed(options.seed);
        std::srand(options.seed);
        ::srand48(options.seed);
    }
    const int code = options.headless ? runHeadless(options) : runWindow(options);
    engine::Director::destroyInstance();
    return code;
}
