/*
 * Feeds JSON layouts to the loader, from files and from strings, and checks the node trees, log
 * lines and asset lists that come back. Tree tests build a layout, find nodes in it by name or
 * tag, and compare their getters with what the layout should give. Faulty input takes the same
 * route with a log capture opened before the load, since the messages are part of the result;
 * files broken as a whole or in part sit in one parameterized suite. The FileUtils instance is
 * shared, so the test that changes its asset root and fixed-assets flag ends by restoring the root
 * and clearing the flag.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiTest.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Adds nothing to UiTest but a suite name of its own. The base SetUp puts the ui test data on the
// search path, which is how relative names such as csb/TestScreen.csb are found.
class LayoutLoaderTest : public UiTest {};

TEST_F(LayoutLoaderTest, BuildsTheTreeWithNamesTagsAndGeometry) {
    Node* root = LayoutLoader::createNode("csb/TestScreen.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "TestScreen");
    EXPECT_EQ(root->getContentSize(), Size(720, 1280));

    auto* panel = LayoutLoader::seekNodeByName<Layout>(root, "Panel_1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTag(), 11);
    EXPECT_EQ(panel->getPosition(), Vec2(100, 200));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));  // a panel's default
    EXPECT_EQ(panel->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(20, 30, 40));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 128);

    auto* button = LayoutLoader::seekNodeByName<Button>(root, "Button_pause");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), panel);
    EXPECT_EQ(button->getContentSize(), Size(100, 60));
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(button->isPressedActionEnabled());
    EXPECT_TRUE(button->isTouchEnabled());
    // The box is in the panel's space: an anchor in the middle of 100 x 60 and a lower left corner
    // at (150, 120) put the button's position at (200, 150).
    EXPECT_EQ(button->getBoundingBox(), Rect(150, 120, 100, 60));
    // Relative to the anchor point, so the zero vector stands for the button's position. The panel
    // adds its own origin: (100, 200) + (200, 150) = (300, 350).
    EXPECT_EQ(button->convertToWorldSpaceAR(Vec2()), Vec2(300, 350));

    auto* bar = LayoutLoader::seekNodeByName<LoadingBar>(root, "LoadingBar_hp");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.f);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);

    // found below a plain node, and by tag
    Node* icon = LayoutLoader::seekNodeByName(root, "game_progress_icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(dynamic_cast<Sprite*>(icon), nullptr);
    EXPECT_EQ(icon->getLocalZOrder(), 3);
    EXPECT_EQ(LayoutLoader::seekNodeByTag(root, 13), icon);
    EXPECT_EQ(LayoutLoader::seekNodeByTag(root, 12), button);
    EXPECT_EQ(LayoutLoader::seekNodeByTag(root, 999), nullptr);
    EXPECT_EQ(LayoutLoader::seekNodeByName(root, "no_such_widget"), nullptr);
    EXPECT_EQ(LayoutLoader::seekNodeByName(nullptr, "Panel_1"), nullptr);
    // The search starts with the node it is given, not with its children.
    EXPECT_EQ(LayoutLoader::seekNodeByName(root, "TestScreen"), root);
}

TEST_F(LayoutLoaderTest, AppliesAppearanceFields) {
    Node* root = LayoutLoader::createNode("csb/TestScreen.csb");
    ASSERT_NE(root, nullptr);
    Node* hidden = LayoutLoader::seekNodeByName(root, "Panel_hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getOpacity(), 100);
    EXPECT_EQ(hidden->getColor(), Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(hidden->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(hidden->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(hidden->getRotation(), 90.f);
    auto* title = LayoutLoader::seekNodeByName<TextBMFont>(root, "BitmapFontLabel_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "7");
}

TEST_F(LayoutLoaderTest, ListChildrenBecomeItemsAndStayFindable) {
    Node* root = LayoutLoader::createNode("csb/TestScreen.csb");
    ASSERT_NE(root, nullptr);
    auto* list = LayoutLoader::seekNodeByName<ListView>(root, "ListView_normal");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(0)->getName(), "row_a");
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 10.f);
    EXPECT_EQ(list->getGravity(), ListView::Gravity::LEFT);
    // the items live in the inner container, one level further down
    EXPECT_EQ(LayoutLoader::seekNodeByTag(root, 21), list->getItem(1));
    // Item 0 is the upper one, as y grows upwards. The 90 points between the two are one row and
    // the 10-point margin, so a row takes 80: 150 - 10 - 80 = 60.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 150));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 60));
}

TEST_F(LayoutLoaderTest, IncludedLayoutTakesTheIncludingNodesFields) {
    Node* root = LayoutLoader::createNode("csb/TestScreen.csb");
    ASSERT_NE(root, nullptr);
    Node* row = LayoutLoader::seekNodeByName(root, "Node_included");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(dynamic_cast<Layout*>(row), nullptr);  // the included root's type
    EXPECT_EQ(row->getPosition(), Vec2(30, 40));
    EXPECT_EQ(row->getContentSize(), Size(500, 80));
    // Searched from the row and not from the root, so a hit also proves that the included file's
    // children hang below this node.
    auto* atlas = LayoutLoader::seekNodeByName<TextAtlas>(row, "AtlasLabel_score");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getString(), "120");
    EXPECT_EQ(atlas->getItemWidth(), 20);
    EXPECT_EQ(atlas->getStartChar(), '0');
    auto* image = LayoutLoader::seekNodeByName<ImageView>(row, "Image_icon");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isTouchEnabled());
    EXPECT_EQ(image->getContentSize(), Size(64, 64));
}

TEST_F(LayoutLoaderTest, SelfIncludeIsCutWithALogLine) {
    LogCapture logs;
    Node* root = LayoutLoader::createNode("csb/SelfInclude.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "outer");
    // The include is cut at the child: the child node itself is kept, without children, and the
    // load still returns a tree. Without the cut each round would open the file again and the
    // recursion would not end.
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(root->getChildren()[0]->getChildrenCount(), 0u);
    EXPECT_TRUE(logs.contains("includes itself")) << logs.text();
}

// While the asset tree is fixed (the campaign simulator's way) a packaged
// layout is parsed once and its nodes are built afresh each time; a layout
// in the writable folder is read each time, as is every file once the tree
// is no longer fixed.
TEST_F(LayoutLoaderTest, WithFixedAssetsAPackagedLayoutIsParsedOnceAndASavedOneEachTime) {
    FileUtils* files = FileUtils::getInstance();
    const std::string root = testsupport::makeTempDir("vornpaw-layout-assets");
    // Kept for the end of the test: FileUtils is one instance for the process, and later tests
    // need the asset root they started with.
    const std::string oldRoot = files->getAssetRoot();
    files->setAssetRoot(root);
    auto layout = [](const char* name) { return std::string(R"({"type": "Node", "name": ")") + name + "\"}"; };
    // Loads a file and gives back its root's name. The RefPtr holds the node while the name is
    // read, and the name is returned by value, so it stays valid after the node is let go.
    auto nameOf = [](const std::string& file) {
        RefPtr<Node> n(LayoutLoader::createNode(file));
        return n ? n->getName() : std::string("(none)");
    };
    // Lies in the writable folder and not below the asset root, which is what makes the loader
    // treat it as a saved file.
    const std::string saved = writableDir() + "saved.csb";
    ASSERT_TRUE(files->writeStringToFile(layout("first"), root + "screen.csb"));
    ASSERT_TRUE(files->writeStringToFile(layout("saved first"), saved));
    // Set after both files are written and before the first load, so that load is the one whose
    // result is kept.
    files->setFixedAssets(true);
    // Held until the comparison with b below. If it were released earlier, the second tree could
    // be allocated at the same address and the pointers would prove nothing.
    RefPtr<Node> a(LayoutLoader::createNode("screen.csb"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(nameOf(saved), "saved first");
    ASSERT_TRUE(files->writeStringToFile(layout("second"), root + "screen.csb"));
    ASSERT_TRUE(files->writeStringToFile(layout("saved second"), saved));
    RefPtr<Node> b(LayoutLoader::createNode("screen.csb"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getName(), "first") << "the tree is taken as it was";
    EXPECT_NE(a.get(), b.get()) << "a tree of its own each time";
    EXPECT_EQ(nameOf(saved), "saved second");
    files->setFixedAssets(false);
    // Clearing the flag is enough to reach the text written earlier: the file is not touched in
    // between, so what was kept from the first parse is no longer used.
    EXPECT_EQ(nameOf("screen.csb"), "second");
    files->setAssetRoot(oldRoot);
    testsupport::removeTree(root);
}

// Files that are no layout give null; files with smaller faults give a
// tree with the faulty parts at their defaults. Either way a log line.
struct BadInput {
    // Serves as the file's name and as the last part of the test's name, so it must be unique and
    // hold only letters, digits and underscores.
    const char* name;
    const char* text;  // null: no file at all
    bool loads;
    const char* logFragment;
    std::function<void(Node*)> check;
};

class LayoutLoaderBadInput : public LayoutLoaderTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(LayoutLoaderBadInput, LogsAndFallsBack) {
    const BadInput& c = GetParam();
    std::string path = writableDir() + "missing.csb";
    // A null text means no file, while an empty string writes a file of zero bytes; the two give
    // different messages.
    if (c.text) {
        path = writableDir() + c.name + std::string(".csb");
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(c.text, path));
    }
    // Opened after the file is written, so it holds what the load logs and nothing from the
    // preparation.
    LogCapture logs;
    Node* root = LayoutLoader::createNode(path);
    EXPECT_EQ(root != nullptr, c.loads);
    EXPECT_TRUE(logs.contains(c.logFragment)) << logs.text();
    if (!c.loads) {
        EXPECT_TRUE(logs.contains("LayoutLoader: cannot load " + path + ": ")) << logs.text();
    }
    // The root is tested again because EXPECT lets the test run on when a load that should succeed
    // gives null.
    if (root && c.check) c.check(root);
}

// The first six cases give null: there is no text, no valid JSON, or a root that is not an object,
// such as 42. The other five are valid objects with a fault inside, and there a node must come
// back.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutLoaderBadInput,
    ::testing::Values(
        BadInput{"missing", nullptr, false, "file not found", nullptr},
        BadInput{"empty", "", false, "the file is empty", nullptr},
        BadInput{"blank", "  \n\t ", false, "the file is empty", nullptr},
        BadInput{"truncated", "{ \"type\": \"Panel\", \"children\": [", false, "not valid JSON", nullptr},
        BadInput{"array_root", "[ { \"type\": \"Node\" } ]", false, "the root is not an object", nullptr},
        BadInput{"number_root", "42", false, "the root is not an object", nullptr},
        BadInput{"wrong_field_kinds",
                 R"({"type": "Panel", "name": "p", "position": "left", "size": [1], "tag": "x",
                     "visible": 1, "opacity": 0.5, "color": [1, 2], "children": {}})",
                 true, "field \"position\" of node \"p\"",
                 [](Node* n) {
                     EXPECT_EQ(n->getName(), "p");
                     EXPECT_EQ(n->getPosition(), Vec2());
                     EXPECT_EQ(n->getContentSize(), Size());
                     EXPECT_EQ(n->getTag(), Node::kInvalidTag);
                     EXPECT_TRUE(n->isVisible());
                     // An opacity of 0.5 is refused and not rounded or scaled, which would have
                     // given something other than 255.
                     EXPECT_EQ(n->getOpacity(), 255);
                     EXPECT_EQ(n->getChildrenCount(), 0u);
                 }},
        BadInput{"type_not_a_string", R"({"type": 7, "name": "n"})", true, "field \"type\" of node \"n\"",
                 [](Node* n) { EXPECT_EQ(n->getName(), "n"); }},
        BadInput{"unknown_type",
                 R"({"type": "Gizmo", "name": "g", "position": [1, 2],
                     "children": [{"type": "Button", "name": "Button_ok"}, 5]})",
                 true, "unknown type \"Gizmo\" of node \"g\"",
                 [](Node* n) {
                     // a plain node in its place, children kept; the
                     // non-object child is skipped
                     EXPECT_EQ(dynamic_cast<Widget*>(n), nullptr);
                     EXPECT_EQ(n->getPosition(), Vec2(1, 2));
                     ASSERT_EQ(n->getChildrenCount(), 1u);
                     EXPECT_NE(dynamic_cast<Button*>(n->getChildren()[0]), nullptr);
                 }},
        BadInput{"include_of_missing_file", R"({"type": "Layout", "name": "inc", "file": "csb/NoSuch.csb"})", true,
                 "cannot load csb/NoSuch.csb: file not found",
                 [](Node* n) { EXPECT_EQ(n->getName(), "inc"); }},
        BadInput{"bad_char_map",
                 R"({"type": "TextAtlas", "name": "a", "text": "12",
                     "charMap": {"file": "x.png", "itemWidth": 0, "itemHeight": 10}})",
                 true, "TextAtlas: bad glyph size 0 x 10",
                 [](Node* n) { EXPECT_EQ(static_cast<TextAtlas*>(n)->getString(), "12"); }}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST_F(LayoutLoaderTest, CommentsAreAllowedInLayouts) {
    // The line comment ends at the newline, so the object after it is still read. There is no type
    // field either, and a node comes back all the same.
    Node* n = LayoutLoader::createNodeFromString("// a note\n{ /* inline */ \"name\": \"commented\" }");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getName(), "commented");
}

}  // namespace

