/*
 * Fills the pre-battle panel by finding widgets by name in a csb layout and writing values from
 * GameConfig and ScreenTexts into them. The base init stores the level position and makes the
 * picture frames available, the subclass init then loads its layout and fills it, and a later
 * start() connects the buttons to the click handler. On a normal level the task descriptions are
 * gathered once and shared by the warning line and the extra tab, so they must be ready before
 * either is built. The two tabs are sibling panels, and the visibility of the normal one is the
 * only record of which tab is open. A layout that fails to load makes init fail, whereas a missing
 * label, icon or button is skipped.
 */
#include "screens/levelpanel/GameTaskContentView.h"

#include <algorithm>
#include <map>
#include <cstdio>
#include <set>

#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/ScreenUi.h"
#include "screens/dialogs/ToUtf8.h"
#include "screens/main/ScreenTexts.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"

using namespace engine;
using screenui::seek;

namespace {
// Also the folder handed to translateStatic, which takes picture names without ".png", while the
// frame names looked up in the cache carry it.
const char* const kFolder = "res/GameTaskLayer";
const char* const kFrames = "res/GameTaskLayer/gametask_frames.plist";

void loadFrames() {
    // asked by a frame, not by the sheet: a scene change may have dropped the
    // frames nothing showed while the sheet still reads as loaded
    auto* cache = SpriteFrameCache::getInstance();
    bool all = cache->getSpriteFrameByName("gametask_extra_mission.png") &&
               cache->getSpriteFrameByName("gametask_level_information.png");
    // Stops at the first missing frame, since one gap is enough to read the whole sheet again.
    for (int i = 1; i <= 3 && all; ++i)
        all = cache->getSpriteFrameByName("star_yellow" + std::to_string(i) + ".png") &&
              cache->getSpriteFrameByName("star_grey" + std::to_string(i) + ".png");
    if (!all) cache->addSpriteFramesWithFile(kFrames);
}

// Swaps the picture of a node that may be a Sprite or an ImageView, depending on the layout. A
// sprite keeps its present picture when the frame is not in the cache, and a null node or another
// type is left alone.
void setFrame(Node* node, const std::string& frame) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) sprite->setSpriteFrame(f);
    } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        image->loadTexture(frame, ui::TextureResType::PLIST);
    }
}

// Item 7 gives "game/bonus/bonus_7.png".
std::string bonusPicture(int item) { return "game/bonus/bonus_" + std::to_string(item) + ".png"; }
}  // namespace

// ---------------------------------------------------------------- base

bool GameTaskContentView::init(const TollgatePosition& position) {
    if (!ui::Layout::init()) return false;
    m_position = position;
    // Has to come before the subclass fills its layout, because the stars and the tab picture are
    // looked up by frame name.
    loadFrames();
    return true;
}

void GameTaskContentView::translateStatic(Node* widget, const std::string& dir, const std::string& file) {
    if (!widget) return;
    LocaleManager* locale = LocaleManager::getInstance();
    if (locale->getCurrentLanguage().empty()) return;
    // a language without this picture keeps the plain one
    const std::string path = locale->generatePath(dir, file);
    // Checked before the widget is touched, so a missing file costs a log line and not the picture
    // already shown.
    if (!FileUtils::getInstance()->isFileExist(path)) {
        log("GameTaskLayer: no localised picture %s", path.c_str());
        return;
    }
    locale->translateStatic(widget, dir, file);
}

std::string GameTaskContentView::numberedTask(int number, const std::string& text) {
    // The number goes into the template before the text is joined on, so a figure inside the text,
    // such as the 39 of a time limit, can't be the one replaced.
    return replaceFirstNumber(ScreenTexts::get(ScreenTexts::TaskRowNumber), number) + text;
}

