/*
 * Shows one star's map as pages stacked upwards in a scroll view, with numbered level buttons and
 * portals to the neighbouring stars. loadMap builds the pages, initMapScroll puts them into the
 * view, and loadAllMapButton then numbers and dresses their buttons; moveToStar repeats that order
 * for another star. A tap on a level passes through buttonHandle, which checks the player's
 * supplies, and ends in jumpTo, which opens the level's task panel. The star in m_starID and the
 * pages in m_pages are what these steps share.
 */
#include "screens/starmap/DuplicateChoiceScene.h"

#include <random>

#include "app/StringUtils.h"
#include "app/VornLoadingScene.h"
#include "data/GameConfig.h"
#include "data/XMLData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAlert.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/levelpanel/GameTaskLayer.h"
#include "screens/main/ButtonArmature.h"
#include "screens/main/ResourceShow.h"
#include "screens/main/ScreenTexts.h"
#include "screens/store/PromptLayer.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/StoreData.h"

using namespace engine;

namespace {
const char* const kClickSound = GameSounds::kButtonClick;
const char* const kFolder = "res/DuplicateChoiceScene/";
constexpr int kStarTag = 0x5354;  // the won-star pictures on a level button
constexpr int kLockTag = 0x4c4b;  // marks a locked level button
const Size kPortalSize(188, 174);

float random01() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(Director::getInstance()->getRandomEngine());
}
void click() { GameMusicTools::getInstance()->playSoundEffect(kClickSound, 0, false, 0.1f); }
}  // namespace

// A name with a dot anywhere is taken to have its extension already: "a.csb" stays as it is, "a"
// becomes "a.csb".
std::string DuplicateChoiceScene::layoutOf(const std::string& name) {
    if (name.find('.') != std::string::npos) return name;
    return name + ".csb";
}

Scene* DuplicateChoiceScene::createScene(int starID, int tollgateIndex) {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (auto* layer = DuplicateChoiceScene::create(starID, tollgateIndex)) scene->addChild(layer);
    return scene;
}

DuplicateChoiceScene* DuplicateChoiceScene::create(int starID, int tollgateIndex) {
    return createAutoreleased<DuplicateChoiceScene>(starID, tollgateIndex);
}

bool DuplicateChoiceScene::init(int starID, int tollgateIndex) {
    if (!Layer::init()) return false;
    m_starID = starID;
    m_tollgateIndex = tollgateIndex;
    setContentSize(Director::getInstance()->getWinSize());
    // The pages must exist before InitScene, which hands them to the scroll view and looks for the
    // level buttons on them.
    loadMap();
    InitScene();
    jumpTo(starID, tollgateIndex);
    // jumpTo makes the same three in ten draw when it opens a level, so this one is for index 0
    // alone, where jumpTo returns at once; opening the map draws at most once.
    if (tollgateIndex == 0 && random01() < 0.3f) StoreData::getInstance()->showAd();
    return true;
}

void DuplicateChoiceScene::InitScene() {
    setName("DuplicateChoiceScene");
    m_root = ui::LayoutLoader::createNode("cbcsb/DuplicateChoiceScene.csb");
    if (!m_root) {
        // init still succeeds after this; m_map stays null, which is why the other methods test it
        // before use.
        log("DuplicateChoiceScene: no layout; the map cannot be shown");
        return;
    }
    m_root->setName("DuplicateChoiceSceneCsb");
    addChild(m_root);
    m_back = ui::LayoutLoader::seekNodeByName<ui::Button>(m_root, "back_bt");
    if (m_back)
        m_back->addTouchEventListener(
            [this](Ref* sender, ui::Widget::TouchEventType type) { buttonHandle(static_cast<Node*>(sender), type); });
    m_map = ui::LayoutLoader::seekNodeByName<ui::ScrollView>(m_root, "mapScroll");
    initMapScroll();
    loadAllMapButton();
    showStarName();
    if (ResourceShow* bar = ResourceShow::create()) {
        bar->setName("ResourceShow_DuplicateChoiceScene");
        m_root->addChild(bar, 10);
    }
}

void DuplicateChoiceScene::showStarName() {
    if (!m_root) return;
    auto* title = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(m_root, "star_name");
    if (!title) return;
    std::string text = ScreenTexts::get(ScreenTexts::StarName);
    // The number is put in by hand; a text without the placeholder is shown unchanged.
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(m_starID));
    title->setString(text);
}

