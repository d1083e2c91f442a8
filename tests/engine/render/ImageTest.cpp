// PNG decoding and encoding, including files that must fail cleanly.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testsupport::makeTempDir("vornpaw-image"); }
    void TearDown() override { testsupport::removeTree(m_dir); }
    std::string m_dir;
};

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the size check in the caller
    // catches.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(ImageTest, RoundTripKeepsEveryPixel) {
    const int w = 5, h = 3;
    std::vector<uint8_t> px;
    // The largest i is 14, giving 238, 241, 42 and 224, so nothing wraps past 255. Pixel 0 is
    // green with alpha 0, which shows that colour under full transparency survives the round trip.
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {uint8_t(i * 17), uint8_t(255 - i), uint8_t(i * 3), uint8_t(i * 16)});
    const std::string path = m_dir + "round.png";
    ASSERT_TRUE(Image::savePng(path, w, h, px.data()));
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.getWidth(), w);
    EXPECT_EQ(back.getHeight(), h);
    EXPECT_EQ(back.getData(), px);
}

TEST_F(ImageTest, EveryColourTypeBecomesRgba) {
    // An empty expected list means that only the buffer size is checked.
    struct Case {
        const char* file;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"gray.png", {0, 0, 0, 255, 255, 255, 255, 255}},
        {"palette.png", {255, 0, 0, 255, 0, 0, 255, 0}},
        {"gray16alpha.png", {128, 128, 128, 255}},
        {"sheet.png", {}},
    };
    for (const Case& c : cases) {
        Image img;
        ASSERT_TRUE(img.initWithFile(std::string(VORNPAW_TEST_DATA) + "/render/" + c.file)) << c.file;
        if (!c.expected.empty()) {
            EXPECT_EQ(img.getData(), c.expected) << c.file;
        }
        EXPECT_EQ(img.getData().size(), size_t(img.getWidth() * img.getHeight() * 4)) << c.file;
    }
}

TEST_F(ImageTest, BrokenFilesLogAndFail) {
    const std::vector<uint8_t> good = readAll(std::string(VORNPAW_TEST_DATA) + "/render/sheet.png");
    // Keeps the cuts at 8 and 20 bytes inside the file, and the unsigned size - 12 below from
    // wrapping.
    ASSERT_GT(good.size(), 60u);
    std::vector<uint8_t> corrupt = good;
    // The signature and IHDR chunk fill the first 33 bytes and the closing IEND chunk takes 12, so
    // both stay intact and the decoder has to notice the damage between them.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;  // inside the image data
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"truncated data", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"corrupt data", corrupt},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps an earlier message from satisfying a later check;
        // the case name is passed to the decoder and must turn up in its log.
        LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithPngData(c.bytes.data(), c.bytes.size(), c.what)) << c.what;
        EXPECT_FALSE(img.isValid()) << c.what;
        EXPECT_TRUE(logs.contains(c.what)) << c.what << ": " << logs.text();
    }
    LogCapture logs;
    Image missing;
    EXPECT_FALSE(missing.initWithFile(m_dir + "nothing.png"));
    EXPECT_TRUE(logs.contains("nothing.png"));
    // The pixel pointer is valid for a 1 x 1 picture, so the missing directory is what makes the
    // save fail.
    EXPECT_FALSE(Image::savePng(m_dir + "no/such/dir/x.png", 1, 1, good.data()));
}
