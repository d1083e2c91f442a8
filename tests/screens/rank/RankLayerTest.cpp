/*
 * Drives the ranking panel over the hub through taps, direct handler calls and handed-in answers.
 * Opening the panel makes an invite page and a ranking page, and the ranking page's queries land
 * in rankStore->calls. Rows appear after a test calls answer, with false for the global list and
 * true for the player's own record. Pictures arrive separately through imgChanged, under a tag
 * that is the row's index or -1 for the own row. GameGlobal holds the player's id and the kept
 * list, so the id is set before the answer that has to mark the player's row.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "screens/rank/RankTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "services/LocaleManager.h"

using namespace engine;

namespace screenstest {
namespace {

TEST_F(RankTest, TheRankingButtonOpensThePanelOnTheInvitePage) {
    enterHub();
    GameRankLayer* layer = openPanel();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), hub);
    EXPECT_EQ(layer->getLocalZOrder(), 5);
    // The whole vector is compared, so a repeated query or a changed order fails. The queries go
    // out although the ranking page is still hidden.
    EXPECT_EQ(rankStore->calls, (std::vector<std::string>{"querySelfEfficiency", "queryGlobalEfficiency"}))
        << "the ranking page asks once, when made";
    FragmentInvite* invite = invitePage();
    FragmentRank* rank = rankPage();
    ASSERT_NE(invite, nullptr);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(invite->getRankId(), RankFragment::Invite);
    EXPECT_EQ(rank->getRankId(), RankFragment::Rank);
    EXPECT_TRUE(invite->isVisible());
    EXPECT_FALSE(invite->getFragInvalid());
    EXPECT_FALSE(rank->isVisible());
    // The invalid flag is the reverse of visibility: the hidden page is made and has its parent,
    // but counts as invalid until its tab is chosen.
    EXPECT_TRUE(rank->getFragInvalid());
    EXPECT_EQ(invite->getParent()->getName(), "rank_bg_1");
    EXPECT_EQ(invite->getContentSize().width, 440);
    EXPECT_EQ(invite->getContentSize().height, 560);
    EXPECT_TRUE(StoreData::getInstance()->hasEfficiencyDelegate("FragmentRank"));
    tapNamed("btn_phb");
    EXPECT_EQ(find<GameRankLayer>("GameRankLayer"), layer) << "the panel swallows the hub's touches";
}

TEST_F(RankTest, TheTabsSwapPagesPicturesAndTitle) {
    enterHub();
    GameRankLayer* layer = openPanel();
    ASSERT_NE(layer, nullptr);
    Node* root = layer->getRootNode();
    struct Case {
        const char* tab;
        const char* friendPicture;
        const char* rankPicture;
        const char* title;
        bool inviteShown;
    };
    // The panel starts on the invite page. Choosing the ranking tab twice in a row checks that a
    // tap on the open tab changes nothing instead of toggling, and the last two cases go there and
    // back.
    const Case cases[] = {
        {"Image_tab_rank", "rank_label_friends_down.png", "rank_label_rank_up.png", "rank_title_rank.png", false},
        {"Image_tab_rank", "rank_label_friends_down.png", "rank_label_rank_up.png", "rank_title_rank.png", false},
        {"Image_tab_friend", "rank_label_friends_up.png", "rank_label_rank_down.png", "rank_title_invite.png", true},
        {"Image_tab_rank", "rank_label_friends_down.png", "rank_label_rank_up.png", "rank_title_rank.png", false},
    };
    for (const Case& c : cases) {
        tapNamed(c.tab);
        // Only the end of the path is compared, so whatever folder precedes res/RankLayer does not
        // matter.
        EXPECT_TRUE(endsWith(pictureOf(ui::LayoutLoader::seekNodeByName(root, "Image_tab_friend")),
                             std::string("res/RankLayer/") + c.friendPicture))
            << c.tab;
        EXPECT_TRUE(endsWith(pictureOf(ui::LayoutLoader::seekNodeByName(root, "Image_tab_rank")),
                             std::string("res/RankLayer/") + c.rankPicture))
            << c.tab;
        EXPECT_TRUE(endsWith(pictureOf(ui::LayoutLoader::seekNodeByName(root, "rank_title")),
                             std::string("res/RankLayer/") + c.title))
            << c.tab;
        EXPECT_EQ(invitePage()->isVisible(), c.inviteShown) << c.tab;
        EXPECT_EQ(rankPage()->isVisible(), !c.inviteShown) << c.tab << ": exactly one page shows";
        EXPECT_EQ(invitePage()->getFragInvalid(), !c.inviteShown) << c.tab;
        EXPECT_EQ(rankPage()->getFragInvalid(), c.inviteShown) << c.tab;
    }
    // only a touch that ends on a tab image switches
    layer->tabChanged(ui::LayoutLoader::seekNodeByName(root, "Image_tab_friend"), ui::Widget::TouchEventType::BEGAN);
    // The last case left the ranking page up and the sender was the friend tab, so a switch on
    // BEGAN would have hidden this page.
    EXPECT_TRUE(rankPage()->isVisible());
    layer->tabChanged(ui::LayoutLoader::seekNodeByName(root, "Button_rank_close"), ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(rankPage()->isVisible()) << "a sender of another name is ignored";
    // The touch type is the accepted one here, so the handler has to check the sender for null
    // before it reads a name from it.
    layer->tabChanged(nullptr, ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(rankPage()->isVisible());
}

TEST_F(RankTest, TheInviteButtonsActOnlyWhileTheirPageShows) {
    enterHub();
    ASSERT_NE(openPanel(), nullptr);
    // Opening the panel has already recorded the two ranking queries. They are dropped so that the
    // comparison below holds just what the two buttons did.
    rankStore->calls.clear();
    tapNamed("Button_connect_facebook");
    tapNamed("Button_invite_facebook");
    EXPECT_EQ(rankStore->calls, (std::vector<std::string>{"login facebook", "appInvite"}));

    // the ranking tab hides the invite page: its buttons do nothing
    tapNamed("Image_tab_rank");
    rankStore->calls.clear();
    FragmentInvite* invite = invitePage();
    // The handler is called directly with the real buttons, so the empty call list rests on its
    // own check of the page and not on touches missing a hidden button.
    for (const char* name : {"Button_connect_facebook", "Button_invite_facebook"})
        invite->InviteButtonClick(ui::LayoutLoader::seekNodeByName(invite, name));
    EXPECT_TRUE(rankStore->calls.empty());
    // a shown page with an unknown sender does nothing either
    tapNamed("Image_tab_friend");
    // The page itself serves as a sender that exists but is neither button. The page is visible
    // again, so only the sender can stop the action.
    invite->InviteButtonClick(invite);
    invite->InviteButtonClick(nullptr);
    EXPECT_TRUE(rankStore->calls.empty());
}

TEST_F(RankTest, TheCloseButtonRemovesThePanelAndItsListener) {
    enterHub();
    ASSERT_NE(openPanel(), nullptr);
    tapNamed("Button_rank_close");
    frames(1);
    EXPECT_EQ(find<GameRankLayer>("GameRankLayer"), nullptr);
    // The listener is registered by name when the panel opens. If closing left it there, the
    // answer below would be sent to a page that is already gone.
    EXPECT_FALSE(StoreData::getInstance()->hasEfficiencyDelegate("FragmentRank"));
    // a late answer reaches no page
    answer(false, friends(3));
    // the panel opens again
    EXPECT_NE(openPanel(), nullptr);
}

TEST_F(RankTest, TheListShowsAtMost21RowsInTheHostsOrder) {
    // id2 is the second friend, so the player sits at index 1 among the medal rows and the table
    // below can tell the medal's look from the player's.
    GameGlobal::getInstance()->setSelfId("id2");
    enterHub();
    ASSERT_NE(openPanel(), nullptr);
    tapNamed("Image_tab_rank");
    FragmentRank* page = rankPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTableView()->getNumberOfCells(), 0) << "no rows before the answer";
    answer(false, friends(30));
    ASSERT_EQ(page->getTableView()->getNumberOfCells(), 21);
    // The list is cut where it is stored and not just in the table: of the 30 friends handed in,
    // 21 stay in GameGlobal.
    EXPECT_EQ(GameGlobal::getInstance()->getGlobalEfficiencies().size(), 21u);
    EXPECT_EQ(page->cellSizeForTable(page->getTableView()).height, FragmentRank::kCellHeight);
    EXPECT_EQ(page->cellSizeForTable(page->getTableView()).width, 440);

    struct Case {
        int row;
        bool medal;
        const char* frame;
        const char* background;
    };
    // Medal and frame depend on the position, the background on whose row it is. Index 1 has both
    // the top frame and the player's background, and index 3 is the first row without a medal.
    const Case cases[] = {
        {0, true, "rank_user_icon_bg_topuser.png", "rank_invite_item_bg.png"},
        {1, true, "rank_user_icon_bg_topuser.png", "rank_invite_item_bg_1.png"},  // the player
        {2, true, "rank_user_icon_bg_topuser.png", "rank_invite_item_bg.png"},
        {3, false, "rank_user_icon_bg.png", "rank_invite_item_bg.png"},
    };
    for (const Case& c : cases) {
        // cellAtIndex gives null for a row that is off screen, so the cases keep to the first four
        // rows.
        auto* cell = dynamic_cast<MyTableViewCell*>(page->getTableView()->cellAtIndex(c.row));
        ASSERT_NE(cell, nullptr) << c.row;
        RankCellWidgets* w = cell->getWidgets();
        ASSERT_EQ(cell->getUserData(), w);
        ASSERT_TRUE(w->nameLabel && w->scoreLabel && w->rankLabel && w->medal && w->background && w->iconFrame);
        EXPECT_EQ(cell->getRankNode()->getParent(), cell);
        EXPECT_EQ(w->nameLabel->getString(), "friend" + std::to_string(c.row + 1)) << c.row;
        // Scores fall by 100 a row: index 0 shows 10000 and index 3 shows 10000 - 300 = 9700.
        EXPECT_EQ(w->scoreLabel->getString(), std::to_string(10000 - c.row * 100)) << c.row;
        EXPECT_EQ(w->rankLabel->getString(), std::to_string(c.row + 1)) << c.row;
        EXPECT_EQ(w->medal->isVisible(), c.medal) << c.row;
        // The medal takes the place of the number, so exactly one of the two shows. The label's
        // text is set on medal rows too, as checked above.
        EXPECT_EQ(w->rankLabel->isVisible(), !c.medal) << c.row;
        if (c.medal) {
            // Medal pictures count from 1 while rows count from 0, so index 2 uses
            // rank_label_3.png.
            EXPECT_TRUE(endsWith(pictureOf(w->medal), "res/RankLayer/rank_label_" + std::to_string(c.row + 1) + ".png"))
                << pictureOf(w->medal);
        }
        EXPECT_TRUE(endsWith(pictureOf(w->iconFrame), std::string("res/RankLayer/") + c.frame)) << c.row;
        EXPECT_TRUE(endsWith(pictureOf(w->background), std::string("res/RankLayer/") + c.background)) << c.row;
    }
    EXPECT_EQ(textOf(page->getSelfRow(), "BitmapFontLabel_rankno"), "2") << "the own row shows the player's rank";

    // a shorter answer later: rows that were the player's or a medal's are plain again
    GameGlobal::getInstance()->setSelfId("someone-else");
    // Reversed, the list starts with friend7 and has friend6 at index 1. Finding friend6 there
    // shows that the page keeps the order it was given and does not sort the rows again.
    std::vector<Value> list = friends(7);
    std::reverse(list.begin(), list.end());
    answer(false, list);
    EXPECT_EQ(page->getTableView()->getNumberOfCells(), 7);
    auto* second = dynamic_cast<MyTableViewCell*>(page->getTableView()->cellAtIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getWidgets()->nameLabel->getString(), "friend6");
    EXPECT_TRUE(endsWith(pictureOf(second->getWidgets()->background), "res/RankLayer/rank_invite_item_bg.png"));
    // For a player who is not found, the label is ">" and the number of rows in the list, here 7.
    EXPECT_EQ(textOf(page->getSelfRow(), "BitmapFontLabel_rankno"), ">7") << "the player is not in the list";
}

TEST_F(RankTest, TheOwnRow) {
    enterHub();
    ASSERT_NE(openPanel(), nullptr);
    FragmentRank* page = rankPage();
    ASSERT_NE(page, nullptr);
    // the own row sits at the top of the page, the list fills the rest
    Node* bg = ui::LayoutLoader::seekNodeByName(page->getSelfRow(), "rank_invite_item_bg_1");
    ASSERT_NE(bg, nullptr);
    const float h = bg->getContentSize().height;
    // The row is placed by its middle, hence half its height below the page's top edge at 560. If
    // h were 80, the row would sit at 520 and the list would be 480 high.
    EXPECT_FLOAT_EQ(page->getSelfRow()->getPositionY(), 560 - h / 2);
    EXPECT_FLOAT_EQ(page->getTableView()->getContentSize().height, 560 - h);

    answer(false, {});
    EXPECT_EQ(textOf(page->getSelfRow(), "BitmapFontLabel_rankno"), ">0") << "an empty list";

    struct Case {
        int efficiency;
        std::string best;
    };
    // An efficiency of 0 in the answer makes the own row fall back to this locally kept value,
    // while 4321 is shown as it came.
    const int local = GameConfig::getInstance()->getCurrentEfficiency();
    // in the device's language (the screens' tests run as a Chinese device)
    const Case cases[] = {{0, "最佳：" + std::to_string(local)}, {4321, "最佳：4321"}};
    for (const Case& c : cases) {
        Value self;
        self.name = "Me";
        self.userId = "me";
        self.efficiency = c.efficiency;
        answer(true, {self});
        EXPECT_EQ(textOf(page->getSelfRow(), "BitmapFontLabel_1"), c.best) << c.efficiency;
        EXPECT_EQ(textOf(page->getSelfRow(), "BitmapFontLabel_name"), "Me");
        // The own record's answer replaces the ">0" that the empty list left in this label.
        EXPECT_EQ(textOf(page->getSelfRow(), "BitmapFontLabel_rankno"), "1");
    }
}

TEST_F(RankTest, PicturesComeLaterAndGoToRowsOnScreen) {
    enterHub();
    ASSERT_NE(openPanel(), nullptr);
    tapNamed("Image_tab_rank");
    FragmentRank* page = rankPage();
    // With 21 friends, index 20 is a real row that lies outside the view, which the off-screen
    // check further down needs.
    answer(false, friends(21));
    Node* row0 = rowOf(page, 0);
    ASSERT_NE(row0, nullptr);
    EXPECT_NE(row0->getChildByName("rank_user_icon_custom"), nullptr) << "the default picture first";
    EXPECT_EQ(roundPicture(row0, "0"), nullptr);

    // Any picture that decodes will do as a profile picture, so one of the medal images is used
    // and nothing has to be downloaded.
    Texture2D* texture = TextureCache::getInstance()->addImage("res/RankLayer/rank_label_1.png");
    ASSERT_NE(texture, nullptr);
    page->imgChanged("0", texture);
    ClippingNode* picture = roundPicture(row0, "0");
    ASSERT_NE(picture, nullptr);
    // The default picture is taken out of the row and not just covered by the new one.
    EXPECT_EQ(row0->getChildByName("rank_user_icon_custom"), nullptr);
    EXPECT_EQ(picture->getLocalZOrder(), 2);
    // The round picture must sit exactly where the icon frame is, or the frame would not surround
    // it.
    EXPECT_EQ(picture->getPosition(), row0->getChildByName("rank_user_icon_bg")->getPosition());
    EXPECT_FLOAT_EQ(picture->getAlphaThreshold(), 1.0f);
    ASSERT_NE(picture->getStencil(), nullptr);
    // The same tag names both the clipping node and the picture inside it.
    ASSERT_NE(picture->getChildByName("0"), nullptr);
    // a second picture for the row replaces the first
    page->imgChanged("0", texture);
    int pictures = 0;
    // Children are counted by name because a lookup by name returns a single node and would not
    // reveal an older picture left beside the new one.
    for (Node* child : row0->getChildren()) pictures += child->getName() == "0";
    EXPECT_EQ(pictures, 1);

    // the own row's tag
    page->imgChanged("-1", texture);
    // The tag -1 can never be a list index, so a picture for the own row cannot land on a table
    // row.
    EXPECT_NE(roundPicture(page->getSelfRow(), "-1"), nullptr);
    EXPECT_EQ(page->getSelfRow()->getChildByName("rank_user_icon_custom"), nullptr);

    // a row not on screen: nothing happens
    ASSERT_EQ(page->getTableView()->cellAtIndex(20), nullptr);
    page->imgChanged("20", texture);
    // A tag that is not a number must be ignored. Read as 0, it would put the picture on the first
    // row.
    page->imgChanged("not-a-row", texture);
    page->imgChanged("5", nullptr);
    // All the shown cells are searched, because a picture for an off-screen row could otherwise
    // end up on a cell that displays another row.
    for (ui::TableViewCell* cell : page->getTableView()->getShownCells())
        EXPECT_EQ(roundPicture(dynamic_cast<MyTableViewCell*>(cell)->getRankNode(), "20"), nullptr);

    // the list made again: the row shows its default picture until its own arrives
    answer(false, friends(3));
    // The new answer rebuilds the list, so the row is looked up again and the earlier pointer is
    // not used any further.
    row0 = rowOf(page, 0);
    ASSERT_NE(row0, nullptr);
    EXPECT_EQ(roundPicture(row0, "0"), nullptr);
    EXPECT_NE(row0->getChildByName("rank_user_icon_custom"), nullptr);
}

TEST_F(RankTest, PictureAddressesKeepTheUserIdInItsPathSegment) {
    struct Case {
        const char* host;
        const char* id;
        const char* url;
    };
    // Letters, digits and - . _ ~ pass unchanged, other characters are percent-encoded. In the
    // third case "/" becomes %2F, "?" %3F, "=" %3D and "#" %23, so the id stays one path segment
    // and cannot start a query or fragment. A space becomes %20, not "+". An empty host or an
    // empty id gives an empty address.
    const Case cases[] = {
        {"https://pictures.example.org", "10001", "https://pictures.example.org/v2.5/10001/picture"},
        {"http://127.0.0.1:8000", "local-ab12_x.y~", "http://127.0.0.1:8000/v2.5/local-ab12_x.y~/picture"},
        {"http://h", "../../x?y=1#z", "http://h/v2.5/..%2F..%2Fx%3Fy%3D1%23z/picture"},
        {"http://h", "a b", "http://h/v2.5/a%20b/picture"},
        {"", "10001", ""},
        {"http://h", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FragmentRank::profilePictureUrl(c.host, c.id), c.url) << c.id;
}

TEST_F(RankTest, WithoutAPictureHostRowsKeepTheDefaultPicture) {
    enterHub();
    // The capture starts before the panel is opened, so it holds the message whether it is logged
    // when the page is made or when the answer comes.
    LogCapture log;
    ASSERT_NE(openPanel(), nullptr);
    tapNamed("Image_tab_rank");
    answer(false, friends(2));
    EXPECT_TRUE(log.contains("FragmentRank: no picture host set")) << log.text();
    Node* row = rowOf(rankPage(), 1);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->getChildByName("rank_user_icon_custom"), nullptr);
}

TEST_F(RankTest, ACachedPictureThatDoesNotDecodeKeepsTheDefault) {
    FileUtils* files = FileUtils::getInstance();
    files->createDirectory(files->getWritablePath() + "download");
    // The file is named after row index 0 and written before the panel opens, so it is already in
    // place when the row is built. Its text is no valid PNG, so the file is found but cannot be
    // decoded.
    ASSERT_TRUE(files->writeStringToFile("not a picture", files->getWritablePath() + "download/0.png"));
    enterHub();
    ASSERT_NE(openPanel(), nullptr);
    tapNamed("Image_tab_rank");
    answer(false, friends(1));
    Node* row = rowOf(rankPage(), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->getChildByName("rank_user_icon_custom"), nullptr);
    EXPECT_EQ(roundPicture(row, "0"), nullptr);
}

TEST_F(RankTest, OnlyTheCloseButtonClosesThePanel) {
    enterHub();
    // The panel is made and added by hand, at the same order 5 the hub uses, so its close handler
    // can be called with senders that a tap would not produce.
    GameRankLayer* layer = GameRankLayer::create();
    ASSERT_NE(layer, nullptr);
    hub->addChild(layer, 5);
    frames(1);
    layer->rankButtonClick(nullptr);
    layer->rankButtonClick(layer);
    EXPECT_EQ(layer->getParent(), hub) << "only the close button closes";
    // The real button, passed through the same direct call, closes the panel. This shows that the
    // two calls above failed because of their senders.
    layer->rankButtonClick(ui::LayoutLoader::seekNodeByName(layer->getRootNode(), "Button_rank_close"));
    frames(1);
    EXPECT_EQ(find<GameRankLayer>("GameRankLayer"), nullptr);
}

}  // namespace
}  // namespace screenstest
