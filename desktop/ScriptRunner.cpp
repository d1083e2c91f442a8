/*
 * Parses a line-based test script and plays it against the game on the headless backend, stepping
 * frames of kFrame seconds while it taps, drags, waits and checks what is shown. parse turns the
 * text into m_commands and refuses malformed lines, so execute later converts words without
 * checking them again. run launches the game and hands over to runCommands, then runCommandLines,
 * which passes the commands in order to execute. Failures go through fail, which leaves the script
 * name, line and reason in m_error and ends the run. m_startLine and m_restartLine carry the
 * position across a restart, while m_marks holds remembered values for later comparisons.
 */
#include "ScriptRunner.h"

#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/LoginScene.h"
#include "app/VornLoadingScene.h"
#include "battle/GamingScene.h"
#include "battle/role/FightRole.h"
#include "data/GameConfig.h"
#include "engine/platform/Device.h"
#include "engine/text/Label.h"
#include "engine/ui/Text.h"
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

// Both bounds are inclusive. A new verb needs a row here and a branch in execute; if its words are
// numbers it also belongs in the numeric test in parse.
struct Verb {
    const char* name;
    size_t minArgs, maxArgs;
};
// the verbs and how many words follow them
const Verb kVerbs[] = {
    {"tap", 1, 1},         {"tap-at", 2, 2},          {"wait", 1, 1},          {"frames", 1, 1},
    {"expect-scene", 1, 1}, {"expect-widget", 1, 1},  {"expect-no-widget", 1, 1}, {"wait-scene", 1, 2},
    {"wait-widget", 1, 2}, {"screenshot", 1, 1},     {"drag", 4, 4},          {"expect-text", 2, 64},
    {"expect", 3, 3},      {"remember", 2, 2},        {"frame", 1, 1},         {"language", 1, 1},
    {"restart", 0, 0},     {"autoplay", 1, 1},
    {"tap-guide", 0, 1},     {"expect-guide-step", 1, 1}, {"wait-guide", 0, 1},
    {"follow-guide", 1, 2},
};
// the battle's states in their order, as `expect battle-state == Paused` names them
const char* const kStates[] = {"Ready", "Playing", "Paused", "SkillOffer", "WinDelay", "Win", "LoseDelay", "Lose"};
// The index in kStates is the value compared with getGameState(), so the table has to follow that
// enum's order. "Paused" gives 2. Matching is exact, including capitals, and out is untouched when
// nothing matches.
bool toState(const std::string& word, int64_t& out) {
    for (size_t i = 0; i < std::size(kStates); ++i)
        if (word == kStates[i]) {
            out = static_cast<int64_t>(i);
            return true;
        }
    return false;
}
// parse accepts just these spellings, and compare relies on that for its last case.
const char* const kOperators[] = {"==", "!=", "<", "<=", ">", ">="};
// frontier and level positions compare as one number, star first
constexpr int64_t kStarStride = 1000;
// The names parse accepts for expect-scene and wait-scene; they must stay spelled as
// currentSceneName returns them, or a listed scene could never be matched.
const char* const kSceneNames[] = {"Login", "Main", "DuplicateChoice", "Gaming", "Loading", "Transition"};
// In seconds; used by the waiting verbs and follow-guide when the script gives no limit.
constexpr double kDefaultWaitLimit = 10.0;

// The whole word has to be consumed, so "5s" fails, as do "inf" and "nan". out may be overwritten
// even when the result is false.
bool toNumber(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && !word.empty() && std::isfinite(out);
}

// A node counts as shown only if it and its ancestors up to the root are all visible: a visible
// button inside a hidden panel is not shown.
bool shownChain(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Depth first, parent before children. A hidden node with the right name does not end the search,
// so a shown node of the same name further on is still found.
Node* findByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name && shownChain(root)) return root;
    for (Node* child : root->getChildren())
        if (Node* hit = findByName(child, name)) return hit;
    return nullptr;
}

// Looks at the scene itself and its direct children only; a layer nested deeper is not found.
// scene must not be null.
template <class T>
bool hasLayer(Scene* scene) {
    if (dynamic_cast<T*>(scene)) return true;
    for (Node* child : scene->getChildren())
        if (dynamic_cast<T*>(child)) return true;
    return false;
}

