// The texture cache: keys, asynchronous loads and dropping unused textures.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Each test starts with an empty cache and four square pictures on disk: picture i is i + 1 pixels
// on a side, so a texture's width tells which file it was read from.
class TextureCacheTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The cache is a singleton that outlives a test, and the tests below compare exact texture
        // counts.
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->addSearchPath(writableDir());
        for (int i = 0; i < 4; ++i) {
            // One RGBA pixel, repeated (i + 1) * (i + 1) times below; the red values 0, 60, 120
            // and 180 all fit a byte.
            const uint8_t px[4] = {uint8_t(i * 60), 0, 0, 255};
            std::vector<uint8_t> rgba;
            for (int k = 0; k < (i + 1) * (i + 1); ++k) rgba.insert(rgba.end(), px, px + 4);
            ASSERT_TRUE(Image::savePng(writableDir() + name(i), i + 1, i + 1, rgba.data()));
        }
    }
    void TearDown() override {
        // Loads are finished first and their completions get a frame to run, and only then is the
        // cache emptied.
        TextureCache::getInstance()->waitForAsyncLoads();
        stepFrames(1);
        TextureCache::getInstance()->removeAllTextures();
        EngineTest::TearDown();
    }
    static std::string name(int i) { return "tex" + std::to_string(i) + ".png"; }
};

}  // namespace

TEST_F(TextureCacheTest, NameAndFullPathFindTheSameTexture) {
    auto* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage(name(1));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 2);
    EXPECT_EQ(cache->addImage(name(1)), t);
    EXPECT_EQ(cache->addImage(writableDir() + name(1)), t);
    EXPECT_EQ(cache->getTextureForKey(name(1)), t);
    EXPECT_EQ(cache->getTextureForKey(writableDir() + name(1)), t);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    // Removing by the short name must also drop what the full path finds, since both lead to one
    // entry.
    cache->removeTextureForKey(name(1));
    EXPECT_EQ(cache->getTextureForKey(writableDir() + name(1)), nullptr);

    LogCapture logs;
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
}

// A language's folder put in front of the search paths makes a name resolve to
// its own picture: the name's old texture is not handed out for it any more.
TEST_F(TextureCacheTest, ANameFollowsTheSearchPathsWhenTheyChange) {
    auto* cache = TextureCache::getInstance();
    Texture2D* plain = cache->addImage(name(1));
    ASSERT_TRUE(plain);
    const std::string language = writableDir() + "lang/";
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(language));
    // A 3x3 picture, while the plain tex1.png is 2x2, so the width checked below shows which file
    // was loaded.
    std::vector<uint8_t> rgba(3 * 3 * 4, 200);
    ASSERT_TRUE(Image::savePng(language + name(1), 3, 3, rgba.data()));
    FileUtils::getInstance()->addSearchPath(language, true);
    Texture2D* own = cache->addImage(name(1));
    ASSERT_TRUE(own);
    EXPECT_NE(own, plain);
    EXPECT_EQ(own->getPixelsWide(), 3);
    EXPECT_EQ(cache->getTextureForKey(name(1)), own);
    // the plain texture is still there under its own path
    EXPECT_EQ(cache->getTextureForKey(writableDir() + name(1)), plain);
}

TEST_F(TextureCacheTest, AsyncCompletionsArriveOnTheMainThreadInOrder) {
    auto* cache = TextureCache::getInstance();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    std::vector<Texture2D*> textures;
    bool offMain = false;
    // one already cached, one missing: both still wait their turn
    cache->addImage(name(2));
    const std::vector<std::string> asked = {name(3), name(2), "missing.png", name(0), name(1)};
    // The callback captures the locals by reference, so it has to run before this test returns;
    // the wait and the frame below see to that.
    for (const std::string& n : asked)
        cache->addImageAsync(n, [&, n](Texture2D* t) {
            // The flag can only turn from false to true, so a single callback on another thread is
            // enough to fail the test.
            offMain = offMain || std::this_thread::get_id() != mainThread;
            order.push_back(n);
            textures.push_back(t);
        });
    EXPECT_TRUE(order.empty()) << "nothing runs before a frame";
    cache->waitForAsyncLoads();
    stepFrames(1);
    // The cached tex2.png could be answered at once and the missing file has no texture, yet both
    // hold their place in the request order.
    EXPECT_EQ(order, asked);
    EXPECT_FALSE(offMain);
    ASSERT_EQ(textures.size(), 5u);
    EXPECT_EQ(textures[0]->getPixelsWide(), 4);
    EXPECT_EQ(textures[1], cache->getTextureForKey(name(2)));
    EXPECT_EQ(textures[2], nullptr);
    EXPECT_EQ(textures[3], cache->getTextureForKey(writableDir() + name(0)));
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesInUse) {
    auto* cache = TextureCache::getInstance();
    // The sprite keeps tex0.png in use, and creating it has already put that texture in the cache:
    // with the two below that makes 3.
    RefPtr<Sprite> holder = Sprite::create(name(0));
    cache->addImage(name(1));
    cache->addImage(name(2));
    EXPECT_EQ(cache->getTextureCount(), 3u);
    stepFrames(1);  // the autorelease pool lets go of the new textures
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(name(0)), holder->getTexture());
    EXPECT_EQ(cache->getTextureForKey(name(1)), nullptr);
    // The frame above left this as the sprite's last reference, so clearing it frees the sprite
    // and its hold on the texture without another frame.
    holder = nullptr;
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}
