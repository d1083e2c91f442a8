/*
 * Shows one page of shop items at a time and carries out purchases. m_page is the state that the
 * rest hangs on: with a button's slot it gives the item id, both when a card is filled in and when
 * it is bought. init() wires tabs and buy buttons once; switching a page goes through
 * showCurrentLayer(), which picks the panel and then fills it. A purchase takes the price first,
 * then credits the item, and ends by refreshing the skill counts and announcing the change.
 */
#include "screens/store/StoreLayer.h"

#include "app/ButtonListenerAction.h"
#include "app/NodeMsg.h"
#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "data/XMLData.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/main/ScreenTexts.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/store/PromptLayer.h"
#include "services/GameSounds.h"
#include "services/GameText.h"

using namespace engine;

// The store now open, or null. Prompts read it to decide whether a new store is needed.
StoreLayer* StoreLayer::s_instance = nullptr;

namespace {
const char* const kClick = GameSounds::kButtonClick;
// Indexed by page, so the order must follow the page numbers.
const char* const kTabPictures[4] = {"gold", "fish", "mint", "skill"};
std::string text(int id) { return GameText::getInstance()->getText(id); }
std::string times(const char* sign, int n) { return sign + std::to_string(n); }
}  // namespace

StoreLayer* StoreLayer::create(int page, bool) { return createAutoreleased<StoreLayer>(page); }

StoreLayer::~StoreLayer() {
    // The check matters when a newer store has already taken the pointer: an older one going away
    // must not clear it.
    if (s_instance == this) s_instance = nullptr;
}

bool StoreLayer::init(int page) {
    if (!Layer::init()) return false;
    // The page indexes arrays of four, so a value outside the range has to be replaced before it
    // is stored.
    if (page < SHOP_GOLD || page > SHOP_SKILL) {
        log("StoreLayer: no page %d; showing the gold page", page);
        page = SHOP_GOLD;
    }
    m_page = page;
    s_instance = this;
    setName("StoreLayer");
    if (BarrierLayer* barrier = BarrierLayer::create()) {
        barrier->setScale(10.f);
        addChild(barrier, -1);
    }
    m_root = ui::LayoutLoader::createNode("cbcsb/StoreLayer.csb");
    if (!m_root) {
        log("StoreLayer: no layout \"cbcsb/StoreLayer.csb\"; the store only dims the screen");
        return true;
    }
    m_root->setName("StoreLayerCsb");
    addChild(m_root);
    if (auto* close = ui::LayoutLoader::seekNodeByName<ui::Button>(m_root, "close_bt"))
        ButtonListenerAction(close, [this] { this->close(); }, kClick);
    // the caption in the panel's head band, as the other screens have
    if (auto* title = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(m_root, "title_text"))
        title->setString(ScreenTexts::get(ScreenTexts::ScreenStore));
    // The three currency pages share one panel and differ only in what is written into it; the
    // skill page has its own.
    m_panels[0] = m_panels[1] = m_panels[2] = ui::LayoutLoader::seekNodeByName(m_root, "p_0_2");
    m_panels[3] = ui::LayoutLoader::seekNodeByName(m_root, "p_3");
    for (int i = 0; i < 4; ++i) {
        // The layout tags serve only to find the buttons. Each is then given its bare page or slot
        // as tag, which is what the handlers read, so the lookup has to come before setTag().
        m_tabs[i] = dynamic_cast<ui::Button*>(ui::LayoutLoader::seekNodeByTag(m_root, 2000 + i));
        if (m_tabs[i]) {
            m_tabs[i]->setTag(i);
            ui::Button* tab = m_tabs[i];
            ButtonListenerAction(tab, [this, tab] { layerButtonHandle(tab); }, kClick);
        }
        // Slot i has a buy button in each panel, 3000 + i in the shared one and 1000 + i on the
        // skill page. Both end up with tag i, since the page at the time of the press tells them
        // apart.
        for (auto [panel, tag] : {std::pair<Node*, int>{m_panels[0], 3000 + i}, {m_panels[3], 1000 + i}}) {
            auto* buy = panel ? dynamic_cast<ui::Button*>(ui::LayoutLoader::seekNodeByTag(panel, tag)) : nullptr;
            if (!buy) continue;
            buy->setTag(i);
            ButtonListenerAction(buy, [this, buy] { buttonHandle(buy); }, kClick);
        }
    }
    showCurrentLayer();
    DialogAction::openDialog(this);
    return true;
}

void StoreLayer::onExit() {
    // Covers a store that leaves the scene without close() having been called.
    if (s_instance == this) s_instance = nullptr;
    Layer::onExit();
}

void StoreLayer::close() {
    if (m_closing) return;
    m_closing = true;
    // Given up as soon as closing starts, so that a prompt raised meanwhile does not count this
    // store as open.
    if (s_instance == this) s_instance = nullptr;
    DialogAction::closeDialog(this);
}

