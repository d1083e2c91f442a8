// The HTTP job tests' fixture: the services fixture plus a local HTTP server
// on a free port, pictures made on the spot, and a way to run frames until
// the answers are in.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "ServicesTestSupport.h"
#include "TestHttpServer.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"

namespace servicestest {

class HttpTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        ASSERT_TRUE(m_server.isListening());
    }
    void TearDown() override {
        // before the director goes: the client hands answers to it
        engine::HttpClient::destroyInstance();
        ServicesTest::TearDown();
    }

    // Frames until `done` holds, for at most 10 s of waiting.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Frames until the server has read `count` requests and a little after,
    // so an answer that should change nothing has had its chance.
    void settle(size_t count) {
        // follow-up requests start on the game thread: keep the frames coming
        ASSERT_TRUE(pumpUntil([&] { return m_server.requests().size() >= count; }));
        for (int i = 0; i < 40; ++i) {
            stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The bytes of a w x h picture filled with one colour, as a file of the
    // given extension (".png" or ".jpg") would hold them.
    std::string pictureBytes(const char* extension, int w = 6, int h = 4) {
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 200;
            rgba[i + 1] = 40;
            rgba[i + 2] = 90;
            rgba[i + 3] = 255;
        }
        engine::Image image;
        image.initWithRawData(w, h, rgba);
        const std::string path = writableDir() + "made" + extension;
        EXPECT_TRUE(image.saveToFile(path, false));
        return readFile(path);
    }
    static std::string readFile(const std::string& path);
    static bool exists(const std::string& path);

    testsupport::TestHttpServer m_server;
};

}  // namespace servicestest
