#include "ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/LoginScene.h"
#include "app/VornLoadingScene.h"
#include "battle/GamingScene.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/ui/LayoutLoader.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/main/GameMainScene.h"
#include "screens/starmap/DuplicateChoiceScene.h"

using namespace engine;

namespace {

struct Verb {
    const char* name;
    size_t minArgs, maxArgs;
};
// the verbs and how many words follow them
const Verb kVerbs[] = {
    {"tap", 1, 1},         {"tap-at", 2, 2},          {"wait", 1, 1},          {"frames", 1, 1},
    {"expect-scene", 1, 1}, {"expect-widget", 1, 1},  {"expect-no-widget", 1, 1}, {"wait-scene", 1, 2},
    {"wait-widget", 1, 2}, {"screenshot", 1, 1},     {"drag", 4, 4},           {"tap-guide", 0, 1},
    {"expect-guide-step", 1, 1},
};
const char* const kSceneNames[] = {"Login", "Main", "DuplicateChoice", "Gaming", "Loading", "Transition"};
constexpr double kDefaultWaitLimit = 10.0;

bool toNumber(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && !word.empty() && std::isfinite(out);
}

bool shownChain(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Node* findByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name && shownChain(root)) return root;
    for (Node* child : root->getChildren())
        if (Node* hit = findByName(child, name)) return hit;
    return nullptr;
}

template <class T>
bool hasLayer(Scene* scene) {
    if (dynamic_cast<T*>(scene)) return true;
    for (Node* child : scene->getChildren())
        if (dynamic_cast<T*>(child)) return true;
    return false;
}

int framesFor(double seconds) { return static_cast<int>(std::lround(seconds / ScriptRunner::kFrame)); }

}  // namespace

bool ScriptRunner::parse(const std::string& text, const std::string& name) {
    m_name = name;
    m_commands.clear();
    m_error.clear();
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        Command c;
        c.line = number;
        if (!(words >> c.verb)) continue;  // blank or comment
        for (std::string w; words >> w;) c.args.push_back(w);
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (c.verb == v.name) verb = &v;
        if (!verb) return fail(c, "unknown command \"" + c.verb + "\"");
        if (c.args.size() < verb->minArgs || c.args.size() > verb->maxArgs)
            return fail(c, "\"" + c.verb + "\" takes " + std::to_string(verb->minArgs) +
                               (verb->maxArgs != verb->minArgs ? "-" + std::to_string(verb->maxArgs) : "") +
                               " argument(s), not " + std::to_string(c.args.size()));
        double value = 0;
        const bool numeric = c.verb == "wait" || c.verb == "frames" || c.verb == "tap-at" || c.verb == "drag" ||
                             c.verb == "tap-guide" || c.verb == "expect-guide-step";
        for (size_t i = 0; numeric && i < c.args.size(); ++i)
            if (!toNumber(c.args[i], value) || value < 0) return fail(c, "\"" + c.args[i] + "\" is not a number of 0 or more");
        if ((c.verb == "wait-scene" || c.verb == "wait-widget") && c.args.size() == 2 &&
            (!toNumber(c.args[1], value) || value <= 0))
            return fail(c, "\"" + c.args[1] + "\" is not a time limit in seconds");
        if (c.verb == "expect-scene" || c.verb == "wait-scene") {
            bool known = false;
            for (const char* s : kSceneNames) known = known || c.args[0] == s;
            if (!known) return fail(c, "unknown scene \"" + c.args[0] + "\" (Login, Main, DuplicateChoice, Gaming, Loading, Transition)");
        }
        m_commands.push_back(std::move(c));
    }
    return true;
}

bool ScriptRunner::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        m_error = "cannot read the script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

bool ScriptRunner::fail(const Command& c, const std::string& why) {
    m_error = m_name + ":" + std::to_string(c.line) + ": " + why;
    return false;
}

std::string ScriptRunner::currentSceneName() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return "";
    if (dynamic_cast<TransitionScene*>(scene)) return "Transition";
    if (dynamic_cast<VornLoadingScene*>(scene)) return "Loading";
    if (hasLayer<LoginScene>(scene)) return "Login";
    if (hasLayer<GameMainScene>(scene)) return "Main";
    if (hasLayer<DuplicateChoiceScene>(scene)) return "DuplicateChoice";
    if (hasLayer<GamingScene>(scene)) return "Gaming";
    return "";
}

Node* ScriptRunner::findWidgetOnScreen(const std::string& name) {
    Scene* scene = Director::getInstance()->getRunningScene();
    Node* node = findByName(scene, name);
    if (!node || !node->isRunning()) return nullptr;
    const Size size = node->getContentSize();
    const Vec2 centre = node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    const Size win = Director::getInstance()->getWinSize();
    if (centre.x < 0 || centre.y < 0 || centre.x > win.width || centre.y > win.height) return nullptr;
    return node;
}

bool ScriptRunner::guidePoint(Vec2& out) const {
    Scene* scene = Director::getInstance()->getRunningScene();
    auto* guide = scene ? dynamic_cast<GameGuideLayer*>(ui::LayoutLoader::seekNodeByName(scene, GameGuideLayer::kName))
                        : nullptr;
    if (!guide || !guide->isVisible() || !guide->isRunning()) return false;
    if (Node* dialog = guide->getDialogLayer(); dialog && dialog->isVisible()) {
        // a finished line: its claw
        Node* claw = dialog->getChildByName("catClaw");
        if (guide->isBusy() || !claw || !claw->isVisible()) return false;
        out = dialog->convertToWorldSpace(claw->getPosition());
        return true;
    }
    return guide->getPointedSpot(out);
}

