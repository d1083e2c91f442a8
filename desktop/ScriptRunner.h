// Plays the game without a person: a script of taps, waits and expectations
// run on the headless backend's virtual clock. The format is in
// docs/headless-scripts.md. A failed expectation, a named widget that is not
// on screen, or a line that cannot be understood stops the run with a
// message naming the script line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Application;
class HeadlessBackend;
class Node;
}  // namespace engine

class ScriptRunner {
public:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;
        // "[zh] ...": the line runs only when the game's language is this one
        std::string language;
    };

    // Parses the script; false (with error()) on the first bad line.
    bool parse(const std::string& text, const std::string& name = "script");
    bool load(const std::string& path);

    // Launches the application on the backend and runs every command; false
    // on the first failure (error() says which line and why).
    bool run(engine::Application& app, engine::HeadlessBackend& backend);
    // Runs the commands on an application that is already running.
    bool runCommands(engine::Application& app, engine::HeadlessBackend& backend);

    // Starts at the first command on or after `line` (a restarted run goes
    // on after its `restart`).
    void setStartLine(int line) { m_startLine = line; }
    // A value kept by `remember` (a restarted run gets its marks back).
    void setMark(const std::string& name, int64_t value) { m_marks[name] = value; }
    const std::map<std::string, int64_t>& marks() const { return m_marks; }
    // After a run that stopped at `restart`: the line to go on from (0 when
    // the script ran to its end), and the language the game starts in.
    int restartLine() const { return m_restartLine; }
    const std::string& language() const { return m_language; }

    // What `autoplay on` / `autoplay off` switch (the runner's autoplay);
    // without it those lines fail.
    void setAutoplaySwitch(std::function<void(bool)> turn, bool on) {
        m_autoplay = std::move(turn);
        m_autoplayOn = on;
    }
    bool isAutoplayOn() const { return m_autoplayOn; }

    // A progress value of the game as `expect` and `remember` read it
    // ("gold", "fish", "mint", "mint-due", "exp", "role-level", "frontier",
    // "stars:1-2"); false for a name that is none of them.
    static bool readValue(const std::string& name, int64_t& out);
    static bool isValueName(const std::string& name);
    // The text shown by the named widget or label ("*": every text on
    // screen, one per line); false when there is none.
    static bool shownText(const std::string& name, std::string& out);

    const std::string& error() const { return m_error; }
    const std::vector<Command>& commands() const { return m_commands; }
    // Lines of what was done, for --verbose and tests.
    const std::vector<std::string>& transcript() const { return m_transcript; }

    // The scene on screen: "Login", "Main", "DuplicateChoice", "Gaming",
    // "Loading", "Transition" or "" when there is none.
    static std::string currentSceneName();
    // The named node, when it is in the running scene, shown (it and every
    // parent visible) and its centre is inside the window; else null.
    static engine::Node* findWidgetOnScreen(const std::string& name);

    static constexpr double kFrame = 1.0 / 60.0;

private:
    bool fail(const Command& c, const std::string& why);
    // the lines from the start line on, stopping at a restart or a failure
    bool runCommandLines(engine::Application& app, engine::HeadlessBackend& backend);
    bool execute(const Command& c, engine::Application& app, engine::HeadlessBackend& backend);
    // Where the tutorial asks for a tap now: a finished dialog line's claw or
    // the spot its claw points at; false when it asks for none.
    bool guidePoint(engine::Vec2& out) const;
    // Steps the game until the guide asks for a tap (within the command's
    // first argument in seconds, or the default wait); fails the command if
    // it never does.
    bool awaitGuidePoint(const Command& c, engine::Application& app, engine::HeadlessBackend& backend,
                         engine::Vec2& point);

    bool resolve(const Command& c, const std::string& word, int64_t& out);

    std::string m_name = "script";
    int m_startLine = 0;
    int m_restartLine = 0;
    std::string m_language;
    std::map<std::string, int64_t> m_marks;
    engine::Vec2 m_lastTap;
    std::function<void(bool)> m_autoplay;
    bool m_autoplayOn = false;
    std::vector<Command> m_commands;
    std::vector<std::string> m_transcript;
    std::string m_error;
};
