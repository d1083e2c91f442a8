/*
 * Shows a ranking table below the player's own row and fills both with round profile pictures.
 * init() builds the views and sends two queries; the answers are posted to the game thread, where
 * they update GameGlobal, the labels and the table. Cells read their data from GameGlobal, show a
 * picture already on disk at once and request a new one, which arrives through imgChanged(). A
 * string tag, either a row index or kSelfTag, ties a request, its file and its row together.
 * Callbacks that may outlive the page check m_alive before using it.
 */
#include "screens/rank/FragmentRank.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/GameGlobal.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/main/ScreenTexts.h"
#include "screens/rank/MyTableViewCell.h"
#include "services/GameText.h"
#include "services/GameThread.h"
#include "services/ImageDownloader.h"
#include "services/PlatformSettings.h"
#include "services/StoreData.h"

using namespace engine;

namespace {

const char* const kPlaceholder = "rank_user_icon_custom";
const char* const kPlaceholderPicture = "res/RankLayer/rank_user_icon_custom.png";
const char* const kIconFrame = "rank_user_icon_bg";
// marks the round pictures this page put on a row
constexpr int kPictureNodeTag = 0x7A11;

// Formats one int; results over 31 characters are cut. The medal path with a one-digit rank takes
// 30, so a longer path needs a larger buffer.
std::string format(const char* fmt, int value) {
    char text[32];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

void setText(Node* root, const char* name, const std::string& text) {
    if (auto* label = root ? ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, name) : nullptr)
        label->setString(text);
}

// Keeps what may stand in a URL path segment as it is; the rest is %XX, so
// an id cannot reach another path or add a query.
std::string escapePathSegment(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte above 127 in a signed char would be negative and index
    // outside the hex table.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // The high half of the byte comes first, then the low half. A slash is 0x2F, so 2 and
            // 15 pick "2" and "F" and give %2F.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

FragmentRank* FragmentRank::create(Size size) { return createAutoreleased<FragmentRank>(size); }

// Clearing the flag first makes posted blocks and picture callbacks that run later return before
// they touch the page.
FragmentRank::~FragmentRank() {
    *m_alive = false;
    // The table is a child and outlives this destructor body, so it must lose its pointer to the
    // page here.
    if (tableView) tableView->setDataSource(nullptr);
    // the downloader's destructor ends its registrations
    downloader.reset();
}

bool FragmentRank::init(Size size) {
    if (!RankFragment::init(size)) return false;
    setName("FragmentRank");
    rankId = Rank;
    fragInvalid = true;
    setContentSize(size);
    // every request sets its own address first
    downloader = std::make_unique<ImageDownloader>("http://127.0.0.1/");
    // Trailing slashes are stripped below because profilePictureUrl() adds its own slash after the
    // host.
    pictureHost = PlatformSettings::load().pictureHost;
    while (!pictureHost.empty() && pictureHost.back() == '/') pictureHost.pop_back();

    // Stays 0 when the row's background is not found; the table then takes the whole page height.
    float h = 0;
    selfRow = ui::LayoutLoader::createNode("csb/rankitem_0.csb");
    if (!selfRow) {
        log("FragmentRank: no csb/rankitem_0.csb; no own row");
        selfRow = Node::create();
    }
    if (Node* bg = ui::LayoutLoader::seekNodeByName(selfRow, "rank_invite_item_bg_1")) h = bg->getContentSize().height;
    selfRow->setName("rankitem_0");
    selfRow->setPosition(size.width * 0.5f, size.height - h * 0.5f);
    addChild(selfRow, 1);
    // Shows the own picture left by an earlier download, before any answer has come in.
    imgCache(kSelfTag, selfRow);

    // On a page 560 high with a row 100 high, the row is centred at 510 and the table gets the
    // lower 460. The max() keeps the height from going negative when the row is taller than the
    // page.
    tableView = ui::TableView::create(this, Size(size.width, std::max(0.f, size.height - h)));
    if (tableView) {
        tableView->setName("rank_table");
        tableView->setDirection(ui::ScrollView::Direction::VERTICAL);
        tableView->setVerticalFillOrder(ui::TableView::VerticalFillOrder::TOP_DOWN);
        tableView->setPosition(Vec2(0, 0));
        addChild(tableView);
        tableView->reloadData();
    }

    StoreData* store = StoreData::getInstance();
    store->querySelfEfficiency();
    store->queryGlobalEfficiency();
    return true;
}

Size FragmentRank::cellSizeForTable(ui::TableView*) { return Size(getContentSize().width, kCellHeight); }

// The row count and the cell contents come from the same GameGlobal list, so whoever replaces that
// list must reload the table too, as queryBack() does.
ssize_t FragmentRank::numberOfCellsInTableView(ui::TableView*) {
    return ssize_t(GameGlobal::getInstance()->getGlobalEfficiencies().size());
}

// Fills a recycled cell, or a new one when none is free. A recycled cell still carries its former
// row, so whatever depends on the row has to be set in both cases, not only when it applies.
ui::TableViewCell* FragmentRank::tableCellAtIndex(ui::TableView* table, ssize_t idx) {
    auto* cell = table ? dynamic_cast<MyTableViewCell*>(table->dequeueCell()) : nullptr;
    if (!cell) cell = MyTableViewCell::create();
    if (!cell) return nullptr;
    RankCellWidgets* w = cell->getWidgets();
    // This is a local copy, which keeps the reference v valid until the method returns.
    const std::vector<EfficiencyValue> list = GameGlobal::getInstance()->getGlobalEfficiencies();
    // An index outside the list gives back the cell as it is, without filling it.
    if (idx < 0 || size_t(idx) >= list.size()) return cell;
    const EfficiencyValue& v = list[size_t(idx)];

    // Ranks 1 to 3 show a medal in place of the number: rank 2 loads rank_label_2.png, while rank
    // 4, or a rank of 0, shows the label.
    const bool top = v.rank >= 1 && v.rank <= 3;
    if (w->medal) {
        w->medal->setVisible(top);
        if (top) w->medal->setTexture(format("res/RankLayer/rank_label_%d.png", v.rank));
    }
    if (w->rankLabel) w->rankLabel->setVisible(!top);
    // a reused cell keeps nothing of the row it showed before
    if (w->iconFrame)
        w->iconFrame->setTexture(top ? "res/RankLayer/rank_user_icon_bg_topuser.png"
                                     : "res/RankLayer/rank_user_icon_bg.png");
    // Without the test for an empty own id, a row with an empty user id would be highlighted as
    // the player's.
    const std::string self = GameGlobal::getInstance()->getSelfId();
    if (w->background)
        w->background->setTexture(!self.empty() && v.userId == self ? "res/RankLayer/rank_invite_item_bg_1.png"
                                                                     : "res/RankLayer/rank_invite_item_bg.png");
    if (w->nameLabel) w->nameLabel->setString(v.name);
    if (w->scoreLabel) w->scoreLabel->setString(format("%d", v.efficiency));
    if (w->rankLabel) w->rankLabel->setString(format("%d", v.rank));

    // The tag is the row index, not the rank or the user id, so row 0 uses the file download/0.png
    // or download/0.jpg.
    const std::string tag = format("%d", int(idx));
    // The order matters: first the former row's picture goes, then a file on disk is shown if
    // there is one, then the download may replace it. With neither, the placeholder stays.
    resetPicture(cell->getRankNode());
    imgCache(tag, cell->getRankNode());
    requestPicture(tag, v.userId);
    return cell;
}

// The ".jpg" path is returned without a check, so callers must test that the file exists.
std::string FragmentRank::picturePath(const std::string& tag) {
    FileUtils* files = FileUtils::getInstance();
    const std::string base = files->getWritablePath() + "download/" + tag;
    return files->isFileExist(base + ".png") ? base + ".png" : base + ".jpg";
}

// Host H and id 12 give H/v2.5/12/picture. An empty result tells requestPicture() to send nothing.
std::string FragmentRank::profilePictureUrl(const std::string& host, const std::string& userId) {
    if (host.empty() || userId.empty()) return "";
    return host + "/v2.5/" + escapePathSegment(userId) + "/picture";
}

void FragmentRank::requestPicture(const std::string& tag, const std::string& userId) {
    const std::string url = profilePictureUrl(pictureHost, userId);
    if (url.empty()) {
        log(pictureHost.empty() ? "FragmentRank: no picture host set; row %s keeps its picture"
                                : "FragmentRank: row %s has no user id; it keeps its picture",
            tag.c_str());
        return;
    }
    // One downloader serves all rows, so the address must be set right before each request;
    // otherwise a row would be asked for with the address of another.
    downloader->setRequestUrl(url);
    std::weak_ptr<bool> alive = m_alive;
    downloader->reqeust(tag, [this, alive](const std::string& t, Texture2D* texture) {
        // The callback holds a plain pointer to the page, so the page may be used only after this
        // check.
        if (alive.expired() || !*alive.lock()) return;
        imgChanged(t, texture);
    });
}

// Returns null when there is no texture or a node cannot be made. placePicture() ignores null, so
// the row then keeps what it shows.
ClippingNode* FragmentRank::circlePicture(const std::string& tag, Texture2D* texture) {
    if (!texture) return nullptr;
    Sprite* picture = Sprite::createWithTexture(texture);
    DrawNode* stencil = DrawNode::create();
    if (!picture || !stencil) return nullptr;
    picture->setName(tag);
    // the picture fills the circle whatever its size
    const Size s = picture->getContentSize();
    // Scaling by the shorter side leaves no gap in the circle. With radius 44, a 200 by 100
    // picture is scaled by 88 / 100 = 0.88 to 176 by 88, and the mask cuts off the sides.
    const float side = std::min(s.width, s.height);
    if (side > 0) picture->setScale(2 * kPictureRadius / side);
    stencil->drawSolidCircle(Vec2(0, 0), kPictureRadius, 0, 100, Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(stencil);
    if (!clip) return nullptr;
    clip->setAlphaThreshold(1.0f);
    clip->setName(tag);
    // The name differs from row to row, so this fixed tag is what placePicture() and
    // resetPicture() search for.
    clip->setTag(kPictureNodeTag);
    clip->addChild(picture);
    return clip;
}

// Both arguments are checked before anything is removed, so a failed picture does not cost the row
// its old one or its placeholder.
void FragmentRank::placePicture(Node* target, ClippingNode* picture) {
    if (!target || !picture) return;
    if (target->getChildByName(kPlaceholder)) target->removeChildByName(kPlaceholder, true);
    // one picture a row: a newer one replaces the older
    while (Node* old = target->getChildByTag(kPictureNodeTag)) old->removeFromParentAndCleanup(true);
    if (Node* frame = target->getChildByName(kIconFrame)) picture->setPosition(frame->getPosition());
    target->addChild(picture, 2);
}

// Undoes placePicture() on a recycled row. The placeholder is made anew only if a picture was
// removed, because placePicture() had taken it away; a row without such a picture is left alone.
void FragmentRank::resetPicture(Node* rankNode) {
    if (!rankNode) return;
    bool had = false;
    while (Node* old = rankNode->getChildByTag(kPictureNodeTag)) {
        old->removeFromParentAndCleanup(true);
        had = true;
    }
    if (had && !rankNode->getChildByName(kPlaceholder)) {
        Sprite* placeholder = Sprite::create(kPlaceholderPicture);
        if (!placeholder) return;
        placeholder->setName(kPlaceholder);
        if (Node* frame = rankNode->getChildByName(kIconFrame)) placeholder->setPosition(frame->getPosition());
        rankNode->addChild(placeholder, 2);
    }
}

void FragmentRank::imgCache(const std::string& tag, Node* node) {
    const std::string path = picturePath(tag);
    if (!FileUtils::getInstance()->isFileExist(path)) return;
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    if (!texture) {
        log("FragmentRank: the cached picture %s does not decode; the row keeps its picture", path.c_str());
        return;
    }
    // For kSelfTag the node argument is ignored and the own row is used.
    placePicture(tag == kSelfTag ? selfRow : node, circlePicture(tag, texture));
}

void FragmentRank::imgChanged(const std::string& tag, Texture2D* texture) {
    const std::string path = picturePath(tag);
    // The delivered texture is the fallback for when the file is missing or does not decode.
    Texture2D* picture = texture;
    if (FileUtils::getInstance()->isFileExist(path)) {
        // the file was just rewritten: read it anew, not an older copy
        TextureCache::getInstance()->removeTextureForKey(path);
        if (Texture2D* fromFile = TextureCache::getInstance()->addImage(path)) picture = fromFile;
    }
    Node* target = nullptr;
    if (tag == kSelfTag) {
        target = selfRow;
    } else if (tableView) {
        // The tag is turned back into the row index, so "3" finds row 3 if the table currently has
        // a cell for it.
        auto* cell = dynamic_cast<MyTableViewCell*>(tableView->cellAtIndex(std::atoi(tag.c_str())));
        if (!cell) return;  // scrolled out of view; the file stays in the cache
        target = cell->getRankNode();
    }
    placePicture(target, circlePicture(tag, picture));
}

// The answer is copied into the block, since the reference may no longer be valid when the game
// thread runs it.
void FragmentRank::querySelfBack(const EfficiencyValue& value) {
    log("%s,%s,%d,%d", value.name.c_str(), value.userId.c_str(), value.rank, value.efficiency);
    std::weak_ptr<bool> alive = m_alive;
    GameThread::post([this, alive, v = value] {
        if (alive.expired() || !*alive.lock()) return;
        setText(selfRow, "BitmapFontLabel_rankno", format("%d", v.rank));
        setText(selfRow, "BitmapFontLabel_name", v.name);
        int e = v.efficiency;
        // A score of 0 from the platform is replaced by the efficiency the game itself works out,
        // so the own row does not show 0 while the game has a value.
        if (e == 0) e = GameConfig::getInstance()->getCurrentEfficiency();
        setText(selfRow, "BitmapFontLabel_1", replaceFirstNumber(ScreenTexts::get(ScreenTexts::RankBest), e));
        // The own user id is known only from this answer, so the own picture is requested here and
        // not in init().
        requestPicture(kSelfTag, v.userId);
    });
}

// The list must be stored before reloadData(), because the table's data source methods read it
// back from GameGlobal.
void FragmentRank::queryBack(const std::vector<EfficiencyValue>& values) {
    std::weak_ptr<bool> alive = m_alive;
    GameThread::post([this, alive, list = values] {
        if (alive.expired() || !*alive.lock()) return;
        GameGlobal::getInstance()->setGlobalEfficiencies(list);
        const std::string self = GameGlobal::getInstance()->getSelfId();
        auto own = std::find_if(list.begin(), list.end(),
                                [&](const EfficiencyValue& v) { return !self.empty() && v.userId == self; });
        // A player missing from a list of 50 is shown as ">50". querySelfBack() writes the same
        // label, so the answer handled last decides what it shows.
        setText(selfRow, "BitmapFontLabel_rankno",
                own != list.end() ? format("%d", own->rank) : format(">%d", int(list.size())));
        if (tableView) tableView->reloadData();
    });
}
