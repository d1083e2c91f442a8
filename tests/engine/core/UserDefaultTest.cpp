/*
 * Tests a key-value store kept in an XML file, and the choice of the platform language code. The
 * store is a single instance that reads its file when it is created, so the tests destroy and
 * fetch it again to see what really reached the disk. A set writes the file at once, and a read
 * falls back to its default when the key is missing or the text does not parse. The language tests
 * change environment variables of the whole process, so their fixture saves and restores them.
 */
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "support/TestSupport.h"

using engine::UserDefault;

namespace {

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened gives
// an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class UserDefaultTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An instance loaded earlier would keep its old path; dropping it makes the next
        // getInstance() load from this test's directory.
        UserDefault::destroyInstance();
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        EngineTest::TearDown();
    }
    std::string filePath() const { return writableDir() + "UserDefault.xml"; }
    // what a restarted process would see
    UserDefault* reload() {
        // Pointers fetched earlier are dead after this; go on with the returned one.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("m_lastPlayTime"), 0);
    EXPECT_EQ(ud->getIntegerForKey("m_remainCount", 5), 5);
    EXPECT_TRUE(ud->getBoolForKey("b", true));
    EXPECT_FLOAT_EQ(ud->getFloatForKey("f", 1.5f), 1.5f);
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("d", 2.25), 2.25);
    EXPECT_EQ(ud->getStringForKey("s", "none"), "none");
    EXPECT_FALSE(ud->hasKey("s"));
    // reading alone creates no file
    EXPECT_FALSE(std::filesystem::exists(filePath()));
}

TEST_F(UserDefaultTest, ValuesSurviveARestartExactly) {
    // Markup characters, both quotes, a line break, a tab, non-ASCII bytes and a space at the end.
    // Values are stored in XML attributes, where a raw line break or tab reads back as a space, so
    // they have to be escaped. The space after \xAB also ends the hex escape.
    const std::string tricky = "<a & \"b\" 'c'>\n\ttab \xE7\x8C\xAB end ";
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("m_lastPlayTime", 1700000000);
    ud->setIntegerForKey("m_remainCount", 4);
    ud->setIntegerForKey("min", INT_MIN);
    ud->setBoolForKey("yes", true);
    ud->setBoolForKey("no", false);
    ud->setFloatForKey("tenth", 0.1f);
    ud->setFloatForKey("big", FLT_MAX);
    ud->setDoubleForKey("third", 1.0 / 3.0);
    ud->setDoubleForKey("tiny", -5e-324);
    ud->setStringForKey("text", tricky);
    ud->setStringForKey("empty", "");
    ud->setStringForKey("key with spaces & <marks>", "v");

    ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("m_lastPlayTime"), 1700000000);
    EXPECT_EQ(ud->getIntegerForKey("m_remainCount", 5), 4);
    EXPECT_EQ(ud->getIntegerForKey("min"), INT_MIN);
    // The defaults here are the opposite of the stored values, so a lost entry cannot pass
    // unnoticed.
    EXPECT_TRUE(ud->getBoolForKey("yes", false));
    EXPECT_FALSE(ud->getBoolForKey("no", true));
    // EXPECT_EQ, not EXPECT_FLOAT_EQ: the stored text must have enough digits to give back the
    // identical number, which for a double can take 17.
    EXPECT_EQ(ud->getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(ud->getFloatForKey("big"), FLT_MAX);
    EXPECT_EQ(ud->getDoubleForKey("third"), 1.0 / 3.0);
    EXPECT_EQ(ud->getDoubleForKey("tiny"), -5e-324);
    EXPECT_EQ(ud->getStringForKey("text"), tricky);
    EXPECT_TRUE(ud->hasKey("empty"));
    EXPECT_EQ(ud->getStringForKey("empty", "default"), "");
    EXPECT_EQ(ud->getStringForKey("key with spaces & <marks>"), "v");
}