void GameTaskContentView::showAlert(ui::TextWidgetBase* alert, const std::string& text) {
    if (!alert) return;
    if (Label* label = alert->getVirtualRenderer()) {
        label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
        // The wrap width is in the label's own units, before scaling. At scale 0.5 the label wraps
        // at 500 / 0.5 = 1000 units, which covers 500 on screen. The floor of 0.1 avoids a
        // division by zero and caps the width at 5000.
        label->setMaxLineWidth(kAlertWidth / std::max(0.1f, alert->getScaleX()));
    }
    alert->setString(text);
}

void GameTaskContentView::wire(Node* parent) {
    for (const char* name : {"Button_task_start", "Button_task_close"}) {
        auto* button = seek<ui::Button>(parent, name);
        if (!button) continue;
        // The handler is read at the moment of the click, so it may be set or replaced after
        // start(); with none set, a click does nothing.
        button->addClickEventListener([this](Ref* sender) {
            if (m_clickHandler) m_clickHandler(sender);
        });
    }
}

// ---------------------------------------------------------------- normal

GameTaskContentView_Normal* GameTaskContentView_Normal::create(const TollgatePosition& position) {
    return createAutoreleased<GameTaskContentView_Normal>(position);
}

bool GameTaskContentView_Normal::init(const TollgatePosition& position) {
    if (!GameTaskContentView::init(position)) return false;
    setName("GameTaskLayer");
    m_root = ui::LayoutLoader::createNode("csb/GameTaskLayer_normal.csb");
    if (!m_root) {
        log("GameTaskLayer: no layout csb/GameTaskLayer_normal.csb");
        return false;
    }
    m_root->setName("GameTaskLayerCsb");
    addChild(m_root);
    m_bg = seek<ui::ImageView>(m_root, "Image_bg");
    if (auto* tab = seek<ui::ImageView>(m_bg, "Image_tab")) {
        // The tab is an image and not a button, so touch is switched on here and tabChanged picks
        // out the finished tap itself.
        tab->setTouchEnabled(true);
        tab->addTouchEventListener(
            [this](Ref* sender, ui::Widget::TouchEventType type) { tabChanged(static_cast<Node*>(sender), type); });
        translateStatic(tab, kFolder, "gametask_extra_mission");
    }
    const std::string levelText = toUtf8(std::to_string(position.tollgateIndex).c_str());
    if (auto* label = seek<ui::TextWidgetBase>(m_root, "BitmapFontLabel_task_tollgate")) label->setString(levelText);
    if (auto* caption = seek<ui::TextWidgetBase>(m_root, "Text_level")) {
        std::string text = ScreenTexts::get(ScreenTexts::Level);
        // Only the first "%d" is replaced, by its two characters: for level 12 the "12" takes
        // their place. A text without the mark is shown unchanged.
        const size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, levelText);
        caption->setString(text);
    }
    if (auto* caption = seek<ui::TextWidgetBase>(m_root, "Text_reward"))
        caption->setString(ScreenTexts::get(ScreenTexts::ClearReward));
    if (auto* caption = seek<ui::TextWidgetBase>(m_root, "Text_no_extra"))
        caption->setString(ScreenTexts::get(ScreenTexts::NoExtraTasks));
    const std::map<std::string, std::string> replacements = {{"BitmapFontLabel_task_tollgate", levelText}};
    LocaleManager::getInstance()->translateUIContent("GameTaskLayer_normal", m_root, &replacements);
    m_normalPanel = seek<ui::Widget>(m_root, "Panel_content_normal");
    m_normalList = seek<ui::ListView>(m_normalPanel, "ListView_1");
    m_extraPanel = seek<ui::Widget>(m_root, "Panel_content_extra");
    m_extraList = seek<ui::ListView>(m_extraPanel, "ListView_extra");
    // initTaskData comes first because the next two calls read m_descs: initNormalList for the
    // warning line and initListView for the task rows.
    initTaskData();
    initNormalList();
    initListView();
    initStar();
    initWeapons();
    // Opens on the first tab. Exactly one panel should be visible from here on, as tabChanged
    // works out the next state from the normal panel alone.
    if (m_normalPanel) m_normalPanel->setVisible(true);
    if (m_extraPanel) m_extraPanel->setVisible(false);
    return true;
}