// Reads "star-level" into one number: "1-2" becomes 1 * 1000 + 2 = 1002. Comparing such numbers
// compares stars first, so "2-1" (2001) is above "1-999" (1999).
bool toPosition(const std::string& word, int64_t& out) {
    const size_t dash = word.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (i != dash && !std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    // At most three digits a side keeps the level below kStarStride, so it cannot spill into the
    // star part.
    if (dash > 3 || word.size() - dash - 1 > 3) return false;
    out = std::atoll(word.substr(0, dash).c_str()) * kStarStride + std::atoll(word.substr(dash + 1).c_str());
    return true;
}

bool toWhole(const std::string& word, int64_t& out) {
    // Eighteen characters, sign included, always fit in 64 bits, so the conversion below cannot
    // overflow.
    if (word.empty() || word.size() > 18) return false;
    size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    // A sign alone is not a number; splitMark counts on this to refuse "@gold+".
    if (i == word.size()) return false;
    for (size_t k = i; k < word.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(word[k]))) return false;
    out = std::atoll(word.c_str());
    return true;
}

// "@mark", "@mark+3", "@mark-1": the mark's name and the offset
bool splitMark(const std::string& word, std::string& mark, int64_t& offset) {
    if (word.size() < 2 || word[0] != '@') return false;
    // The first sign ends the name and stays with the offset: "@gold-5" gives the mark "gold" and
    // the word "-5", which toWhole reads as minus five.
    size_t sign = word.find_first_of("+-", 1);
    mark = word.substr(1, sign == std::string::npos ? std::string::npos : sign - 1);
    offset = 0;
    if (mark.empty()) return false;
    return sign == std::string::npos || toWhole(word.substr(sign), offset);
}

// Signs are kept out of mark names because splitMark cuts at the first + or -; a mark called "a-b"
// could not be referred to.
bool isMarkName(const std::string& word) {
    if (word.empty()) return false;
    for (char ch : word)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    return true;
}

// Writes a value for an error message the way a script would: battle-state 2 as "Paused", frontier
// 1002 as "1-2". Values outside those ranges, such as -1 for no battle, stay plain numbers.
std::string showValue(const std::string& name, int64_t v) {
    if (name == "battle-state" && v >= 0 && v < static_cast<int64_t>(std::size(kStates))) return kStates[v];
    if (name == "frontier" && v > 0) return std::to_string(v / kStarStride) + "-" + std::to_string(v % kStarStride);
    return std::to_string(v);
}

// op is one of kOperators, checked by parse, so whatever is left at the end is ">=".
bool compare(int64_t a, const std::string& op, int64_t b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    return a >= b;
}

// every text under `node` that is shown, in drawing order
void collectTexts(Node* node, std::vector<std::string>& out) {
    // Hidden nodes drop out with their whole subtree. Ancestors of the starting node are not
    // looked at, so the caller has to start from one that is shown.
    if (!node || !node->isVisible()) return;
    if (auto* widget = dynamic_cast<ui::TextWidgetBase*>(node)) {
        if (!widget->getString().empty()) out.push_back(widget->getString());
        return;  // its label is the same text
    }
    if (auto* label = dynamic_cast<Label*>(node)) {
        if (!label->getString().empty()) out.push_back(label->getString());
    }
    for (Node* child : node->getChildren()) collectTexts(child, out);
}

// Rounds to the nearest frame, because a division such as 0.5 / kFrame may land just under a whole
// number and truncating would lose a frame. Less than half a frame gives 0.
int framesFor(double seconds) { return static_cast<int>(std::lround(seconds / ScriptRunner::kFrame)); }

}  // namespace