void DuplicateChoiceScene::loadMap() {
    // Gives back the reference taken by retain() below. Pages already shown remain children of the
    // scroll view until initMapScroll clears it.
    for (auto& [index, page] : m_pages) page->release();
    m_pages.clear();
    // Both point into the old pages, so they must not outlive them.
    m_enter = m_out = nullptr;
    StarData* star = XMLData::getInstance()->getStarData(m_starID);
    if (!star) {
        log("DuplicateChoiceScene: no star %d in the star table", m_starID);
        return;
    }
    for (int i = 0; i < star->getStarMapAllNum(); ++i) {
        const std::string file = star->getMapByIndex(i);
        Node* page = ui::LayoutLoader::createNode("starmap/" + layoutOf(file));
        // A page that fails to load leaves a gap in the keys; the others keep their own index and
        // with it their height on the map.
        if (!page) continue;
        const size_t dot = file.find('.');
        page->setName(dot == std::string::npos ? file : file.substr(0, dot));
        // Nothing else holds the page until initMapScroll adds it to the view, so m_pages keeps
        // its own reference, returned by the next loadMap or the destructor.
        page->retain();
        m_pages[i] = page;
    }
    if (m_pages.empty()) return;
    const int highest = decodeAmount(GameConfig::getInstance()->getSaveMaxStageStar());

    auto portal = [](Node* page, const char* name) -> ui::Widget* {
        auto* widget = ui::LayoutLoader::seekNodeByName<ui::Widget>(page, name);
        if (!widget) return nullptr;
        widget->setContentSize(kPortalSize);
        widget->setOpacity(0);  // invisible but touchable; the armature shows it
        return widget;
    };
    // The way back is on page 0, the lowest. Star 1 has no star before it, so its widget is only
    // hidden and gets neither gate nor listener.
    if (auto it = m_pages.find(0); it != m_pages.end()) {
        m_enter = portal(it->second, "enter");
        if (m_enter && m_starID != 1) {
            if (Armature* gate = createScreenArmature("csm_Animation")) {
                gate->setPosition(m_enter->getPosition());
                gate->getAnimation()->play("csm", -1, 1);
                m_enter->getParent()->addChild(gate, 100);
            }
            m_enter->setTouchEnabled(true);
            m_enter->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
                if (type != ui::Widget::TouchEventType::ENDED) return;
                click();
                if (m_starID > 1) moveToStar(m_starID - 1, true);
            });
        }
    }
    // The way onward is on the page with the highest index; with a single page that is the same
    // page as the entrance.
    Node* last = m_pages.rbegin()->second;
    m_out = portal(last, "out");
    if (m_out) {
        if (Armature* gate = createScreenArmature("csm_Animation")) {
            gate->setPosition(m_out->getPosition());
            if (m_starID < highest) gate->getAnimation()->play("csm", -1, 1);
            else gate->setColor(Color3B(100, 100, 100));  // a closed gate rests, greyed
            m_out->getParent()->addChild(gate, 100);
        }
        m_out->setTouchEnabled(true);
        // The highest star reached is captured when the map is loaded, so progress made later
        // counts only after another loadMap. A closed gate still takes the tap and clicks, but
        // leads nowhere.
        m_out->addTouchEventListener([this, highest](Ref*, ui::Widget::TouchEventType type) {
            if (type != ui::Widget::TouchEventType::ENDED) return;
            click();
            // Star 4 can lead on to 5, which is the last one reached this way.
            if (m_starID <= 4 && m_starID < highest) moveToStar(m_starID + 1, false);
        });
    }
}

void DuplicateChoiceScene::moveToStar(int starID, bool toTop) {
    // the handler that calls this belongs to a page about to be dropped
    retain();
    // Set first, because loadMap, loadAllMapButton and showStarName all read the star from here.
    m_starID = starID;
    loadMap();
    addMapEffect();
    initMapScroll();
    loadAllMapButton();
    showStarName();
    if (m_map) {
        // Going back arrives at the top, by the exit just left behind; going onward arrives at the
        // bottom, by the entrance.
        if (toTop) m_map->jumpToTop();
        else m_map->jumpToBottom();
    }
    GameConfig::getInstance()->setCurStarSid(m_starID);
    release();
}

void DuplicateChoiceScene::initMapScroll() {
    if (!m_map) return;
    // This drops the position marker too, as it is a child of the view, so m_marker has to be
    // cleared with it and set again by loadAllMapButton.
    m_map->removeAllChildrenWithCleanup(true);
    m_marker = nullptr;
    const Size size = m_map->getContentSize();
    const size_t n = m_pages.size();
    m_map->setInnerContainerSize(n > 1 ? Size(size.width, size.height * n) : size);
    for (auto& [k, page] : m_pages) {
        page->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Page 0 lies at the bottom: with a view 1000 high, page 0 is centred at 500 and page 1 at
        // 1500.
        page->setPosition(size.width / 2, size.height / 2 + k * size.height);
        // Lower pages get the higher order, so each is drawn over the one above it where they
        // overlap.
        m_map->addChild(page, 9 - k);
    }
    m_map->setBounceEnabled(false);
}