// Rebuilds m_descs from the level config that GameConfig currently holds. That call takes no
// position, while stars and completion marks are looked up by m_position, so both must refer to
// the same level when the view is created.
void GameTaskContentView_Normal::initTaskData() {
    m_descs.clear();
    GameConfig* config = GameConfig::getInstance();
    for (const GameTaskAwardInfo& entry : config->getTollgateConfig().tasks) {
        // the plain clearing reward has its own row on the first tab
        if (entry.taskid == 0) continue;
        GameTaskDesc desc = config->getTaskDesc(entry.taskid, entry.args);
        // Awards that come with the task description win; those of the level's entry are used only
        // when it has none.
        if (desc.awards.empty()) desc.awards = entry.awards;
        m_descs.push_back(desc);
    }
}

void GameTaskContentView_Normal::initNormalList() {
    if (auto* alert = seek<ui::TextWidgetBase>(m_normalPanel, "BitmapFontLabel_alert")) {
        std::string text;
        // There is no break, so with several tasks of type 3 or 4 the last one supplies the line.
        // With none the text stays empty and clears whatever the layout had there.
        for (const GameTaskDesc& desc : m_descs)
            if (desc.type == 3 || desc.type == 4) text = desc.desc;
        showAlert(alert, text);
    }
    if (!m_normalList) return;
    m_normalList->removeAllItems();
    m_normalList->setGravity(ui::ListView::Gravity::CENTER_HORIZONTAL);
    // The first entry with task id 0 is the clearing reward, the same id initTaskData leaves out
    // of the extra tasks.
    const GameTaskAwardInfo* plain = nullptr;
    for (const GameTaskAwardInfo& entry : GameConfig::getInstance()->getTollgateConfig().tasks)
        if (entry.taskid == 0) {
            plain = &entry;
            break;
        }
    const size_t count = plain ? plain->awards.size() : 0;
    // The list is made as wide as its cells: two awards give 270 by 105, and no clearing reward
    // gives width 0.
    m_normalList->setContentSize(Size(135.f * count, 105.f));
    if (!plain) return;
    for (const ItemChance& award : plain->awards) {
        Node* node = ui::LayoutLoader::createNode("csb/Node_Normal_get.csb");
        if (!node) continue;
        if (Node* panel = seek(node, "Panel_1")) {
            if (auto* icon = seek<Sprite>(panel, "sprite_normalitem_icon")) icon->setTexture(bonusPicture(award.itemID));
            if (auto* num = seek<ui::TextWidgetBase>(panel, "BitmapFontLabel_normalitem_num"))
                num->setString("+" + std::to_string(award.num));
        }
        // The loaded node is wrapped in a Layout of fixed size, which gives the list an item to
        // measure. Its position, 67.5 by 52.5, is the middle of the 135 by 105 cell.
        ui::Layout* cell = ui::Layout::create();
        cell->setContentSize(Size(135, 105));
        node->setPosition(67.5f, 52.5f);
        cell->addChild(node);
        m_normalList->pushBackCustomItem(cell);
    }
}

