/*
 * Checks how PlatformSettings takes its five values from one XML element, and what it does with
 * values of the wrong form. The file() helper builds that element as text, which a test either
 * gives straight to parse() or writes into the fixture's private writable folder for load() to
 * find. A refused value comes back empty, and a LogCapture shows which messages the parse left
 * behind.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ServicesTestSupport.h"
#include "engine/base/Log.h"
#include "services/PlatformSettings.h"

namespace {

class PlatformSettingsTest : public servicestest::ServicesTest {};

const char* const kKey = "0123456789abcdef01234567";
const char* const kId = "wx0123456789abcdef";
const char* const kSecret = "0123456789abcdef0123456789ABCDEF";
const char* const kSocial = "1234567890123456";

// The values are pasted in without escaping, so they must not hold a quote, an ampersand or an
// angle bracket.
std::string file(const std::string& key, const std::string& id, const std::string& secret, const std::string& social,
                 const std::string& host) {
    return "<platformSettings shareAppKey=\"" + key + "\" messagingAppId=\"" + id + "\" messagingAppSecret=\"" +
           secret + "\" socialAppId=\"" + social + "\" pictureHost=\"" + host + "\"/>";
}

TEST_F(PlatformSettingsTest, NothingIsBuiltIn) {
    const PlatformSettings settings = PlatformSettings::load();
    for (const std::string* value : {&settings.shareAppKey, &settings.messagingAppId, &settings.messagingAppSecret,
                                     &settings.socialAppId, &settings.pictureHost})
        EXPECT_EQ(*value, "");
}

TEST_F(PlatformSettingsTest, ValuesOfTheRightFormAreTakenOthersLoggedByNameOnly) {
    const PlatformSettings good =
        PlatformSettings::parse(file(kKey, kId, kSecret, kSocial, "https://pictures.example.org"), "test");
    EXPECT_EQ(good.shareAppKey, kKey);
    EXPECT_EQ(good.messagingAppId, kId);
    EXPECT_EQ(good.messagingAppSecret, kSecret);
    EXPECT_EQ(good.socialAppId, kSocial);
    EXPECT_EQ(good.pictureHost, "https://pictures.example.org");

    engine::LogCapture capture;
    // Has the 32 characters of kSecret but ends in Z, so the length alone cannot be what refuses
    // it.
    const std::string badSecret = "0123456789abcdef0123456789abcdeZ";
    const PlatformSettings bad = PlatformSettings::parse(
        file("0123456789abcdef0123456", "short", badSecret, "12345678901234ab", "ftp://x.test"), "test");
    EXPECT_EQ(bad.shareAppKey, "");
    EXPECT_EQ(bad.messagingAppId, "");
    EXPECT_EQ(bad.messagingAppSecret, "");
    EXPECT_EQ(bad.socialAppId, "");
    EXPECT_EQ(bad.pictureHost, "");
    for (const char* name : {"shareAppKey", "messagingAppId", "messagingAppSecret", "socialAppId", "pictureHost"})
        EXPECT_TRUE(capture.contains(std::string(name) + " in test is not")) << name;
    EXPECT_FALSE(capture.contains(badSecret)) << "a secret was logged";

    // Drops the messages of the previous parse before the text that is cut off inside an attribute
    // is tried.
    capture.clear();
    const PlatformSettings broken = PlatformSettings::parse("<platformSettings shareAppKey=", "test");
    EXPECT_EQ(broken.shareAppKey, "");
    EXPECT_TRUE(capture.contains("test does not parse; no settings"));
}

TEST_F(PlatformSettingsTest, TheWritableFolderHoldsThePlayersOwnFile) {
    // The stream is a temporary, closed and flushed at the end of this statement, so load() on the
    // next line reads a complete file.
    std::ofstream(writableDir() + PlatformSettings::fileName()) << file(kKey, "", "", "", "");
    EXPECT_EQ(PlatformSettings::load().shareAppKey, kKey);
}

}  // namespace