// Stops at the first bad line with its reason in m_error; the commands read before it remain in
// m_commands, so the result must be checked before running.
bool ScriptRunner::parse(const std::string& text, const std::string& name) {
    m_name = name;
    m_commands.clear();
    m_error.clear();
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        // A # starts a comment anywhere in the line, so no argument can contain one.
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        Command c;
        c.line = number;
        if (!(words >> c.verb)) continue;  // blank or comment
        // An optional tag such as [zh] limits the command to one language. Four characters is the
        // shortest form, two letters in brackets; the real verb is then read over the tag.
        if (c.verb.size() >= 4 && c.verb.front() == '[' && c.verb.back() == ']') {
            c.language = c.verb.substr(1, c.verb.size() - 2);
            bool letters = c.language.size() >= 2 && c.language.size() <= 3;
            for (char ch : c.language) letters = letters && std::isalpha(static_cast<unsigned char>(ch));
            if (!letters) return fail(c, "\"" + c.verb + "\" is not a language in brackets ([zh], [en], ...)");
            if (!(words >> c.verb)) return fail(c, "\"" + c.language + "\": a command must follow the language");
        }
        for (std::string w; words >> w;) c.args.push_back(w);
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (c.verb == v.name) verb = &v;
        if (!verb) return fail(c, "unknown command \"" + c.verb + "\"");
        if (c.args.size() < verb->minArgs || c.args.size() > verb->maxArgs)
            return fail(c, "\"" + c.verb + "\" takes " + std::to_string(verb->minArgs) +
                               (verb->maxArgs != verb->minArgs ? "-" + std::to_string(verb->maxArgs) : "") +
                               " argument(s), not " + std::to_string(c.args.size()));
        // Only the form is checked here: value is thrown away and execute converts the words
        // again. tap-guide and wait-guide may come without a word, in which case the loop has
        // nothing to check.
        double value = 0;
        const bool numeric = c.verb == "wait" || c.verb == "frames" || c.verb == "tap-at" || c.verb == "drag" ||
                             c.verb == "tap-guide" || c.verb == "expect-guide-step" || c.verb == "wait-guide" ||
                             c.verb == "follow-guide";
        for (size_t i = 0; numeric && i < c.args.size(); ++i)
            if (!toNumber(c.args[i], value) || value < 0) return fail(c, "\"" + c.args[i] + "\" is not a number of 0 or more");
        // Unlike wait, which takes 0, a time limit has to be above 0. The scene or widget name
        // before it is not numeric, so these verbs are checked apart.
        if ((c.verb == "wait-scene" || c.verb == "wait-widget") && c.args.size() == 2 &&
            (!toNumber(c.args[1], value) || value <= 0))
            return fail(c, "\"" + c.args[1] + "\" is not a time limit in seconds");
        // The value name is the first word of expect but the second of remember, which starts with
        // the mark: "remember before gold".
        if (c.verb == "expect" || c.verb == "remember") {
            const std::string& value = c.verb == "expect" ? c.args[0] : c.args[1];
            if (!isValueName(value))
                return fail(c, "unknown value \"" + value +
                               "\" (gold, fish, mint, mint-due, exp, role-level, frontier, stars:S-L, battle-state, waves-left, cat-hp)");
        }
        if (c.verb == "remember" && !isMarkName(c.args[0]))
            return fail(c, "\"" + c.args[0] + "\" is not a name for a mark (letters, digits, _)");
        if (c.verb == "expect") {
            bool known = false;
            for (const char* op : kOperators) known = known || c.args[1] == op;
            if (!known) return fail(c, "unknown comparison \"" + c.args[1] + "\" (==, !=, <, <=, >, >=)");
            // n and mark only receive the parsed pieces. Whether the mark has been set is not
            // known until the script runs, so resolve checks that. State names are accepted for
            // battle-state alone.
            int64_t n = 0;
            std::string mark;
            if (c.args[0] == "battle-state" && toState(c.args[2], n)) {
                // a state by name
            } else if (!toWhole(c.args[2], n) && !toPosition(c.args[2], n) && !splitMark(c.args[2], mark, n)) {
                return fail(c, "\"" + c.args[2] + "\" is not a number, a level (1-2)" +
                                   std::string(c.args[0] == "battle-state" ? ", a battle state (Playing, Paused, ...)" : "") +
                                   " or a mark (@name, @name+1)");
            }
        }
        // "960x640" splits at the x into 960 and 640. Fractions are refused because execute reads
        // both sides as whole numbers.
        if (c.verb == "frame") {
            const size_t x = c.args[0].find('x');
            double w = 0, h = 0;
            if (x == std::string::npos || !toNumber(c.args[0].substr(0, x), w) || !toNumber(c.args[0].substr(x + 1), h) ||
                w < 16 || h < 16 || w > 4096 || h > 4096 || w != std::floor(w) || h != std::floor(h))
                return fail(c, "\"" + c.args[0] + "\" is not a frame size WIDTHxHEIGHT (16 to 4096)");
        }
        if (c.verb == "autoplay" && c.args[0] != "on" && c.args[0] != "off")
            return fail(c, "\"autoplay\" takes on or off, not \"" + c.args[0] + "\"");
        if (c.verb == "language") {
            const std::string& code = c.args[0];
            bool letters = code.size() >= 2 && code.size() <= 3;
            for (char ch : code) letters = letters && std::isalpha(static_cast<unsigned char>(ch));
            if (!letters) return fail(c, "\"" + code + "\" is not a language code (zh, en, ...)");
        }
        if (c.verb == "expect-scene" || c.verb == "wait-scene") {
            bool known = false;
            for (const char* s : kSceneNames) known = known || c.args[0] == s;
            if (!known) return fail(c, "unknown scene \"" + c.args[0] + "\" (Login, Main, DuplicateChoice, Gaming, Loading, Transition)");
        }
        // Moved last, since the checks above still read c and name its line in their errors.
        m_commands.push_back(std::move(c));
    }
    return true;
}