void GameTaskContentView_Normal::initListView() {
    if (!m_extraList) return;
    m_extraList->removeAllItems();
    m_extraList->setGravity(ui::ListView::Gravity::CENTER_HORIZONTAL);
    std::set<GameTaskInfo> done;
    // Completion records are asked for only when there are tasks to compare them with.
    if (!m_descs.empty()) done = GameConfig::getInstance()->getAwardTaskInfo(m_position);
    int number = 0;
    for (const GameTaskDesc& desc : m_descs) {
        // Counted before the row is loaded, so a row that fails to load leaves a gap: if row 2 is
        // skipped, the next one is still numbered 3.
        ++number;
        Node* node = ui::LayoutLoader::createNode("csb/Node_TaskItem_ok.csb");
        if (!node) continue;
        Node* panel = seek(node, "Panel_1");
        Node* award = seek(panel, "Node_award");
        Node* mark = seek(panel, "gametask_item_complete_1");
        if (mark) {
            translateStatic(mark, kFolder, "gametask_item_complete");
            // Hidden by default, and shown again below only for a task found among the completed
            // ones.
            mark->setVisible(false);
        }
        // Tasks of other types, including the warning types 3 and 4, still get a row, but without
        // a reward. Where there are several awards, only the first is displayed.
        const bool rewarded = (desc.type == 1 || desc.type == 2) && !desc.awards.empty();
        if (award) {
            award->setVisible(rewarded);
            if (rewarded) {
                if (auto* icon = seek<Sprite>(award, "sprite_taskitem_icon"))
                    icon->setTexture(bonusPicture(desc.awards.front().itemID));
                if (auto* num = seek<ui::TextWidgetBase>(award, "BitmapFontLabel_taskitem_num"))
                    num->setString("+" + std::to_string(desc.awards.front().num));
            }
        }
        GameTaskInfo key;
        key.id = desc.id;
        key.args = desc.args;
        // The stamp takes the reward's place, so the award is hidden again even if it was made
        // visible above. Without a stamp widget the reward stays.
        if (mark && done.count(key)) {
            mark->setVisible(true);
            if (award) award->setVisible(false);
        }
        log("%d,%s", number, desc.desc.c_str());
        if (auto* content = seek<ui::TextWidgetBase>(panel, "BitmapFontLabel_taskitem_content")) {
            if (Label* label = content->getVirtualRenderer()) {
                // the reward or its stamp keeps its corner
                label->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
                // Same conversion as in showAlert: at scale 0.5 the text wraps at 370 / 0.5 = 740
                // label units.
                label->setMaxLineWidth(kTaskTextWidth / std::max(0.1f, content->getScaleX()));
            }
            // set after the line width, so the widget takes the wrapped size
            // and its left edge stays at the row's margin
            content->setString(numberedTask(number, desc.desc));
        }
        ui::Layout* cell = ui::Layout::create();
        cell->setContentSize(Size(500, 100));
        node->setPosition(250, 50);
        cell->addChild(node);
        m_extraList->pushBackCustomItem(cell);
    }
    // Depends on the task list and not on the rows built, so the "no extra tasks" text stays
    // hidden even if rows failed to load.
    if (auto* none = seek(m_extraPanel, "Text_no_extra")) none->setVisible(m_descs.empty());
}

void GameTaskContentView_Normal::initStar() {
    Node* stars = seek(m_normalPanel, "Panel_star");
    if (!stars) return;
    const int won = GameConfig::getInstance()->getLevelStar(m_position);
    for (int i = 1; i <= 3; ++i) {
        Node* star = seek(stars, "gametask_star" + std::to_string(i));
        if (!star) continue;
        // With 2 stars won, stars 1 and 2 get star_yellow1.png and star_yellow2.png, and the third
        // gets star_grey3.png.
        setFrame(star, (i <= won ? "star_yellow" : "star_grey") + std::to_string(i) + ".png");
    }
}

void GameTaskContentView_Normal::initWeapons() {
    Node* slots = seek(m_bg, "Panel_weapons");
    if (!slots) return;
    if (auto* caption = seek<ui::TextWidgetBase>(slots, "Text_weapons"))
        caption->setString(ScreenTexts::get(ScreenTexts::Weapons));
    GameConfig* config = GameConfig::getInstance();
    const std::vector<int>& worn = config->getWearWeaponVec();
    for (int i = 0; i < 3; ++i) {
        Node* slot = seek(slots, "weapon_slot" + std::to_string(i + 1));
        if (!slot) continue;
        auto* icon = seek<Sprite>(slot, "weapon_icon");
        if (!icon) continue;
        // The bound check covers fewer than three worn weapons: with two, the third slot gets a
        // null weapon. An id without weapon data ends the same way, with its icon hidden.
        WeaponData* weapon = i < static_cast<int>(worn.size()) ? config->getWeaponDataBySid(worn[i]) : nullptr;
        icon->setVisible(weapon != nullptr);
        if (weapon) icon->setTexture("game/weapon/" + weapon->getIconStyle());
    }
}

