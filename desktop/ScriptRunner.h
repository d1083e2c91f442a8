// Plays the game without a person: a script of taps, waits and expectations
// run on the headless backend's virtual clock. The format is in
// docs/headless-scripts.md. A failed expectation, a named widget that is not
// on screen, or a line that cannot be understood stops the run with a
// message naming the script line.
#pragma once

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
    };

    // Parses the script; false (with error()) on the first bad line.
    bool parse(const std::string& text, const std::string& name = "script");
    bool load(const std::string& path);

    // Launches the application on the backend and runs every command; false
    // on the first failure (error() says which line and why).
    bool run(engine::Application& app, engine::HeadlessBackend& backend);
    // Runs the commands on an application that is already running.
    bool runCommands(engine::Application& app, engine::HeadlessBackend& backend);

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
    bool execute(const Command& c, engine::Application& app, engine::HeadlessBackend& backend);
    // Where the tutorial asks for a tap now: a finished dialog line's claw or
    // the spot its claw points at; false when it asks for none.
    bool guidePoint(engine::Vec2& out) const;

    std::string m_name = "script";
    std::vector<Command> m_commands;
    std::vector<std::string> m_transcript;
    std::string m_error;
};