void StoreLayer::showCurrentLayer() {
    // Hiding must be finished before one panel is shown. Entries 0 to 2 are the same node, so a
    // single pass on page 0 would show it and hide it again at entry 1.
    for (Node* panel : m_panels)
        if (panel) panel->setVisible(false);
    if (m_panels[m_page]) m_panels[m_page]->setVisible(true);
    for (int i = 0; i < 4; ++i) {
        if (!m_tabs[i]) continue;
        // On page 1 the fish tab gets "tab_fish_on.png" and the gold tab "tab_gold.png".
        const std::string picture = std::string("res/store/tab_") + kTabPictures[i] + (i == m_page ? "_on" : "") + ".png";
        m_tabs[i]->loadTextureNormal(picture);
        m_tabs[i]->setHighlighted(i == m_page);
        m_tabs[i]->setBright(true);
    }
    updateCurrentLayer();
}

// Fills the four cards of the current page. The shared panel is rewritten on each call, because it
// may still show another currency; the skill panel is filled once, and later calls only renew its
// counts.
void StoreLayer::updateCurrentLayer() {
    XMLData* data = XMLData::getInstance();
    Node* panel = m_panels[m_page];
    if (!panel) return;
    for (int i = 0; i < 4; ++i) {
        // Ids run on from page to page: page 2 begins at 2 * 4 + 1 = 9 and covers 9 to 12. A slot
        // without an item keeps what it showed.
        ShopPropData* item = data->getShopPropData(getBeginID(m_page) + i);
        if (!item) continue;
        const std::string picture = "res/store/" + item->getStyle() + ".png";
        if (m_page != SHOP_SKILL) {
            if (auto* image = dynamic_cast<ui::ImageView*>(ui::LayoutLoader::seekNodeByTag(panel, 3200 + i)))
                image->loadTexture(picture);
            setButtonFont(ui::LayoutLoader::seekNodeByName<ui::Button>(panel, "buy_bt" + std::to_string(i)), item);
            if (auto* amount = dynamic_cast<ui::TextWidgetBase*>(ui::LayoutLoader::seekNodeByTag(panel, 3100 + i)))
                amount->setString(times("X", item->getAddNum()));
            // the card's name strip, as on the skill page
            if (auto* name = dynamic_cast<ui::TextWidgetBase*>(ui::LayoutLoader::seekNodeByTag(panel, 3300 + i)))
                name->setString(text(item->getNameTextId()));
        } else if (!m_skillBuilt) {
            // Guarded by m_skillBuilt because the caption below is a new child of the button, and
            // a second pass would stack another on top of it.
            if (auto* sprite = dynamic_cast<Sprite*>(ui::LayoutLoader::seekNodeByTag(panel, 900 + i)))
                sprite->setTexture(picture);
            if (auto* buy = ui::LayoutLoader::seekNodeByName<ui::Button>(panel, "buy_bt" + std::to_string(i))) {
                ui::Text* caption = ui::Text::create(text(1), "", 28);
                caption->setPosition(Vec2(buy->getContentSize().width * 0.5f, buy->getContentSize().height * 0.55f));
                caption->setTextColor(Color4B(33, 59, 110, 255));
                caption->setName("buy_caption");
                buy->addChild(caption);
            }
            if (Node* holder = ui::LayoutLoader::seekNodeByTag(panel, 1600 + i))
                if (auto* amount = dynamic_cast<ui::TextWidgetBase*>(holder->getChildByTag(1)))
                    amount->setString(times("X", item->getAddNum()));
            if (auto* name = dynamic_cast<ui::TextWidgetBase*>(ui::LayoutLoader::seekNodeByTag(panel, 1100 + i)))
                name->setString(text(item->getNameTextId()));
            // Kept so that updateCurrentSkillNum() can rewrite the count after a purchase without
            // searching the layout again.
            m_skillCounts[i] = dynamic_cast<ui::TextWidgetBase*>(ui::LayoutLoader::seekNodeByTag(panel, 1200 + i));
            if (auto* price = dynamic_cast<ui::TextWidgetBase*>(ui::LayoutLoader::seekNodeByTag(panel, 1900 + i)))
                price->setString(std::to_string(static_cast<int>(item->getPrice())));  // beside the fish
        }
    }
    // Has to follow the loop: it writes to the labels found there and sets the flag that stops the
    // skill cards being built again.
    updateCurrentSkillNum();
}

void StoreLayer::updateCurrentSkillNum() {
    if (m_page != SHOP_SKILL) return;
    m_skillBuilt = true;
    GameConfig* config = GameConfig::getInstance();
    XMLData* data = XMLData::getInstance();
    for (int i = 0; i < 4; ++i) {
        ShopPropData* item = data->getShopPropData(getBeginID(SHOP_SKILL) + i);
        const int kind = item ? item->getAddType() : 0;
        // Only kinds from Shield to Freeze have a skill to count, so other items leave their label
        // alone. The range test relies on these values lying next to each other.
        if (!m_skillCounts[i] || kind < GameItems::Shield || kind > GameItems::Freeze) continue;
        SkillInfo& skill = config->getSkillInfoByGameItem(static_cast<GameItem>(kind));
        if (skill.id != SkillInfo::SkillNone) m_skillCounts[i]->setString(text(3) + std::to_string(skill.count));
    }
}

