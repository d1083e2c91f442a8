// Buttons, image views and panel backgrounds nine-sliced from the layout
// format's scale9 fields, drawn on the rasterizer.
#include <gtest/gtest.h>

#include <vector>

#include "UiTest.h"
#include "engine/base/Log.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"

using namespace engine;
using namespace engine::ui;

namespace {

// 9 x 9: a red frame one texel wide around a blue middle.
void addFramePicture(const std::string& key) {
    // Filled with zeros, so green, which the loop does not set, stays 0 and a check of red or blue
    // alone tells frame and middle apart.
    std::vector<uint8_t> rgba(9 * 9 * 4);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool edge = x == 0 || y == 0 || x == 8 || y == 8;
            uint8_t* p = &rgba[size_t(y * 9 + x) * 4];
            p[0] = edge ? 255 : 0;
            p[2] = edge ? 0 : 255;
            p[3] = 255;
        }
    Texture2D* t = Texture2D::createWithPixels(9, 9, std::move(rgba));
    // Without this the one-texel frame could blend into the blue beside it when stretched, and the
    // checks for a full 255 near the border could fail.
    t->setAntiAliased(false);
    // Stored under a key that the layouts then use as a file name, so no picture has to exist on
    // disk.
    TextureCache::getInstance()->addTexture(key, t);
}

// Draws straight into a rasterizer and reads pixels back. The picture is added again for each
// test, after the base SetUp, because TearDown empties the texture cache that the tests share.
class NineSliceWidgetTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addFramePicture("test/frame9.png");
        // Design size and pixel size are equal, so a point is a pixel and coordinates ending in .5
        // hit pixel centres.
        m_renderer.setViewport(Viewport::showAll(Size(720, 1280), 720, 1280));
        m_renderer.beginFrame(Color4B(0, 0, 0, 255));
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        UiTest::TearDown();
    }
    Color4B at(float x, float y) const { return m_renderer.getPixelAtDesign(Vec2(x, y)); }
    SoftwareRenderer m_renderer{720, 1280};
};

// Each widget is 200 x 100 with its bottom-left corner at (100, 100): the
// one-texel frame stays one point wide on every side when sliced; stretched
// whole it would be 22 points wide at the left.
TEST_F(NineSliceWidgetTest, Scale9FieldsSliceEveryPictureWidget) {
    // The insets give the middle part as x, y, width, height: 1 + 7 leaves one texel of the nine
    // for the far side. The panel gives no anchor, as its default already is the corner.
    const char* layouts[] = {
        R"({"type": "Button", "normal": "test/frame9.png", "anchor": [0, 0], "position": [100, 100],
            "size": [200, 100], "scale9": {"enabled": true, "capInsets": [1, 1, 7, 7]}})",
        R"({"type": "ImageView", "image": "test/frame9.png", "anchor": [0, 0], "position": [100, 100],
            "size": [200, 100], "scale9": {"enabled": true, "capInsets": [1, 1, 7, 7]}})",
        R"({"type": "Panel", "backgroundImage": "test/frame9.png", "position": [100, 100],
            "size": [200, 100], "scale9": {"enabled": true, "capInsets": [1, 1, 7, 7]}})",
    };
    for (const char* text : layouts) {
        SCOPED_TRACE(text);
        // Clears the previous widget's pixels, which lie in the same place and would otherwise let
        // a widget that draws nothing pass.
        m_renderer.beginFrame(Color4B(0, 0, 0, 255));
        Node* root = LayoutLoader::createNodeFromString(text);
        ASSERT_NE(root, nullptr);
        root->visit(&m_renderer, AffineTransform::IDENTITY);
        EXPECT_EQ(at(100.5f, 150).r, 255) << "left edge";
        EXPECT_EQ(at(102.5f, 150).b, 255) << "the middle starts one point in";
        EXPECT_EQ(at(299.5f, 150).r, 255) << "right edge";
        EXPECT_EQ(at(200, 199.5f).r, 255) << "top edge";
        EXPECT_EQ(at(200, 101.5f).b, 255) << "bottom edge is one point";
        EXPECT_EQ(at(200, 150).b, 255);
    }
}