// The path doubles as the script's name, so later errors read "path:line: reason". A file that
// cannot be opened has no line to name.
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

// Returns false so that callers can write "return fail(...)"; used both while parsing and while
// running.
bool ScriptRunner::fail(const Command& c, const std::string& why) {
    m_error = m_name + ":" + std::to_string(c.line) + ": " + why;
    return false;
}

// Returns "" without a running scene or for one it does not know. The order matters: transition
// and loading scenes are recognised first by their own type, and only then are layers looked for.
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

// Takes the first shown node of that name, then requires it to be running and its centre to lie
// inside the window, as tap touches the centre. If that node fails the test, no other of the same
// name is tried.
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

// Finds where the guide wants a tap, or returns false when it wants none right now. A visible
// dialog takes precedence: until its claw shows and the guide is no longer busy there is no point,
// and the pointed spot is not consulted.
bool ScriptRunner::guidePoint(Vec2& out) const {
    Scene* scene = Director::getInstance()->getRunningScene();
    auto* guide = scene ? dynamic_cast<GameGuideLayer*>(ui::LayoutLoader::seekNodeByName(scene, GameGuideLayer::kName))
                        : nullptr;
    if (!guide || !guide->isVisible() || !guide->isRunning()) return false;
    if (Node* dialog = guide->getDialogLayer(); dialog && dialog->isVisible()) {
        // a finished line: its claw
        Node* claw = dialog->getChildByName("catClaw");
        if (guide->isBusy() || !claw || !claw->isVisible()) return false;
        // The claw's position is relative to its parent, so the dialog does the conversion to
        // world space.
        out = dialog->convertToWorldSpace(claw->getPosition());
        return true;
    }
    return guide->getPointedSpot(out);
}

// Has to agree with the names readValue handles: parse relies on this list, and execute does not
// look at readValue's result.
bool ScriptRunner::isValueName(const std::string& name) {
    static const char* const kNames[] = {"gold",     "fish",         "mint",       "mint-due", "exp", "role-level",
                                         "frontier", "battle-state", "waves-left", "cat-hp"};
    for (const char* n : kNames)
        if (name == n) return true;
    // position is needed only for the call; "stars:1-2" passes and "stars:1" does not.
    int64_t position = 0;
    return name.rfind("stars:", 0) == 0 && toPosition(name.substr(6), position);
}

// Reads the value as it stands now. False means an unknown name; a missing battle is not a failure
// but gives -1.
bool ScriptRunner::readValue(const std::string& name, int64_t& out) {
    GameConfig* config = GameConfig::getInstance();
    if (name == "gold") out = config->getCurrentGold();
    else if (name == "fish") out = config->getCurrentFish();
    else if (name == "mint") out = config->getCurrentMint();
    else if (name == "exp") out = config->getCurrentExp();
    else if (name == "role-level") out = config->getCurrentLevel();
    else if (name == "frontier")
        out = decodeAmount(config->getSaveMaxStageStar()) * kStarStride + decodeAmount(config->getSaveMaxStage());
    else if (name == "mint-due")
        // when the next mint falls due (seconds since the epoch); 0 while the timer stands
        out = config->getReGinerBeginTime() == config->getReGinerEndTime() ? 0 : config->getReGinerEndTime();
    else if (name == "battle-state" || name == "waves-left" || name == "cat-hp") {
        // the battle on screen; -1 when there is none
        GamingScene* battle = nullptr;
        // The battle is looked for among the scene's direct children, so during a transition, when
        // the running scene is a TransitionScene, it may not be found.
        if (Scene* scene = Director::getInstance()->getRunningScene())
            for (Node* child : scene->getChildren())
                if (auto* b = dynamic_cast<GamingScene*>(child)) battle = b;
        // Set before the check so that the early return already carries the "no battle" answer.
        // cat-hp also gives -1 when the battle has no role.
        out = -1;
        if (!battle) return true;
        if (name == "battle-state") out = static_cast<int64_t>(battle->getGameState());
        else if (name == "waves-left") out = static_cast<int64_t>(battle->getWaveQueueSize());
        else out = battle->getRole() ? battle->getRole()->getiHP() : -1;
    } else if (int64_t position = 0; name.rfind("stars:", 0) == 0 && toPosition(name.substr(6), position))
        out = config->getLevelStar(TollgatePosition(static_cast<int>(position / kStarStride),
                                                    static_cast<int>(position % kStarStride)));
    else
        return false;
    return true;
}