// Writes the price on a buy button. Icon and label live under one holder node, tagged 999, so that
// a page change can throw out the old price without touching the button's other children.
void StoreLayer::setButtonFont(ui::Button* button, ShopPropData* item) {
    if (!button || !item) return;
    Node* holder = button->getChildByTag(999);
    if (!holder) {
        holder = Node::create();
        holder->setTag(999);
        button->addChild(holder);
    }
    holder->removeAllChildren();
    const Size size = button->getContentSize();
    ui::Text* label = ui::Text::create("", "", 30);
    // Price type 3 is fish and 4 is gold, shown as an icon with a number. For other types the
    // price is used as a text id and the text stands alone in the middle.
    if (item->getPriceType() == 3 || item->getPriceType() == 4) {
        Sprite* icon = Sprite::create(item->getPriceType() == 3 ? "res/store/fish_icon.png" : "res/GameMainScene/top_gold.png");
        if (icon) {
            icon->setPosition(Vec2(size.width * 0.26f, size.height * 0.55f));
            icon->setScale(0.7f);
            holder->addChild(icon);
        }
        // The fraction is cut off just as onBuy() does it, so the number shown is the number
        // charged: 12.9 reads 12 and costs 12.
        label->setString(std::to_string(static_cast<int>(item->getPrice())));
        label->setPosition(Vec2(size.width * 0.63f, size.height * 0.55f));
    } else {
        label->setString(text(static_cast<int>(item->getPrice())));
        label->setPosition(Vec2(size.width * 0.5f, size.height * 0.55f));
    }
    label->setTextColor(Color4B(33, 59, 110, 255));
    label->setName("price");
    holder->addChild(label);
}

void StoreLayer::showFishLayer() {
    m_page = SHOP_FISH;
    // Refreshes even when the fish page is already up, unlike a press on a tab.
    showCurrentLayer();
}

void StoreLayer::layerButtonHandle(Node* tab) {
    if (!tab) return;
    const int page = tab->getTag();
    // The tag becomes an array index through m_page, so a tag that is no page is dropped here.
    if (page < SHOP_GOLD || page > SHOP_SKILL) return;
    if (page != m_page) {
        m_page = page;
        showCurrentLayer();
    }
}

void StoreLayer::buttonHandle(Node* buy) {
    if (!buy) return;
    // The same sum as in updateCurrentLayer(), so the item bought is the one on the card: page 1,
    // slot 2 gives 5 + 2 = 7.
    ShopPropData* item = XMLData::getInstance()->getShopPropData(getBeginID(m_page) + buy->getTag());
    if (!item) return;
    onBuy(item);
}

void StoreLayer::onBuy(ShopPropData* item) {
    if (!item) return;
    GameConfig* config = GameConfig::getInstance();
    const int n = static_cast<int>(item->getPrice());
    const int type = item->getPriceType();
    // what is priced in fish or gold is paid for; nothing is handed out unpaid
    bool paid = true;
    // The purse change is also the test: false means the price was not taken, and the item is then
    // not credited. Any other price type counts as unpaid.
    if (type == 3) paid = config->changeAndSaveFishNum(-n);
    else if (type == 4) paid = config->changeAndSaveGoldNum(-n);
    else paid = false;
    if (!paid) {
        if (type == 4) {
            addChild(PromptLayer::create(PromptLayer::Gold, text(1000)), 3);
        } else if (type == 3) {
            // The prompt is a child of the store and the page changes underneath it, so closing
            // the prompt uncovers the fish on sale. A lack of gold leaves the page as it is.
            addChild(PromptLayer::create(PromptLayer::Fish, text(2)), 3);
            showFishLayer();
        } else {
            log("StoreLayer: shop item %d has no price this store takes (price type %d)", item->getSid(), type);
        }
    } else {
        const int amount = item->getAddNum();
        // What is credited depends on the add type alone, not on the currency paid. A mint item
        // with price 50, price type 3 and add number 10 takes 50 fish and adds 10 mint.
        switch (item->getAddType()) {
            case GameItems::Mint:
                config->changeAndSaveMintNum(amount);
                break;
            case GameItems::Gold:
                config->changeAndSaveGoldNum(amount);
                break;
            case GameItems::Fish:
                config->changeAndSaveFishNum(amount);
                break;
            case GameItems::Shield:
            case GameItems::Bomb:
            case GameItems::Freeze: {
                SkillInfo& skill = config->getSkillInfoByGameItem(static_cast<GameItem>(item->getAddType()));
                // The price is already gone here, so a skill that cannot be raised must lead to a
                // refund in the same currency. The type can only be 3 or 4 at this point, which is
                // why the last branch may assume gold. Skill counts are stored only after a change
                // that succeeded.
                if (skill.id != SkillInfo::SkillNone && config->changeSkillNum(skill.id, amount)) {
                    config->storeSkillNum();
                } else if (type == 3) {
                    config->changeAndSaveFishNum(n);  // refused: the price comes back
                } else {
                    config->changeAndSaveGoldNum(n);
                }
                break;
            }
            default:
                break;
        }
    }
    // Reached after a refused purchase as well, so listeners get the message whether or not
    // anything changed.
    updateCurrentSkillNum();
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
}
