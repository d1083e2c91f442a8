// A run that cannot work says why and stops at once with status 2: a missing
// asset tree, a data folder that is a file, a level that does not exist, a
// window with no display.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "StartupChecks.h"
#include "engine/platform/FileUtils.h"
#include "support/TestSupport.h"

namespace {

// Checks the start-up refusals at two levels. The first tests call the startup functions directly:
// an empty string means go ahead, anything else is the reason to stop, and the tests look for a
// telling fragment of it. The last test, built only when the binary's path is defined, runs the
// whole program through the shell and compares its exit status and output. Each test gets its own
// temporary folder in m_dir, and names are appended to it with no separator in between.
class StartupChecksTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testsupport::makeTempDir("vornpaw-startup"); }
    // The mode is restored before the removal, because entries cannot be deleted from a folder
    // without write permission. In tests that never made "locked" the chmod just fails and its
    // result is ignored.
    void TearDown() override {
        ::chmod((m_dir + "locked").c_str(), 0700);
        testsupport::removeTree(m_dir);
        // The asset root belongs to a shared instance, so it is put back for later tests in the
        // same process.
        engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    }
    void makeFile(const std::string& name) { std::ofstream(m_dir + name) << "x"; }
    // Makes one level only, so a parent has to be created before its child, as "half" is before
    // "half/xml".
    void makeFolder(const std::string& name) { ::mkdir((m_dir + name).c_str(), 0700); }
    std::string m_dir;
};

TEST_F(StartupChecksTest, AssetTree) {
    makeFolder("empty");
    makeFolder("half");
    makeFolder("half/xml");
    makeFile("file");
    struct Case {
        std::string root;
        const char* message;  // "" when the tree is fine
    };
    const Case cases[] = {
        {VORNPAW_TEST_ASSETS, ""},
        {std::string(VORNPAW_TEST_ASSETS) + "/", ""},
        {m_dir + "missing", "no asset tree at"},
        {m_dir + "empty", "it needs the folders xml/ and res/"},
        {m_dir + "half", "it needs the folders xml/ and res/"},
        {m_dir + "file", "there is no such folder"},
        {"", "no asset tree at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        const std::string message = startup::checkAssetTree(c.root);
        // The empty message needs its own comparison: find("") succeeds on every string, so the
        // branch below would accept any complaint about a good tree.
        if (!*c.message) {
            EXPECT_EQ("", message);
        } else {
            EXPECT_NE(std::string::npos, message.find(c.message)) << message;
        }
    }
}

TEST_F(StartupChecksTest, DataFolder) {
    makeFile("file");
    // Mode 0500 lets the owner list and enter the folder but not create anything in it.
    makeFolder("locked");
    ::chmod((m_dir + "locked").c_str(), 0500);
    EXPECT_EQ("", startup::checkDataDir(m_dir));
    EXPECT_NE(std::string::npos, startup::checkDataDir(m_dir + "file").find("is not a folder"));
    // Path lookup fails with ENOTDIR when a slash follows a plain file, yet the user should get
    // the same message as without the slash.
    EXPECT_NE(std::string::npos, startup::checkDataDir(m_dir + "file/").find("is not a folder"));
    EXPECT_NE(std::string::npos, startup::checkDataDir(m_dir + "missing").find("cannot create"));
    // Root ignores the permission bits, so the locked folder would be writable and this case would
    // prove nothing.
    if (::geteuid() != 0) {
        EXPECT_NE(std::string::npos, startup::checkDataDir(m_dir + "locked").find("cannot write"));
    }
}

TEST_F(StartupChecksTest, StartLevelMustExist) {
    engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    EXPECT_EQ("", startup::checkStartLevel(0, 0));  // no level asked for
    EXPECT_EQ("", startup::checkStartLevel(1, 1));
    EXPECT_EQ("", startup::checkStartLevel(6, 10));
    EXPECT_EQ("no level 9-9", startup::checkStartLevel(9, 9));
    EXPECT_EQ("no level 1-11", startup::checkStartLevel(1, 11));
}

TEST_F(StartupChecksTest, WindowNeedsADisplay) {
    EXPECT_EQ("", startup::checkDisplay(":0", nullptr, nullptr));
    EXPECT_EQ("", startup::checkDisplay(nullptr, "wayland-0", nullptr));
    EXPECT_EQ("", startup::checkDisplay(nullptr, nullptr, "offscreen"));  // asked for explicitly
    // A variable that is set but empty counts as no display, just like a null one.
    const std::string none = startup::checkDisplay(nullptr, "", nullptr);
    EXPECT_NE(std::string::npos, none.find("no display")) << none;
    EXPECT_NE(std::string::npos, none.find("--headless")) << none;
}

#ifdef VORNPAW_BINARY
// The program itself: what it prints and how it ends.
TEST_F(StartupChecksTest, TheProgramRefusesAtOnce) {
    makeFile("file");
    makeFolder("empty");
    // The leading space lets this be appended to other arguments; the cases that start with it cut
    // the space off with substr(1).
    const std::string data = " --data-dir " + m_dir + "saves";
    struct Case {
        std::string env, args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"", "--headless --level 9-9" + data, 2, "vornpaw: no level 9-9"},
        {"", "--headless --assets " + m_dir + "missing" + data, 2, "no asset tree at"},
        {"", "--headless --assets " + m_dir + "empty" + data, 2, "no asset tree at"},
        {"", "--headless --data-dir " + m_dir + "file", 2, "is not a folder"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", data.substr(1), 2, "no display"},
        // a display that is set but has no server behind it (the system
        // libraries SDL loads keep allocations the leak checker cannot name)
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4093 ASAN_OPTIONS=detect_leaks=0 ", data.substr(1), 2,
         "run with --headless"},
        {"", "--headless --frames 2 --level 1-1" + data, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = m_dir + "out.txt";
        // The order of the redirections matters: 2>&1 comes after the file, so the error stream
        // lands in it too. Each round truncates the output of the one before.
        const std::string command = c.env + VORNPAW_BINARY + " " + c.args + " >" + out + " 2>&1";
        // std::system returns a wait status, not the exit code, so it has to be unpacked with the
        // macros. A crash shows up as a signal or as the shell's 128 plus signal number, and
        // neither passes for 2 or 0.
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(c.status, WEXITSTATUS(raw));
        std::ifstream in(out);
        const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (*c.message) {
            EXPECT_NE(std::string::npos, printed.find(c.message)) << printed;
        }
    }
}
#endif

}  // namespace
