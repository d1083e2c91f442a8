// The ranking page against a real picture host: a local HTTP server serves
// the friends' profile pictures, the panel shows them in their rows.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "screens/rank/RankTestSupport.h"
#include "TestHttpServer.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"

using namespace engine;

namespace screenstest {
namespace {

class RankPicturesHttpTest : public RankTest {
protected:
    void SetUp() override {
        RankTest::SetUp();
        ASSERT_TRUE(m_server.isListening());
        FileUtils* files = FileUtils::getInstance();
        ASSERT_TRUE(files->writeStringToFile(
            "<platformSettings pictureHost=\"" + m_server.url("") + "\"/>",
            files->getWritablePath() + "platform_settings.xml"));
    }
    void TearDown() override {
        // before the director goes: the client hands answers to it
        HttpClient::destroyInstance();
        RankTest::TearDown();
    }

    // A w x h picture of one colour as the bytes of a ".png" or ".jpg" file.
    std::string pictureBytes(const char* extension, uint8_t red) {
        const int w = 32, h = 32;
        std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
        Image image;
        image.initWithRawData(w, h, rgba);
        const std::string path = FileUtils::getInstance()->getWritablePath() + "made" + extension;
        EXPECT_TRUE(image.saveToFile(path, false));
        return FileUtils::getInstance()->getStringFromFile(path);
    }
    void serve(const std::string& userId, const std::string& body, const char* status = "200 OK") {
        testsupport::TestHttpServer::Reply reply;
        reply.status = status;
        reply.body = body;
        m_server.setRoute("/v2.5/" + userId + "/picture", reply);
    }
    // Frames until `done` holds, for at most 10 s of waiting.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Until the server has read `count` requests, then a few frames more so
    // the answers are handled.
    void settle(size_t count) {
        ASSERT_TRUE(pumpUntil([&] { return m_server.requests().size() >= count; }));
        for (int i = 0; i < 40; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    testsupport::TestHttpServer m_server;
};

TEST_F(RankPicturesHttpTest, ServedPicturesFillTheirRowsAndAFailedOneKeepsTheDefault) {
    serve("id1", pictureBytes(".png", 200));
    serve("id2", pictureBytes(".jpg", 40));
    serve("id3", "gone", "404 Not Found");
    serve("me", pictureBytes(".png", 120));
    enterHub();
    ASSERT_NE(openPanel(), nullptr);
    tapNamed("Image_tab_rank");
    FragmentRank* page = rankPage();
    ASSERT_NE(page, nullptr);
    Value self;
    self.name = "Me";
    self.userId = "me";
    answer(true, {self});
    answer(false, friends(3));
    ASSERT_TRUE(pumpUntil([&] { return roundPicture(rowOf(page, 0), "0") && roundPicture(rowOf(page, 1), "1") &&
                                       roundPicture(page->getSelfRow(), "-1"); }));
    settle(4);

    // what the server was asked: the picture path of each user, 128 a side
    std::vector<std::string> targets;
    for (const auto& r : m_server.requests()) targets.push_back(r.target);
    for (const char* id : {"me", "id1", "id2", "id3"}) {
        const std::string wanted = std::string("/v2.5/") + id + "/picture?height=128&width=128";
        EXPECT_NE(std::find(targets.begin(), targets.end(), wanted), targets.end()) << wanted;
    }
    struct Case {
        int row;
        bool picture;
        const char* cacheFile;
    };
    const Case cases[] = {{0, true, "download/0.png"}, {1, true, "download/1.jpg"}, {2, false, nullptr}};
    FileUtils* files = FileUtils::getInstance();
    for (const Case& c : cases) {
        Node* row = rowOf(page, c.row);
        ASSERT_NE(row, nullptr) << c.row;
        const std::string tag = std::to_string(c.row);
        EXPECT_EQ(roundPicture(row, tag) != nullptr, c.picture) << c.row;
        EXPECT_EQ(row->getChildByName("rank_user_icon_custom") == nullptr, c.picture) << c.row;
        if (c.cacheFile) {
            EXPECT_TRUE(files->isFileExist(files->getWritablePath() + c.cacheFile)) << c.cacheFile;
        }
    }
    EXPECT_FALSE(files->isFileExist(files->getWritablePath() + "download/2.png"));
    EXPECT_FALSE(files->isFileExist(files->getWritablePath() + "download/2.jpg"));
    EXPECT_EQ(FragmentRank::picturePath("1"), files->getWritablePath() + "download/1.jpg");
    EXPECT_EQ(FragmentRank::picturePath("0"), files->getWritablePath() + "download/0.png");

    // closed and opened again: the cached pictures show at once, before any answer
    tapNamed("Button_rank_close");
    frames(1);
    ASSERT_NE(openPanel(), nullptr);
    page = rankPage();
    EXPECT_NE(roundPicture(page->getSelfRow(), "-1"), nullptr);
    tapNamed("Image_tab_rank");
    answer(false, friends(3));
    EXPECT_NE(roundPicture(rowOf(page, 0), "0"), nullptr) << "from download/0.png";
    screenshot("rankings_test.png");
}

TEST_F(RankPicturesHttpTest, AnAnswerForAClosedPanelIsDropped) {
    serve("id1", pictureBytes(".png", 200));
    enterHub();
    ASSERT_NE(openPanel(), nullptr);
    tapNamed("Image_tab_rank");
    answer(false, friends(1));
    // the panel goes before the picture is handled
    tapNamed("Button_rank_close");
    settle(1);
    EXPECT_EQ(find<GameRankLayer>("GameRankLayer"), nullptr);
    // the picture still reached the cache when it came at all
    frames(5);
}

}  // namespace
}  // namespace screenstest