// "*" stands for the whole running scene. False means the named widget is not on screen; a widget
// on screen without any text gives true and an empty string.
bool ScriptRunner::shownText(const std::string& name, std::string& out) {
    std::vector<std::string> texts;
    if (name == "*") {
        collectTexts(Director::getInstance()->getRunningScene(), texts);
    } else if (Node* node = findWidgetOnScreen(name)) {
        collectTexts(node, texts);
    } else {
        return false;
    }
    out.clear();
    // Joined by line breaks rather than spaces: the words expect-text looks for are joined by
    // spaces, so they cannot match across the end of one text and the start of the next.
    for (const std::string& t : texts) out += (out.empty() ? "" : "\n") + t;
    return true;
}

// Turns the right-hand word of expect into a number: 5, 1-2, Paused or a mark. With the mark
// "before" at 10, "@before+3" gives 13. Fails when the mark has not been remembered yet.
bool ScriptRunner::resolve(const Command& c, const std::string& word, int64_t& out) {
    if (toWhole(word, out) || toPosition(word, out) || toState(word, out)) return true;
    std::string mark;
    int64_t offset = 0;
    // The result can be ignored: parse let the word through, and the other forms were ruled out
    // above.
    splitMark(word, mark, offset);
    auto it = m_marks.find(mark);
    if (it == m_marks.end()) return fail(c, "no mark \"" + mark + "\" (remember it first)");
    out = it->second + offset;
    return true;
}

bool ScriptRunner::run(Application& app, HeadlessBackend& backend) {
    // the device language is read as the game starts: the script's first
    // lines may choose it
    for (const Command& c : m_commands) {
        // Lines before m_startLine ran before a restart, so their language choices are not applied
        // again here.
        if (c.line < m_startLine) continue;
        if (c.verb != "language") break;
        engine::Device::setCurrentLanguageCode(c.args[0]);
        m_language = c.args[0];
    }
    // The backend is made current before the application sets up and launches, and the director
    // gets its renderer before the first command steps a frame.
    Backend::setCurrent(&backend);
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        m_error = m_name + ": the game did not launch";
        return false;
    }
    Director::getInstance()->setRenderer(backend.getRenderer());
    return runCommands(app, backend);
}

// Needs the game already launched. m_marks is left alone, so values remembered before a restart
// can still be compared after it by the same runner.
bool ScriptRunner::runCommands(Application& app, HeadlessBackend& backend) {
    m_transcript.clear();
    // the loading scene's background work finishes at the start of every
    // frame, so a run takes the same frames every time (and its recording
    // replays on the same frames)
    Director* director = Director::getInstance();
    // A hook that is already set is kept, and only one set here is taken away again. The result is
    // held in ok so that the removal happens after a failed script too.
    const bool settledBefore = director->hasFrameStartHook();
    if (!settledBefore) director->setFrameStartHook([] { VornLoadingScene::settleBackgroundWork(); });
    const bool ok = runCommandLines(app, backend);
    if (!settledBefore) director->setFrameStartHook(nullptr);
    return ok;
}