bool ScriptRunner::run(Application& app, HeadlessBackend& backend) {
    Backend::setCurrent(&backend);
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        m_error = m_name + ": the game did not launch";
        return false;
    }
    Director::getInstance()->setRenderer(backend.getRenderer());
    return runCommands(app, backend);
}

bool ScriptRunner::runCommands(Application& app, HeadlessBackend& backend) {
    m_transcript.clear();
    for (const Command& c : m_commands) {
        if (!execute(c, app, backend)) return false;
        m_transcript.push_back(std::to_string(c.line) + ": " + c.verb + (c.args.empty() ? "" : " " + c.args[0]) +
                               " ok (scene " + currentSceneName() + ")");
    }
    return true;
}

bool ScriptRunner::execute(const Command& c, Application& app, HeadlessBackend& backend) {
    // the loading scene's background work finishes between frames, so a run
    // takes the same frames every time
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            VornLoadingScene::settleBackgroundWork();
            backend.stepFrames(1, kFrame, &app);
        }
    };
    if (c.verb == "tap" || c.verb == "tap-at" || c.verb == "tap-guide") {
        Vec2 point;
        if (c.verb == "tap-guide") {
            // wait until the guide asks for a tap, then tap where it points
            const double limit = c.args.empty() ? kDefaultWaitLimit : std::atof(c.args[0].c_str());
            const int most = framesFor(limit);
            bool asked = false;
            for (int i = 0; i <= most && !(asked = guidePoint(point)); ++i) step(1);
            if (!asked)
                return fail(c, "the guide asked for no tap within " + std::to_string(static_cast<int>(std::ceil(limit))) +
                                   " s (scene " + currentSceneName() + ", step " +
                                   std::to_string(GameGuideLayer::currentGuideSid()) + ")");
        } else if (c.verb == "tap") {
            Node* widget = findWidgetOnScreen(c.args[0]);
            if (!widget) return fail(c, "no widget \"" + c.args[0] + "\" on screen (scene " + currentSceneName() + ")");
            const Size size = widget->getContentSize();
            point = widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
        } else {
            point = Vec2(static_cast<float>(std::atof(c.args[0].c_str())), static_cast<float>(std::atof(c.args[1].c_str())));
        }
        // a finger: down for a few frames, then up, then the frame that reacts
        backend.touchBegan(0, point);
        step(3);
        backend.touchEnded(0, point);
        step(1);
        return true;
    }
    if (c.verb == "drag") {
        // a finger down at the first point, moved to the second over a
        // quarter of a second, then lifted there
        const Vec2 from(static_cast<float>(std::atof(c.args[0].c_str())), static_cast<float>(std::atof(c.args[1].c_str())));
        const Vec2 to(static_cast<float>(std::atof(c.args[2].c_str())), static_cast<float>(std::atof(c.args[3].c_str())));
        constexpr int kMoves = 15;
        backend.touchBegan(0, from);
        step(1);
        for (int i = 1; i <= kMoves; ++i) {
            backend.touchMoved(0, from + (to - from) * (static_cast<float>(i) / kMoves));
            step(1);
        }
        backend.touchEnded(0, to);
        step(1);
        return true;
    }
    if (c.verb == "wait") {
        step(framesFor(std::atof(c.args[0].c_str())));
        return true;
    }
    if (c.verb == "frames") {
        step(std::atoi(c.args[0].c_str()));
        return true;
    }
    if (c.verb == "expect-scene") {
        const std::string now = currentSceneName();
        if (now != c.args[0]) return fail(c, "expected the scene " + c.args[0] + ", but " + (now.empty() ? "no known scene" : now) + " is on screen");
        return true;
    }
    if (c.verb == "expect-widget") {
        if (!findWidgetOnScreen(c.args[0]))
            return fail(c, "expected the widget \"" + c.args[0] + "\" on screen (scene " + currentSceneName() + ")");
        return true;
    }
    if (c.verb == "expect-no-widget") {
        if (findWidgetOnScreen(c.args[0])) return fail(c, "the widget \"" + c.args[0] + "\" is still on screen");
        return true;
    }
    if (c.verb == "wait-scene" || c.verb == "wait-widget") {
        const double limit = c.args.size() == 2 ? std::atof(c.args[1].c_str()) : kDefaultWaitLimit;
        const int most = framesFor(limit);
        const bool scene = c.verb == "wait-scene";
        for (int i = 0; i <= most; ++i) {
            if (scene ? currentSceneName() == c.args[0] : findWidgetOnScreen(c.args[0]) != nullptr) return true;
            step(1);
        }
        return fail(c, std::string(scene ? "the scene " : "the widget \"") + c.args[0] + (scene ? "" : "\"") +
                           " did not come within " + std::to_string(static_cast<int>(std::ceil(limit))) +
                           " s (scene " + currentSceneName() + ")");
    }
    if (c.verb == "expect-guide-step") {
        const int want = std::atoi(c.args[0].c_str());
        if (GameGuideLayer::currentGuideSid() != want)
            return fail(c, "expected the guide at step " + c.args[0] + ", but it is at " +
                               std::to_string(GameGuideLayer::currentGuideSid()));
        return true;
    }
    if (c.verb == "screenshot") {
        if (!backend.saveScreenshot(c.args[0])) return fail(c, "cannot write the screenshot " + c.args[0]);
        return true;
    }
    return fail(c, "unknown command \"" + c.verb + "\"");
}