TEST_F(NineSliceWidgetTest, TurningNineSliceOffStretchesThePictureAgain) {
    auto* view = ImageView::create("test/frame9.png");
    view->setAnchorPoint(Vec2::ZERO);
    view->setPosition(100, 100);
    view->setScale9Enabled(true);
    view->setCapInsets(Rect(1, 1, 7, 7));
    view->setContentSize(Size(180, 90));
    EXPECT_TRUE(view->getVirtualRenderer()->isScale9Enabled());
    // The size is kept, so 180 points over 9 texels make a red border from 100 to 120: 115 is red
    // and 125 blue.
    view->setScale9Enabled(false);
    view->visit(&m_renderer, AffineTransform::IDENTITY);
    // one texel is 20 points across now
    EXPECT_EQ(at(115, 150).r, 255);
    EXPECT_EQ(at(125, 150).b, 255);
}

TEST_F(NineSliceWidgetTest, PressedButtonZoomsTheSlicedPicture) {
    auto* button = Button::create("test/frame9.png");
    button->setScale9Enabled(true);
    button->setCapInsets(Rect(1, 1, 7, 7));
    button->setContentSize(Size(200, 100));
    button->setPressedActionEnabled(true);
    button->setPosition(Vec2(360, 640));
    scene()->addChild(button);
    input()->dispatchTouchBegan(0, Vec2(360, 640));
    Sprite* shown = button->getShownRenderer();
    ASSERT_NE(shown, nullptr);
    // Pressing scales the picture as a whole and leaves its sliced size alone, so the caps are
    // zoomed with it.
    EXPECT_EQ(shown->getContentSize(), Size(200, 100));
    EXPECT_FLOAT_EQ(shown->getScaleX(), button->getZoomScale());
    input()->dispatchTouchEnded(0, Vec2(360, 640));
    EXPECT_FLOAT_EQ(button->getShownRenderer()->getScaleX(), 1.f);
}

TEST_F(NineSliceWidgetTest, MalformedInsetsAreLoggedAndIgnored) {
    LogCapture logs;
    Node* root = LayoutLoader::createNodeFromString(
        R"({"type": "ImageView", "name": "bad", "image": "test/frame9.png", "size": [50, 50],
            "scale9": {"enabled": true, "capInsets": "wide"}})");
    ASSERT_NE(root, nullptr);
    auto* view = dynamic_cast<ImageView*>(root);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isScale9Enabled());
    // The fault in capInsets does not undo the enabled flag beside it: slicing stays on with an
    // empty rectangle.
    EXPECT_EQ(view->getCapInsets(), Rect());
    EXPECT_TRUE(logs.contains("capInsets"));
}

}  // namespace

namespace {

TEST_F(NineSliceWidgetTest, ASlicedLoadingBarKeepsItsCapAtTheFilledEnd) {
    Node* root = LayoutLoader::createNodeFromString(
        R"({"type": "LoadingBar", "image": "test/frame9.png", "anchor": [0, 0], "position": [100, 100],
            "size": [200, 40], "percent": 50, "scale9": {"enabled": true, "capInsets": [1, 1, 7, 7]}})");
    auto* bar = dynamic_cast<LoadingBar*>(root);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getCapInsets(), Rect(1, 1, 7, 7));
    // Half of 200 points fills x 100 to 200, and the picture is sliced into that width, not cut
    // off at it. A cut bar would show the blue middle at 199.5.
    root->visit(&m_renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(at(100.5f, 120).r, 255) << "the left cap";
    EXPECT_EQ(at(150, 120).b, 255);
    EXPECT_EQ(at(199.5f, 120).r, 255) << "the right cap, at half the bar";
    EXPECT_EQ(at(200.5f, 120).r, 0) << "nothing past the filled half";
    EXPECT_EQ(at(200.5f, 120).b, 0);

    m_renderer.beginFrame(Color4B(0, 0, 0, 255));
    bar->setDirection(LoadingBar::Direction::RIGHT);
    // A quarter is 50 points, measured from the right end at 300, so the filled part begins at
    // 250.
    bar->setPercent(25);
    root->visit(&m_renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(at(250.5f, 120).r, 255) << "the left cap of a bar filling from the right";
    EXPECT_EQ(at(299.5f, 120).r, 255);
    EXPECT_EQ(at(249.5f, 120).r, 0);
}

}  // namespace