// Needs pages fresh from loadMap, since it renames the buttons it finds, and has to run after
// initMapScroll, which would otherwise remove the marker added here.
void DuplicateChoiceScene::loadAllMapButton() {
    m_levelButtons.clear();
    GameConfig* config = GameConfig::getInstance();
    const int maxStar = decodeAmount(config->getSaveMaxStageStar());
    const int maxLevel = decodeAmount(config->getSaveMaxStage());
    int level = 0;
    for (auto& [pageIndex, page] : m_pages) {
        for (int k = 1; k <= 10; ++k) {
            auto* button = ui::LayoutLoader::seekNodeByName<ui::Button>(page, "star_bt" + std::to_string(k));
            if (!button) continue;
            // Levels are counted across the pages, by the buttons found: after ten on page 0, the
            // first on page 1 is level 11. A missing button uses up no number.
            level += 1;
            button->setLocalZOrder(3);
            button->addTouchEventListener(
                [this](Ref* sender, ui::Widget::TouchEventType type) { buttonHandle(static_cast<Node*>(sender), type); });
            const bool special = config->getTollgateType(m_starID, level) == 1;
            // buttonHandle reads star and level back out of this name, so "2_13" means star 2,
            // level 13. The button no longer answers to its "star_bt" name afterwards.
            button->setName(std::to_string(m_starID) + "_" + std::to_string(level));
            m_levelButtons[level] = button;
            while (button->getChildByTag(kStarTag)) button->removeChildByTag(kStarTag);
            while (button->getChildByTag(kLockTag)) button->removeChildByTag(kLockTag);
            std::string texture = std::string(kFolder) + (special ? "ts_stage.png" : "unlocked.png");
            // With star 3, level 5 as the furthest point, all of star 2 is open, star 3 is open up
            // to level 5, and star 4 is locked throughout.
            const bool locked = maxStar < m_starID || (m_starID == maxStar && maxLevel < level);
            if (locked) {
                texture = std::string(kFolder) + "locked.png";
                button->setTouchEnabled(false);
                // An empty, invisible child whose tag is all that isLocked looks for.
                Node* mark = Node::create();
                mark->setVisible(false);
                button->addChild(mark, 0, kLockTag);
            } else {
                button->setTouchEnabled(true);
            }
            button->loadTextureNormal(texture);
            // Read after the texture is loaded, in case the new picture changes the size; the
            // number, stars and marker are placed by it.
            const Size size = button->getContentSize();
            if (!locked) {
                if (Label* number = Label::createWithBMFont("fnts/fnt.fnt", std::to_string(level))) {
                    number->setAnchorPoint(Vec2(0.5f, 0.5f));
                    number->setPosition(size.width / 2, special ? size.height * 0.78f : size.height / 2 + 4);
                    if (special) number->setScale(0.7f);
                    // The number shares the stars' tag so that one sweep clears both; shownStars
                    // has to leave it out for that reason.
                    button->addChild(number, 2, kStarTag);
                }
                if (!special) {
                    const int stars = config->getLevelStar(TollgatePosition(m_starID, level));
                    // At most three stars, at -20, 0 and +20 from the middle, filled from the
                    // left; a special level shows none.
                    for (int m = 0; m < stars && m < 3; ++m) {
                        Sprite* star = Sprite::create(std::string(kFolder) + "star.png");
                        if (!star) break;
                        star->setPosition(size.width / 2 + 20.f * m - 20.f, 10.f);
                        button->addChild(star, 3, kStarTag);
                    }
                }
            }
            if (m_starID == maxStar && level == maxLevel && m_map) {
                Sprite* marker = Sprite::create(std::string(kFolder) + "location.png");
                if (marker) {
                    Vec2 at = button->getPosition();
                    // The button's position is relative to its page, while the marker hangs in the
                    // scroll view, so 1280 is added for each page below: a button at 300 on page 1
                    // gives 1580.
                    if (pageIndex > 0) at.y += 1280.f * pageIndex;
                    marker->setPosition(at.x, at.y + size.height / 2 + 10.f + marker->getContentSize().height / 2);
                    marker->runAction(RepeatForever::create(
                        Sequence::create(MoveBy::create(0.2f, Vec2(0, 10)), MoveBy::create(0.2f, Vec2(0, -10)))));
                    m_map->addChild(marker, 100);
                    m_marker = marker;
                }
            }
        }
    }
    StarData* star = XMLData::getInstance()->getStarData(m_starID);
    const int count = star ? star->getStageAllNum() : 0;
    // Done after the loop, because the buttons beyond the star's stage count take part in the
    // numbering too. Without star data the count is 0 and every button is hidden.
    for (auto& [index, button] : m_levelButtons) button->setVisible(index <= count);
}