TEST_F(UserDefaultTest, EverySetIsOnDiskBeforeFlush) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("m_remainCount", 3);
    std::string text = readFile(filePath());
    EXPECT_NE(text.find("<userDefaultRoot>"), std::string::npos) << text;
    EXPECT_NE(text.find("key=\"m_remainCount\" value=\"3\""), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(filePath() + ".tmp"));

    ud->deleteValueForKey("m_remainCount");
    // Checked before flush(), because a deletion has to write the file at once just as a set does.
    EXPECT_EQ(readFile(filePath()).find("m_remainCount"), std::string::npos);
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(reload()->getIntegerForKey("m_remainCount", 5), 5);
}

TEST_F(UserDefaultTest, ValueOfAnotherTypeGivesTheDefaultAndALogLine) {
    auto* ud = UserDefault::getInstance();
    ud->setStringForKey("word", "abc");
    ud->setStringForKey("partly", "12abc");
    ud->setIntegerForKey("number", 7);
    engine::LogCapture capture;
    EXPECT_EQ(ud->getIntegerForKey("word", -1), -1);
    // A number must take up the whole text: "12abc" gives the default -1, not 12.
    EXPECT_EQ(ud->getIntegerForKey("partly", -1), -1);
    EXPECT_TRUE(ud->getBoolForKey("word", true));
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("word", 9.5), 9.5);
    EXPECT_TRUE(capture.contains("UserDefault: value of word is not an integer")) << capture.text();
    EXPECT_TRUE(capture.contains("UserDefault: value of word is not a bool"));
    // text is text whatever wrote it
    EXPECT_EQ(ud->getStringForKey("number"), "7");
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("number"), 7.0);
}

TEST_F(UserDefaultTest, MalformedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::pair<const char*, const char*> cases[] = {
        {"not xml", "<userDefaultRoot><entry key=\"a\" value=\"1\"></userDefaultRoot"},
        {"wrong root", "<?xml version=\"1.0\"?><settings><entry key=\"a\" value=\"1\"/></settings>"},
        {"empty file", ""},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // The old instance must go first, or getInstance() would return it and never read the bad
        // file. The .bad file of the round before is removed so that it cannot satisfy the checks
        // below.
        UserDefault::destroyInstance();
        std::filesystem::remove(filePath() + ".bad");
        writeFile(filePath(), content);

        engine::LogCapture capture;
        auto* ud = UserDefault::getInstance();
        EXPECT_TRUE(capture.contains("is malformed")) << capture.text();
        EXPECT_TRUE(capture.contains("kept as UserDefault.xml.bad"));
        EXPECT_FALSE(ud->hasKey("a"));
        EXPECT_EQ(readFile(filePath() + ".bad"), content);
        // The bad file is moved, not copied: the name stays free until the next set writes a new
        // file.
        EXPECT_FALSE(std::filesystem::exists(filePath()));

        ud->setIntegerForKey("a", 2);
        EXPECT_EQ(reload()->getIntegerForKey("a"), 2);
    }
}

TEST_F(UserDefaultTest, EntriesWithoutKeyOrValueAreSkipped) {
    // One good entry, one without a key, one without a value, and an element of another name. The
    // faulty ones do not make the whole file malformed: the good entry still loads.
    writeFile(filePath(),
              "<userDefaultRoot><entry key=\"good\" value=\"1\"/><entry value=\"2\"/>"
              "<entry key=\"half\"/><other key=\"x\" value=\"3\"/></userDefaultRoot>");
    engine::LogCapture capture;
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("good"), 1);
    EXPECT_FALSE(ud->hasKey("half"));
    EXPECT_FALSE(ud->hasKey("x"));
    EXPECT_TRUE(capture.contains("lacks a key or value"));
}