namespace {

// Rows of 200 x 40 for a table found in a layout.
struct LoadedRows : TableViewDataSource {
    Size cellSizeForTable(TableView*) override { return Size(200, 40); }
    ssize_t numberOfCellsInTableView(TableView*) override { return 30; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t) override {
        TableViewCell* cell = table->dequeueCell();
        return cell ? cell : TableViewCell::create();
    }
};

TEST_F(LayoutLoaderTest, TableAndVerticalPageViewsComeFromLayouts) {
    Node* root = LayoutLoader::createNodeFromString(R"({
        "type": "Panel", "name": "Rank", "size": [720, 1280],
        "children": [
            {"type": "TableView", "name": "TableView_rank", "position": [60, 200], "size": [200, 300],
             "bounce": true, "fillOrder": "bottomUp", "backgroundColor": [10, 20, 30]},
            {"type": "TableView", "name": "TableView_row", "size": [400, 100], "direction": "horizontal",
             "inertia": false},
            {"type": "PageView", "name": "PageView_tips", "size": [300, 200], "direction": "vertical",
             "children": [{"type": "Panel", "name": "tip0"}, {"type": "Panel", "name": "tip1"}]}
        ]})");
    ASSERT_NE(root, nullptr);
    auto* table = LayoutLoader::seekNodeByName<TableView>(root, "TableView_rank");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getContentSize(), Size(200, 300));
    EXPECT_EQ(table->getPosition(), Vec2(60, 200));
    EXPECT_TRUE(table->isBounceEnabled());
    EXPECT_TRUE(table->isClippingEnabled());
    EXPECT_EQ(table->getVerticalFillOrder(), TableView::VerticalFillOrder::BOTTOM_UP);
    EXPECT_EQ(table->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(table->getNumberOfCells(), 0) << "no data source yet";

    // the screen fills it in
    LoadedRows rows;
    table->setDataSource(&rows);
    // Has the table ask its source for the count and the cells. Just the rows in view get a cell:
    // 300 / 40 = 7.5, which makes 8 of the 30.
    table->reloadData();
    EXPECT_EQ(table->getNumberOfCells(), 30);
    EXPECT_EQ(table->getShownCells().size(), 8u);  // 300 points of 40-point rows, parts included
    // The rows object lives on this function's stack and ends before the table does, so the table
    // must not be left pointing at it.
    table->setDataSource(nullptr);

    auto* row = LayoutLoader::seekNodeByName<TableView>(root, "TableView_row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_FALSE(row->isInertiaScrollEnabled());

    auto* pages = LayoutLoader::seekNodeByName<PageView>(root, "PageView_tips");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getDirection(), ScrollView::Direction::VERTICAL);
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPage(0)->getName(), "tip0");
    // Vertical pages are stacked from the top: two pages of 200 make 400 of content, and the first
    // one's lower edge is at 400 - 200 = 200.
    EXPECT_EQ(pages->getPage(0)->getPosition(), Vec2(0, 200));  // the first page on top
    EXPECT_EQ(pages->getInnerContainerSize(), Size(300, 400));
}

