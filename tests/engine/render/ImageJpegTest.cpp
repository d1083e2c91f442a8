/*
 * Checks that pictures saved as JPEG or PNG decode to the same size, the right format and close
 * enough colours, and that unusable data is refused with a log message. Both tests write a
 * synthetic gradient into a temporary directory, read the raw bytes back and decode them from
 * memory, which lets them inspect or cut the bytes in between.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "support/TestSupport.h"

using engine::Image;

namespace {

class ImageJpegTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testsupport::makeTempDir(); }
    void TearDown() override { testsupport::removeTree(m_dir); }

    // A w x h picture: red rising left to right, half-transparent.
    static Image gradient(int w, int h) {
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                // Runs from 0 in the first column to 255 in the last: with w = 32, column 15 gives
                // 15 * 255 / 31 = 123. A width of 1 divides by 1 instead of 0.
                p[0] = uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
                p[1] = 80;
                p[2] = 160;
                p[3] = 128;
            }
        Image image;
        image.initWithRawData(w, h, rgba);
        return image;
    }
    std::string bytesOf(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    bool decode(Image& image, const std::string& bytes) {
        return image.initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "test");
    }
    std::string m_dir;
};

TEST_F(ImageJpegTest, SavedPicturesDecodeAgainInTheirFormat) {
    // JPEG is lossy and has no alpha, hence the tolerance and the alpha of 255 in both its rows;
    // PNG must match exactly and keeps the 128 unless rgb is set. A pngColourType of 0 skips that
    // check.
    const struct {
        const char* file;
        bool rgb;
        Image::Format format;
        int tolerance;
        int alpha;
        char pngColourType;
    } cases[] = {
        {"a.jpg", true, Image::Format::JPEG, 12, 255, 0},
        {"b.JPEG", false, Image::Format::JPEG, 12, 255, 0},
        {"c.png", true, Image::Format::PNG, 0, 255, 2},
        {"d.png", false, Image::Format::PNG, 0, 128, 6},
    };
    const Image source = gradient(32, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = m_dir + c.file;
        ASSERT_TRUE(source.saveToFile(path, c.rgb));
        const std::string bytes = bytesOf(path);
        Image back;
        ASSERT_TRUE(decode(back, bytes));
        EXPECT_EQ(back.getFormat(), c.format);
        ASSERT_EQ(back.getWidth(), 32);
        ASSERT_EQ(back.getHeight(), 8);
        for (int x : {0, 15, 31}) {
            const uint8_t* got = &back.getData()[size_t(4 * 32 + x) * 4];
            const uint8_t* want = &source.getData()[size_t(4 * 32 + x) * 4];
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], c.tolerance) << "x " << x << " channel " << k;
            EXPECT_EQ(got[3], c.alpha);
        }
        if (c.pngColourType) {
            // In a PNG the colour type follows 8 signature bytes, 8 of chunk length and type, 8 of
            // width and height and 1 of bit depth, so it sits at offset 25.
            EXPECT_EQ(bytes.at(25), c.pngColourType);
        }
    }
}

TEST_F(ImageJpegTest, BadPicturesAreLoggedAndLeaveTheImageEmpty) {
    ASSERT_TRUE(gradient(40, 40).saveToFile(m_dir + "whole.jpg", true));
    const std::string whole = bytesOf(m_dir + "whole.jpg");
    // Saving must succeed even above kMaxSide, since the size limit is tested on the decoding
    // side.
    ASSERT_TRUE(gradient(Image::kMaxSide + 1, 1).saveToFile(m_dir + "wide.jpg", true));
    const struct {
        const char* name;
        std::string bytes;
        const char* log;
    } cases[] = {
        {"empty", "", "neither PNG nor JPEG"},
        {"text", "<html>", "neither PNG nor JPEG"},
        {"cut short", whole.substr(0, 100), "cannot decode test"},
        {"only the start marker", whole.substr(0, 3), "cannot decode test"},
        {"too wide", bytesOf(m_dir + "wide.jpg"), "unsupported image size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture;
        // Starts from a valid picture, so the checks show that a failed decode also clears what
        // was there before.
        Image image = gradient(2, 2);
        EXPECT_FALSE(decode(image, c.bytes));
        EXPECT_FALSE(image.isValid());
        EXPECT_EQ(image.getFormat(), Image::Format::UNKNOWN);
        EXPECT_TRUE(capture.contains(c.log)) << capture.text();
    }
}

}  // namespace