bool ScriptRunner::runCommandLines(Application& app, HeadlessBackend& backend) {
    // 0 means the script did not ask for a restart. Since restart also returns true, this is how
    // the caller tells it from the end of the script.
    m_restartLine = 0;
    for (size_t i = 0; i < m_commands.size(); ++i) {
        const Command& c = m_commands[i];
        // Compares script line numbers, not indexes into m_commands, because blank and comment
        // lines leave gaps.
        if (c.line < m_startLine) continue;
        if (c.verb == "restart") {
            // the caller closes the game and starts it again, on from the next line
            m_transcript.push_back(std::to_string(c.line) + ": restart");
            m_restartLine = i + 1 < m_commands.size() ? m_commands[i + 1].line : c.line + 1;
            return true;
        }
        // Compared with the device language at this moment, so a language command takes effect on
        // tagged lines straight away, even before a restart.
        if (!c.language.empty() && c.language != engine::Device::getCurrentLanguageCode()) continue;
        if (!execute(c, app, backend)) return false;
        std::string where;
        if (c.verb == "tap") {
            // where the finger went, in design points: a window run can tap there too
            char at[48];
            std::snprintf(at, sizeof at, " at %.0f,%.0f", m_lastTap.x, m_lastTap.y);
            where = at;
        }
        // Written only after success, with the scene as the command left it; a failing command
        // appears in m_error instead. Of the arguments only the first is shown.
        m_transcript.push_back(std::to_string(c.line) + ": " + c.verb + (c.args.empty() ? "" : " " + c.args[0]) + where +
                               " ok (scene " + currentSceneName() + ")");
    }
    return true;
}

// Steps one frame at a time until guidePoint gives a point, which is left in point for the caller
// to tap or ignore.
bool ScriptRunner::awaitGuidePoint(const Command& c, engine::Application& app, engine::HeadlessBackend& backend,
                                   Vec2& point) {
    const double limit = c.args.empty() ? kDefaultWaitLimit : std::atof(c.args[0].c_str());
    const int most = framesFor(limit);
    // Tests before stepping, so a tap already asked for costs no frame, and <= allows one last
    // test after the full limit. Even a limit of 0 tests once.
    for (int i = 0; i <= most; ++i) {
        if (guidePoint(point)) return true;
        backend.stepFrames(1, kFrame, &app);
    }
    // The limit is rounded up in the message, so half a second reads as 1 s rather than 0.
    return fail(c, "the guide asked for no tap within " + std::to_string(static_cast<int>(std::ceil(limit))) +
                       " s (scene " + currentSceneName() + ", step " + std::to_string(GameGuideLayer::currentGuideSid()) +
                       ")");
}