TEST_F(UserDefaultTest, FollowsTheWritablePathAfterDestroy) {
    // The path is settled when the store is loaded. The 2 set below therefore still goes to the
    // first directory, and the last reload there finds 2, not the 3 written to the other one.
    UserDefault::getInstance()->setIntegerForKey("where", 1);
    std::string other = testsupport::makeTempDir("vornpaw-ud");
    engine::FileUtils::getInstance()->setWritablePath(other);

    // the loaded store keeps writing where it was loaded from
    UserDefault::getInstance()->setIntegerForKey("where", 2);
    EXPECT_FALSE(std::filesystem::exists(other + "UserDefault.xml"));

    auto* ud = reload();
    EXPECT_EQ(ud->getFilePath(), other + "UserDefault.xml");
    EXPECT_FALSE(ud->hasKey("where"));
    ud->setIntegerForKey("where", 3);
    EXPECT_TRUE(std::filesystem::exists(other + "UserDefault.xml"));

    // Must come before reload(), which picks up the path in force at that moment.
    engine::FileUtils::getInstance()->setWritablePath(writableDir());
    EXPECT_EQ(reload()->getIntegerForKey("where"), 2);
    testsupport::removeTree(other);
}

TEST_F(UserDefaultTest, FailedWriteKeepsValuesInMemoryAndFlushRetries) {
    auto* ud = UserDefault::getInstance();
    // a directory where the file should be: the rename over it fails
    std::filesystem::create_directory(filePath());
    engine::LogCapture capture;
    // The write fails but the new value stays readable. flush() reports failure while the
    // directory is in the way, and writes the value once it is removed.
    ud->setIntegerForKey("kept", 8);
    EXPECT_TRUE(capture.contains("UserDefault: could not write")) << capture.text();
    EXPECT_EQ(ud->getIntegerForKey("kept"), 8);
    EXPECT_FALSE(ud->flush());

    std::filesystem::remove(filePath());
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(reload()->getIntegerForKey("kept"), 8);
}

// --- the platform language ------------------------------------------------

class DeviceLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each value is copied before the variable is unset, as the pointer from getenv() may not
        // stay valid. nullopt marks a variable that was not set, which TearDown() keeps apart from
        // one set to an empty text.
        for (const char* name : kVariables) {
            const char* v = std::getenv(name);
            m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        // A code set by hand would win over the variables, so it is cleared.
        engine::Device::setCurrentLanguageCode("");
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
        engine::Device::setCurrentLanguageCode("");
    }
    // Highest precedence first. The locale test fills its values by index in this same order.
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST_F(DeviceLanguageTest, CodeComesFromTheLocaleVariablesInOrder) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* code;
    };
    // The first variable that is set and not empty decides alone: "C" in LC_ALL gives "en"
    // although LANG is zh_CN. The code is the part before the underscore, in lower case, and may
    // have three letters, as in "ast". "C", "POSIX" and the single letter "x" give "en".
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, "de_DE", "zh_CN.UTF-8", "de"},
        {"fr_FR.UTF-8", "de_DE", "zh_CN.UTF-8", "fr"},
        {"", "", "ja_JP", "ja"},  // empty variables do not count
        {"C", nullptr, "zh_CN", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "EN_us", "en"},
        {nullptr, nullptr, "ast_ES@euro", "ast"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "x", "en"},
    };
    for (const auto& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            // A null in the table means unset, while "" is really set as empty. All three
            // variables are written in each round, so nothing stays from the case before.
            if (values[i]) {
                ::setenv(kVariables[i], values[i], 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
        EXPECT_EQ(engine::Device::getCurrentLanguageCode(), c.code)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / "
            << (c.lang ? c.lang : "-");
    }
}

TEST_F(DeviceLanguageTest, SetCodeWinsUntilCleared) {
    ::setenv("LANG", "en_US.UTF-8", 1);
    // LANG says "en", so getting "zh" shows that the set code wins, and that it comes back in
    // lower case. An empty code hands the choice back to LANG.
    engine::Device::setCurrentLanguageCode("ZH");
    EXPECT_EQ(engine::Device::getCurrentLanguageCode(), "zh");
    engine::Device::setCurrentLanguageCode("");
    EXPECT_EQ(engine::Device::getCurrentLanguageCode(), "en");
}

}  // namespace