bool DuplicateChoiceScene::isLocked(ui::Button* button) { return button && button->getChildByTag(kLockTag); }

// Counts the pictures actually attached to the button, not the saved result, so a locked or
// special level gives 0.
int DuplicateChoiceScene::shownStars(ui::Button* button) {
    if (!button) return 0;
    int n = 0;
    for (Node* child : button->getChildren())
        if (child->getTag() == kStarTag && dynamic_cast<Sprite*>(child) && !dynamic_cast<Label*>(child)) ++n;
    return n;
}

void DuplicateChoiceScene::addMapEffect() {
    // the map pictures carry their own decorations (embers, pines, palms,
    // crystals); the portals are the animated part
}

void DuplicateChoiceScene::jumpTo(int starID, int tollgateIndex) {
    // Index 0 stands for no level. The child looked up by name keeps a second panel from opening
    // over the first; both tests come before the draw, so a refused jump shows no ad.
    if (tollgateIndex == 0 || getChildByName("GameTaskLayer")) return;
    if (random01() < 0.3f) StoreData::getInstance()->showAd();
    if (GameTaskLayer* panel = GameTaskLayer::create(TollgatePosition(starID, tollgateIndex))) addChild(panel, 10);
}

// Serves the back button and the level buttons alike. For a level the checks run in a fixed order,
// mint, weapon, then fish, and the first that fails shows its prompt and ends the tap. The counts
// are only read here, not reduced.
void DuplicateChoiceScene::buttonHandle(Node* sender, ui::Widget::TouchEventType type) {
    if (type != ui::Widget::TouchEventType::ENDED || !sender) return;
    click();
    if (sender == m_back) {
        VornLoadingScene* loading = VornLoadingScene::create(SceneTag::DuplicateChoice, SceneTag::Main);
        if (loading) loading->startRun();
        return;
    }
    const std::vector<std::string> pieces = splits(sender->getName(), "_");
    if (pieces.size() != 2) {
        log("tinfo.size() != 2  fail");
        return;
    }
    const int star = std::atoi(pieces[0].c_str());
    const int level = std::atoi(pieces[1].c_str());
    GameConfig* config = GameConfig::getInstance();
    // A value of 101 is still refused, 102 passes.
    if (config->getSaveMintNum() <= 101) {
        if (auto* prompt = PromptLayer::create(PromptLayer::Mint, ScreenTexts::get(ScreenTexts::NotEnoughMint)))
            addChild(prompt, 3);
        return;
    }
    if (config->getWearWeaponVec().empty()) {
        if (auto* prompt = PromptLayer::create(PromptLayer::Weapon, ScreenTexts::get(ScreenTexts::NoWeaponWorn)))
            addChild(prompt, 3);
        return;
    }
    if (config->isUseFishSInTollgate(m_starID, level)) {
        // From 120 on the player is asked first, and the level opens only through the dialog's
        // callback; at 119 or less the prompt appears instead.
        if (config->getSaveDryFilshNum() > 119) {
            if (DialogAlert* alert = DialogAlert::create([this, star, level] { jumpTo(star, level); })) addChild(alert, 9999);
        } else if (auto* prompt = PromptLayer::create(PromptLayer::Fish, ScreenTexts::get(ScreenTexts::NotEnoughFish))) {
            addChild(prompt, 3);
        }
        return;
    }
    jumpTo(star, level);
}

void DuplicateChoiceScene::onEnter() {
    Layer::onEnter();
    addMapEffect();
    // Page 0 is the lowest, so the map starts at its first levels whenever the layer enters.
    if (m_map) m_map->jumpToBottom();
    // onEnter can run more than once for the same layer, so the guide is added only if none by
    // that name is there yet, and only if page 0 was loaded.
    if (m_root && m_pages.count(0) && !m_root->getChildByName(GameGuideLayer::kName))
        if (GameGuideLayer* guide = GameGuideLayer::create("DuplicateChoiceScene")) m_root->addChild(guide, 100);
}

void DuplicateChoiceScene::onExit() { Layer::onExit(); }

DuplicateChoiceScene::~DuplicateChoiceScene() {
    // Returns the references loadMap took for the pages still held.
    for (auto& [index, page] : m_pages) page->release();
}