bool GameTaskContentView_Normal::isNormalPanelShown() const { return m_normalPanel && m_normalPanel->isVisible(); }

// Flips between the two tabs when a touch ends on the tab; other touch phases are ignored. Both
// panels are needed, otherwise hiding one would leave nothing in its place.
void GameTaskContentView_Normal::tabChanged(Node* sender, ui::Widget::TouchEventType type) {
    if (type != ui::Widget::TouchEventType::ENDED || !m_normalPanel || !m_extraPanel) return;
    const bool normal = !m_normalPanel->isVisible();
    m_normalPanel->setVisible(normal);
    m_extraPanel->setVisible(!normal);
    if (auto* tab = dynamic_cast<ui::ImageView*>(sender)) {
        // The tab shows the page the next tap leads to, not the one now open. The first tap hides
        // the normal panel, so the tab changes to gametask_level_information.
        const std::string name = normal ? "gametask_extra_mission" : "gametask_level_information";
        // The plain picture is loaded first, so a language without its own version shows the right
        // plain one and not the previous tab's.
        tab->loadTexture(name + ".png", ui::TextureResType::PLIST);
        translateStatic(tab, kFolder, name);
    }
}

// Needs a successful init, since the buttons are searched for inside m_bg.
void GameTaskContentView_Normal::start() {
    wire(m_bg);
    if (auto* start = seek<ui::Button>(m_bg, "Button_task_start")) translateStatic(start, kFolder, "gametask_btn_start");
}

void GameTaskContentView_Normal::onEnter() { ui::Layout::onEnter(); }

void GameTaskContentView_Normal::onExit() { ui::Layout::onExit(); }

// ---------------------------------------------------------------- gift

GameTaskContentView_Gift* GameTaskContentView_Gift::create(const TollgatePosition& position) {
    return createAutoreleased<GameTaskContentView_Gift>(position);
}

bool GameTaskContentView_Gift::init(const TollgatePosition& position) {
    // The picture frames are loaded here as well, through the base init, although this panel has
    // no stars or tabs to fill.
    if (!GameTaskContentView::init(position)) return false;
    m_root = ui::LayoutLoader::createNode("csb/GameTaskLayer_gift.csb");
    if (!m_root) {
        log("GameTaskLayer: no layout csb/GameTaskLayer_gift.csb");
        return false;
    }
    m_root->setName("GameTaskLayerCsb");
    addChild(m_root);
    m_gift = seek<ui::Widget>(m_root, "Panel_gift");
    const std::string levelText = toUtf8(std::to_string(position.tollgateIndex).c_str());
    if (auto* label = seek<ui::TextWidgetBase>(m_gift, "BitmapFontLabel_task_tollgate")) label->setString(levelText);
    if (auto* caption = seek<ui::TextWidgetBase>(m_gift, "Text_level")) {
        std::string text = ScreenTexts::get(ScreenTexts::Level);
        const size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, levelText);
        caption->setString(text);
    }
    const std::map<std::string, std::string> replacements = {{"BitmapFontLabel_task_tollgate", levelText}};
    LocaleManager::getInstance()->translateUIContent("GameTaskLayer_gift", m_root, &replacements);
    // Set after translateUIContent, so this text is the one that remains if the translation also
    // wrote to the label.
    if (auto* caption = seek<ui::TextWidgetBase>(m_gift, "Text_gift"))
        caption->setString(ScreenTexts::get(ScreenTexts::GiftLevel));
    return true;
}

// Same wiring as on a normal level, but the buttons are looked for inside the gift panel.
void GameTaskContentView_Gift::start() {
    wire(m_gift);
    if (auto* start = seek<ui::Button>(m_gift, "Button_task_start"))
        translateStatic(start, kFolder, "gametask_btn_start");
}