TEST_F(LayoutLoaderTest, WrongTableAndPageFieldsAreLoggedAndIgnored) {
    LogCapture logs;
    Node* root = LayoutLoader::createNodeFromString(R"({
        "type": "Node",
        "children": [
            {"type": "TableView", "name": "t", "direction": "both", "fillOrder": "sideways"},
            {"type": "PageView", "name": "p", "direction": "diagonal"}
        ]})");
    ASSERT_NE(root, nullptr);
    auto* table = LayoutLoader::seekNodeByName<TableView>(root, "t");
    ASSERT_NE(table, nullptr);
    // A table can be horizontal or vertical but not "both": the field is dropped and the default
    // kept, the same as for a word with no meaning at all.
    EXPECT_EQ(table->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_EQ(table->getVerticalFillOrder(), TableView::VerticalFillOrder::TOP_DOWN);
    auto* pages = LayoutLoader::seekNodeByName<PageView>(root, "p");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_TRUE(logs.contains("field \"direction\" of node \"t\""));
    EXPECT_TRUE(logs.contains("field \"fillOrder\" of node \"t\""));
    EXPECT_TRUE(logs.contains("field \"direction\" of node \"p\""));
}

}  // namespace

namespace {

using Kind = LayoutAsset::Kind;

TEST_F(LayoutLoaderTest, ListsEveryAssetTheNodesNameWithTheirFileNodeAndField) {
    LogCapture logs;  // none of the names exists
    std::vector<LayoutAsset> assets;
    ASSERT_TRUE(LayoutLoader::listAssets("csb/NamedAssets.csb", assets));
    struct Expected {
        Kind kind;
        const char* name;
        const char* layout;
        const char* node;
        const char* field;
    };
    // In the order the list must have: the root's own field comes before those of its children,
    // and an included file's entry comes before the assets found inside it. Pictures and frames
    // can be mixed in one widget, as in Button_ok, and a node without a name is listed with an
    // empty one.
    const Expected expected[] = {
        {Kind::Picture, "res/back.png", "csb/NamedAssets.csb", "NamedAssets", "backgroundImage"},
        {Kind::Picture, "res/ok.png", "csb/NamedAssets.csb", "Button_ok", "normal"},
        {Kind::Frame, "ok_down.png", "csb/NamedAssets.csb", "Button_ok", "pressed"},
        {Kind::Font, "fonts/title.ttf", "csb/NamedAssets.csb", "Button_ok", "font"},
        {Kind::Frame, "star.png", "csb/NamedAssets.csb", "Sprite_star", "sprite"},
        {Kind::Picture, "res/unnamed.png", "csb/NamedAssets.csb", "", "sprite"},
        {Kind::BitmapFont, "fnts/gold.fnt", "csb/NamedAssets.csb", "Label_gold", "font"},
        {Kind::Frame, "hp.png", "csb/NamedAssets.csb", "Bar_hp", "image"},
        {Kind::Armature, "armature/none.json", "csb/NamedAssets.csb", "Armature_cat", "armature"},
        {Kind::Particle, "particles/none.plist", "csb/NamedAssets.csb", "Particle_snow", "particle"},
        {Kind::Layout, "csb/TestRow.csb", "csb/NamedAssets.csb", "Node_row", "file"},
        // the included file names its own
        {Kind::CharMap, "fnts/digits.png", "csb/TestRow.csb", "AtlasLabel_score", "charMap"},
    };
    // ASSERT, because the loop runs to assets.size() and uses the same index in expected.
    ASSERT_EQ(assets.size(), std::size(expected));
    for (size_t i = 0; i < assets.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(assets[i].kind, expected[i].kind);
        EXPECT_EQ(assets[i].name, expected[i].name);
        EXPECT_EQ(assets[i].layout, expected[i].layout);
        EXPECT_EQ(assets[i].node, expected[i].node);
        EXPECT_EQ(assets[i].field, expected[i].field);
    }
    // Entry 8 is Armature_cat. Its name field holds the file, so the armature inside that file
    // needs a field of its own.
    EXPECT_EQ(assets[8].armature, "cat_none");
}

TEST_F(LayoutLoaderTest, ListingAFileThatIsNoLayoutSaysWhy) {
    LogCapture logs;
    // Starts with one entry to show that a failed call empties the list and does not leave old
    // entries behind.
    std::vector<LayoutAsset> assets{LayoutAsset{}};
    std::string error;
    EXPECT_FALSE(LayoutLoader::listAssets("csb/NoSuchLayout.csb", assets, &error));
    EXPECT_EQ(error, "file not found");
    EXPECT_TRUE(assets.empty());
}

}  // namespace