// Carries out one command and returns false through fail when it cannot. Frames advance only where
// a branch steps them; the plain expect verbs test the current frame and do not wait.
bool ScriptRunner::execute(const Command& c, Application& app, HeadlessBackend& backend) {
    auto step = [&](int n) { backend.stepFrames(n, kFrame, &app); };
    if (c.verb == "follow-guide") {
        // tap wherever the guide asks until its saved step reaches the one
        // given: steps that may or may not come (a bullet shot down) pass
        const int until = std::atoi(c.args[0].c_str());
        const double limit = c.args.size() > 1 ? std::atof(c.args[1].c_str()) : kDefaultWaitLimit;
        const int most = framesFor(limit);
        Vec2 point;
        // The saved step is read anew on each pass, so the loop ends as soon as it is reached, and
        // a guide already at or past it gets no tap.
        for (int i = 0; i <= most && GameGuideLayer::currentGuideSid() < until; ++i) {
            if (!guidePoint(point)) {
                step(1);
                continue;
            }
            m_lastTap = point;
            backend.touchBegan(0, point);
            step(3);
            backend.touchEnded(0, point);
            step(1);
            // A tap takes 3 + 1 = 4 frames and the loop itself counts one, so three more are added
            // to keep i equal to the frames spent.
            i += 3;
        }
        if (GameGuideLayer::currentGuideSid() < until)
            return fail(c, "the guide did not reach step " + c.args[0] + " within " +
                               std::to_string(static_cast<int>(std::ceil(limit))) + " s (scene " + currentSceneName() +
                               ", step " + std::to_string(GameGuideLayer::currentGuideSid()) + ")");
        return true;
    }
    if (c.verb == "wait-guide") {
        // until the guide asks for a tap (a picture of the step, say), no tap
        Vec2 point;
        return awaitGuidePoint(c, app, backend, point);
    }
    if (c.verb == "tap" || c.verb == "tap-at" || c.verb == "tap-guide") {
        Vec2 point;
        if (c.verb == "tap-guide") {
            // wait until the guide asks for a tap, then tap where it points
            if (!awaitGuidePoint(c, app, backend, point)) return false;
        } else if (c.verb == "tap") {
            // A plain tap does not wait: if the widget may still be on its way, the script needs a
            // wait-widget before it.
            Node* widget = findWidgetOnScreen(c.args[0]);
            if (!widget) return fail(c, "no widget \"" + c.args[0] + "\" on screen (scene " + currentSceneName() + ")");
            const Size size = widget->getContentSize();
            point = widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
        } else {
            point = Vec2(static_cast<float>(std::atof(c.args[0].c_str())), static_cast<float>(std::atof(c.args[1].c_str())));
        }
        // Kept for the transcript line that runCommandLines writes after a tap.
        m_lastTap = point;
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
        // One move a frame, fifteen in all. From x 0 to 150 the finger passes 10, 20 and so on up
        // to exactly 150; with the frame after the press and the one after the lift, a drag takes
        // 17 frames.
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
        // Always runs the full time, with no condition to end it early.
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
        // Passes also when the widget exists but is hidden or has its centre outside the window,
        // since findWidgetOnScreen treats those as absent.
        if (findWidgetOnScreen(c.args[0])) return fail(c, "the widget \"" + c.args[0] + "\" is still on screen");
        return true;
    }
    // One loop serves both verbs: it tests first, then steps, so something already there returns
    // without a frame passing.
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
    if (c.verb == "expect-text") {
        std::string wanted;
        // Words are rejoined with single spaces, so extra spaces in the script do not count. The
        // text then only has to contain the result, with capitals as written.
        for (size_t i = 1; i < c.args.size(); ++i) wanted += (i > 1 ? " " : "") + c.args[i];
        std::string shown;
        if (!shownText(c.args[0], shown))
            return fail(c, "no widget \"" + c.args[0] + "\" on screen (scene " + currentSceneName() + ")");
        if (shown.find(wanted) == std::string::npos) {
            // A copy for the message: line breaks become | and long text is cut at 300 bytes, so
            // the error stays on one line.
            std::string one = shown;
            for (char& ch : one)
                if (ch == '\n') ch = '|';
            if (one.size() > 300) one = one.substr(0, 300) + "...";
            return fail(c, "\"" + c.args[0] + "\" does not show \"" + wanted + "\" (it shows \"" + one + "\")");
        }
        return true;
    }
    if (c.verb == "expect" || c.verb == "remember") {
        const std::string& name = c.verb == "expect" ? c.args[0] : c.args[1];
        int64_t value = 0;
        // The result is not checked because parse accepted the name through isValueName.
        readValue(name, value);
        if (c.verb == "remember") {
            // Remembering the same mark again replaces its value.
            m_marks[c.args[0]] = value;
            return true;
        }
        int64_t wanted = 0;
        if (!resolve(c, c.args[2], wanted)) return false;
        if (!compare(value, c.args[1], wanted))
            return fail(c, "expected " + name + " " + c.args[1] + " " + showValue(name, wanted) + " (" + c.args[2] +
                               "), but it is " + showValue(name, value));
        return true;
    }
    if (c.verb == "frame") {
        const size_t x = c.args[0].find('x');
        backend.setFrameSize(std::atoi(c.args[0].substr(0, x).c_str()), std::atoi(c.args[0].substr(x + 1).c_str()));
        return true;
    }
    if (c.verb == "autoplay") {
        // Without an autoplay function the command fails rather than being skipped, so a script
        // cannot pass while its battle goes unplayed.
        if (!m_autoplay) return fail(c, "this run has no autoplay to switch");
        m_autoplayOn = c.args[0] == "on";
        m_autoplay(m_autoplayOn);
        return true;
    }
    if (c.verb == "language") {
        // read by the game when it starts: at the next restart
        engine::Device::setCurrentLanguageCode(c.args[0]);
        m_language = c.args[0];
        return true;
    }
    if (c.verb == "screenshot") {
        if (!backend.saveScreenshot(c.args[0])) return fail(c, "cannot write the screenshot " + c.args[0]);
        return true;
    }
    // Reached only by a verb that is listed in kVerbs but has no branch above; parse refuses the
    // rest.
    return fail(c, "unknown command \"" + c.verb + "\"");
}
