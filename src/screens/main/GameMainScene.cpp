/*
 * Builds the hub and keeps its badges, texts and background effects current. init() stacks
 * backdrop, sky effects, star selector and layout, then wires the buttons to the screens they
 * open. From then on changes arrive by three ways: update() polls the video offer and the selected
 * star, exeMsg() refreshes badges when other code reports a change, and childCloseCB() takes the
 * tutorial up again after a screen closes. The sky effects keep themselves going, each run
 * scheduling the next through an action.
 */
#include "screens/main/GameMainScene.h"

#include <algorithm>
#include <random>

#include "app/ButtonListenerAction.h"
#include "app/GameGlobal.h"
#include "app/VornLoadingScene.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/achievements/AchievementLayer.h"
#include "screens/achievements/AchievementManage.h"
#include "screens/dialogs/PopDialog.h"
#include "screens/dialogs/ScreenUi.h"
#include "screens/dialogs/SetingLayer.h"
#include "screens/signin/SignLayer.h"
#include "screens/dialogs/WaitDialog.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/main/ButtonArmature.h"
#include "screens/rank/GameRankLayer.h"
#include "screens/store/GiftBagButton.h"
#include "screens/store/GiftBagManage.h"
#include "screens/store/StoreLayer.h"
#include "screens/weapons/WeaponLayer.h"
#include "screens/main/FishFromVideo.h"
#include "screens/main/GameMainColor.h"
#include "screens/main/ResourceShow.h"
#include "screens/main/ScreenTexts.h"
#include "screens/pets/PetLayer.h"
#include "screens/skins/CatHomeLayer.h"
#include "screens/starmap/StarsView.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/StoreData.h"

using namespace engine;
using screenui::seek;

namespace {
const char* const kClickSound = GameSounds::kButtonClick;
const char* const kMusic = GameSounds::kTitleMusic;

std::mt19937& rng() { return Director::getInstance()->getRandomEngine(); }
float random01() { return std::uniform_real_distribution<float>(0.f, 1.f)(rng()); }
int randomBelow(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng()); }
}  // namespace

// Returns a scene without the hub when the layer cannot be created, and null only when the scene
// itself fails. The child's name is also the one FishFromVideo addresses its messages to.
Scene* GameMainScene::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (GameMainScene* layer = GameMainScene::create()) scene->addChild(layer, 0, "GameMainScene");
    return scene;
}

GameMainScene* GameMainScene::create() { return createAutoreleased<GameMainScene>(); }

// The list covers two sets: b_f, b_w and b_x sit on the share bar and are wired in init(), the
// other ten in wireButtons().
const std::vector<std::string>& GameMainScene::buttonNames() {
    static const std::vector<std::string> names = {"btn_cj", "btn_phb", "btn_sp",  "b_fx",    "b_f",
                                                   "b_w",    "b_x",     "shezi_bt", "shangdian_bt", "wuqi_bt",
                                                   "miaowu_bt", "btn_cw", "qiandao_bt"};
    return names;
}

bool GameMainScene::init() {
    if (!Layer::init()) return false;
    setName("GameMainScene");
    setContentSize(Director::getInstance()->getWinSize());

    // the tutorial's first step has a new player wear the weapon they own;
    // until the tutorial exists the hub does it, or no level could start
    GameConfig* config = GameConfig::getInstance();
    if (config->getWearWeaponVec().empty()) {
        std::vector<WeaponData*> owned;
        config->getAllUnlockWeapon(owned);
        // Saved only when the weapon was really put on, so a refusal leaves the stored data alone.
        if (!owned.empty() && config->wearWeapon(owned.front()->getSid())) config->saveWeaponData();
    }

    // Backdrop and sky effects share depth 0 and are drawn in the order they are added, so the
    // backdrop has to come first. Above them lie the star selector at 1, the layout at 4, opened
    // screens at 5 and the wait dialog at 10.
    if (GameMainColor* backdrop = GameMainColor::create()) addChild(backdrop, 0);
    addStarField();
    m_heidong = createScreenArmature("heidong_Animation");
    if (m_heidong) {
        addChild(m_heidong, 0);
        m_heidong->getAnimation()->play("Animation1");
        callHeidong();
    }
    // One call is enough: callLiuXing() and callYunshi() schedule each other from here on.
    callLiuXing();

    m_stars = StarsView::create();
    if (m_stars) addChild(m_stars, 1);

    m_root = ui::LayoutLoader::createNode("cbcsb/GameMainScene.csb");
    // Leaving here also skips scheduleUpdate(), so the per-frame polling never starts. The star
    // selector has been added by this point.
    if (!m_root) {
        log("GameMainScene: no layout; the hub shows the star selector only");
        return true;
    }
    m_root->setName("GameMainSceneCsb");
    addChild(m_root, 4);
    wireButtons();

    if (Node* share = ui::LayoutLoader::createNode("cbcsb/shareBar.csb")) {
        m_shareBar = share;
        share->setName("shareBar");
        share->setVisible(false);
        m_root->addChild(share, 5);
        // The bar opens at the share button's place; both are children of m_root, so the position
        // can be copied as it is.
        if (Node* anchor = seek(m_root, "b_fx")) share->setPosition(anchor->getPosition());
        for (const auto& [name, code] : {std::pair<const char*, int>{"b_f", 11}, {"b_w", 2}, {"b_x", 0}}) {
            // A structured binding cannot be captured by a lambda in C++17, hence the plain copy.
            const int platform = code;
            if (auto* button = seek<ui::Button>(share, name))
                ButtonListenerAction(button, [platform] { StoreData::getInstance()->openShareSdk(platform); },
                                     kClickSound);
        }
    }

    // These three are looked up once and kept, since updateTopLayer() needs them on each resource
    // change. It tests them for null, so a layout without them still works.
    if (Node* lv = seek(m_root, "lv_bg")) {
        m_levelText = seek<ui::TextWidgetBase>(lv, "lv_text");
        m_expText = seek<ui::TextWidgetBase>(lv, "exp_text");
        m_expBar = seek<ui::LoadingBar>(lv, "expBar");
    }
    for (const auto& [name, id] :
         {std::pair<const char*, int>{"wuqi_text", ScreenTexts::ScreenWeapons}, {"cw_text", ScreenTexts::ScreenPets},
          {"miaowu_text", ScreenTexts::ScreenSkins}, {"shangdian_text", ScreenTexts::ScreenStore},
          {"qiandao_text", ScreenTexts::ScreenSignIn}, {"shezi_text", ScreenTexts::ScreenSettings}}) {
        if (auto* caption = seek<ui::TextWidgetBase>(m_root, name)) caption->setString(ScreenTexts::get(id));
    }
    // Has to follow the lookups above, or level and experience would stay at the layout's own
    // values until the next resource change.
    updateTopLayer();
    updateGiftBag();

    m_resources = ResourceShow::create();
    if (m_resources) {
        m_resources->setName("ResourceShow_GameMainScene");
        m_root->addChild(m_resources, 4);
    }
    updateVideoDot();
    showStarTitle();
    // a tutorial broken off on another screen goes on from here
    resumeGuide();
    // Created after resumeGuide(), so that the stored step is already one that the hub can show.
    if (GameGuideLayer* guide = GameGuideLayer::create("GameMainScene")) m_root->addChild(guide, 100);
    // past the tutorial (step 93 on, stored as 2 * step + 100), the first
    // visit of a day opens the sign-in by itself
    if (config->getSaveGuideIndex() > 285)
        if (PopDialog* pop = PopDialog::create()) {
            // The queue is attached to the hub before anything is pushed, and begin() comes last
            // so that it finds the sign-in already queued.
            addChild(pop);
            if (SignLayer::isNextSignDay())
                if (SignLayer* sign = SignLayer::create()) pop->push(sign, this);
            pop->begin();
        }
    scheduleUpdate();
    return true;
}

// Walks one table to decorate and connect the layout's main buttons. Four of them have an armature
// and a label picture, the rest use the layout's own art. All share one handler that branches on
// the button's name, so a new button needs both a table row and a branch.
void GameMainScene::wireButtons() {
    struct Entry {
        const char* name;
        int label;             // game text naming the label picture, 0 for none
        const char* armature;  // decoration
    };
    const Entry entries[] = {
        {"btn_cj", ScreenTexts::LabelAchievement, "mmtb_Animation"},
        {"btn_phb", ScreenTexts::LabelRanking, "huizhang_Animation"},
        {"btn_sp", ScreenTexts::LabelVideo, "yubi_Animation"},
        {"b_fx", ScreenTexts::LabelShare, "xx_Animation"},
        {"shezi_bt", 0, nullptr},
        {"shangdian_bt", 0, nullptr},
        {"wuqi_bt", 0, nullptr},
        {"miaowu_bt", 0, nullptr},
        {"btn_cw", 0, nullptr},
        {"qiandao_bt", 0, nullptr},
    };
    for (const Entry& e : entries) {
        auto* button = seek<ui::Button>(m_root, e.name);
        if (!button) continue;
        if (e.armature) ButtonArmature(button, ScreenTexts::get(e.label), e.armature, true);
        const std::string name = e.name;
        // The name is captured as a copy because the table is local and gone by the time a tap
        // arrives.
        ButtonListenerAction(button, [this, name] {
            if (name == "btn_sp") {
                FishFromVideo* video = FishFromVideo::getInstance();
                // A refusal with videos left means that the cool-down is running, so the wait
                // dialog opens: 3 left and the last one 600 s ago, for example. With none left
                // today the tap does nothing.
                if (!video->beginPlayVideo() && video->getRemainCount() > 0) {
                    if (!getChildByName("WaitDialog"))
                        if (WaitDialog* wait = WaitDialog::create()) addChild(wait, 10);
                }
                return;
            }
            if (name == "b_fx") {
                if (m_shareBar) m_shareBar->setVisible(!m_shareBar->isVisible());
                return;
            }
            if (name == "btn_cj") {
                if (AchievementLayer* achievements = AchievementLayer::create()) addChild(achievements, 5);
                return;
            }
            if (name == "qiandao_bt") {
                if (SignLayer* sign = SignLayer::create()) addChild(sign, 5);
                return;
            }
            if (name == "shezi_bt") {
                if (SetingLayer* settings = SetingLayer::create()) addChild(settings, 5);
                return;
            }
            if (name == "btn_phb") {
                // The lookup by name keeps repeated taps from stacking copies, and relies on the
                // screen carrying exactly this name. The same pattern guards several of the
                // screens below.
                if (!getChildByName("GameRankLayer"))
                    if (GameRankLayer* rank = GameRankLayer::create()) addChild(rank, 5);
                return;
            }
            if (name == "wuqi_bt") {
                // the weapon screen tells the hub when it closes
                if (!getChildByName("WeaponLayer"))
                    if (WeaponLayer* weapons = WeaponLayer::create(true)) {
                        // childCloseCB() compares the name it is given with fixed strings, so the
                        // weapon screen has to report itself as "WeaponLayer".
                        weapons->bindCloseFun([this](const std::string& n) { childCloseCB(n); });
                        addChild(weapons, 5);
                    }
                return;
            }
            if (name == "shangdian_bt") {
                if (!getChildByName("StoreLayer"))
                    if (StoreLayer* store = StoreLayer::create(SHOP_GOLD, false)) addChild(store, 5);
                return;
            }
            if (name == "btn_cw") {
                // the pets screen tells the hub when it closes
                if (!getChildByName("PetLayer"))
                    if (PetLayer* pets = PetLayer::create()) {
                        pets->bindCloseFun([this](const std::string& n) { childCloseCB(n); });
                        addChild(pets, 5);
                    }
                return;
            }
            if (name == "miaowu_bt") {
                if (!getChildByName("CatHomeLayer"))
                    if (CatHomeLayer* home = CatHomeLayer::create()) addChild(home, 5);
            }
        }, kClickSound);
    }
}

void GameMainScene::addStarField() {
    // faint twinkling stars over the backdrop colour
    const Size win = Director::getInstance()->getWinSize();
    for (int i = 0; i < 36; ++i) {
        Sprite* star = Sprite::create("res/GameMainScene/twinkle.png");
        // All the stars use the same picture, so when it fails to load there is no point in trying
        // the rest.
        if (!star) return;
        star->setPosition(win.width * random01(), win.height * random01());
        star->setScale(0.08f + 0.14f * random01());
        star->setOpacity(static_cast<uint8_t>(80 + 150 * random01()));
        const float period = 1.5f + 2.5f * random01();
        // The random delay is part of the repeated sequence, so each star also rests for that long
        // at the start of every cycle. Together with its own fade time of 1.5 to 4 s this keeps
        // the stars from twinkling in step.
        star->runAction(RepeatForever::create(Sequence::create(DelayTime::create(3.f * random01()),
                                                               FadeTo::create(period, 40), FadeTo::create(period, 230))));
        addChild(star, 0);
    }
}

void GameMainScene::onEnter() {
    Layer::onEnter();
    if (GameConfig::getInstance()->getMusicOn()) GameMusicTools::getInstance()->playBgMusic(kMusic);
    // Registered on entering and removed in onExit() under the same key, so the store service does
    // not keep a pointer to a hub that has left the stage.
    StoreData::getInstance()->addEfficiencyDelegate("GameMainScene", this);
}

void GameMainScene::onExit() {
    Layer::onExit();
    StoreData::getInstance()->removeEfficiencyDelegate("GameMainScene");
}

void GameMainScene::update(float) {
    // The result is dropped because the call is made for its side effect: it notices a new day or
    // an ended cool-down and then sends VideoStateChanged, which comes back through exeMsg().
    FishFromVideo::getInstance()->isPlayVideo();
    showStarTitle();
}

// Runs every frame but does its work only when the selected star differs from m_titledStar. The
// new index is stored before the title is looked up, so a layout without a title is not searched
// again each frame.
void GameMainScene::showStarTitle() {
    if (!m_stars || m_stars->getCurrent() == m_titledStar) return;
    m_titledStar = m_stars->getCurrent();
    auto* title = seek<ui::TextWidgetBase>(m_root, "star_title");
    if (!title) return;
    // The selector counts from 0 and the texts from 1: index 5 is star 6 and gets a name, index 6
    // would be star 7 and gets the text for stars to come.
    const int star = m_titledStar + 1;
    if (star > 6) {
        title->setString(ScreenTexts::get(ScreenTexts::SoonTitle));  // the stars to come
        return;
    }
    std::string text = ScreenTexts::get(ScreenTexts::StarName);
    const size_t at = text.find("%d");
    // Replaces the two characters of the placeholder, so a text like "Star %d" becomes "Star 3" at
    // index 2. A text without it is shown unchanged.
    if (at != std::string::npos) text.replace(at, 2, std::to_string(star));
    title->setString(text);
}

void GameMainScene::exeMsg(MsgType type, int value, Node*) {
    switch (type) {
        case ResourceChanged:
            updateTopLayer();
            break;
        case GiftBagChanged:
            // Here value is the offer's id. The list is rebuilt only if that offer is known and no
            // longer available; other changes to it do not touch the buttons.
            if (GiftBag* bag = GiftBagManage::getInstance()->getGiftBag(value); bag && !bag->isExist()) updateGiftBag();
            break;
        case VideoStateChanged:
            updateVideoDot();
            break;
        default:
            break;
    }
}

// Refreshes the achievement and sign-in badges, the level and the experience bar from the current
// data. It keeps no state of its own, so it can be called at any time after init() has cached the
// widgets.
void GameMainScene::updateTopLayer() {
    if (Node* dot = seek(m_root, "i_dcj")) {
        const int claimable = AchievementManage::getInstance()->getNumReward();
        dot->setVisible(claimable != 0);
        if (auto* count = seek<ui::TextWidgetBase>(dot, "bf_0")) count->setString(std::to_string(claimable));
    }
    if (Node* dot = seek(m_root, "i_dqd")) {
        dot->setVisible(SignLayer::isNextSignDay());
        // The sign-in badge has no real count: it is shown when a sign-in is due, and that is
        // always one.
        if (auto* count = seek<ui::TextWidgetBase>(dot, "bf_0")) count->setString("1");
    }
    GameConfig* config = GameConfig::getInstance();
    const int level = config->getCurrentLevel();
    const int exp = config->getCurrentExp();
    // Asks for the entry one past the current level. At level 4 with 150 experience and 200 in the
    // entry for 5, the text reads "150/200" and the bar stands at 75. The casts to float matter,
    // as whole-number division would give 0 until the bar is full.
    const int next = config->getNextLevelExp(level + 1);
    if (m_levelText) m_levelText->setString(std::to_string(level));
    if (next > 0) {
        if (m_expText) m_expText->setString(std::to_string(exp) + "/" + std::to_string(next));
        if (m_expBar) m_expBar->setPercent(std::min(100.f, static_cast<float>(exp) / static_cast<float>(next) * 100.f));
    } else {
        // past the table's last level (or no table): a full bar and the bare amount
        if (m_expText) m_expText->setString(std::to_string(exp));
        if (m_expBar) m_expBar->setPercent(100.f);
    }
}

void GameMainScene::updateVideoDot() {
    Node* dot = seek(m_root, "i_dsp");
    if (!dot) return;
    const int remain = FishFromVideo::getInstance()->getRemainCount();
    // Follows the videos left today and not the cool-down, so the badge stays visible while the
    // player waits for the next one.
    dot->setVisible(remain > 0);
    if (auto* count = seek<ui::TextWidgetBase>(dot, "bf_0")) count->setString(std::to_string(remain));
}

// Brings the buttons in line with the offers by comparing the two, so repeated calls add no
// duplicates.
void GameMainScene::updateGiftBag() {
    auto* list = seek<ui::ListView>(m_root, "l_0");
    if (!list) return;
    // one button per offer still available, in id order; a taken offer's
    // button leaves the list, other items stay as they are
    for (const auto& [sid, bag] : GiftBagManage::getInstance()->getGiftBags()) {
        // Searched afresh for each offer, because a removal shifts the positions of the items
        // behind it; -1 means no button.
        ssize_t at = -1;
        for (ssize_t i = 0; i < static_cast<ssize_t>(list->getItems().size()); ++i) {
            // The cast gives null for list items of another kind, which are passed over.
            auto* button = dynamic_cast<GiftBagButton*>(list->getItem(i));
            if (button && button->getSid() == sid) {
                at = i;
                break;
            }
        }
        const bool available = bag->isExist();
        if (available && at < 0) {
            if (GiftBagButton* button = GiftBagButton::create(sid)) list->pushBackCustomItem(button);
        } else if (!available && at >= 0) {
            list->removeItem(at);
        }
    }
}

// Moves a tutorial step that belongs to another screen to the hub step it should continue from,
// and stores it only when it differs. Call it before creating a guide on the hub.
void GameMainScene::resumeGuide() {
    const int step = GameGuideLayer::currentGuideSid();
    const int resumed = GameGuideLayer::resumeStepOnHub(step);
    if (resumed == step) return;
    log("GameMainScene: the tutorial left at step %d goes on at step %d", step, resumed);
    GameGuideLayer::saveGuideSid(resumed);
}

// Reached when the weapon or pet screen closes; other names are ignored. Nothing happens without a
// layout to hold the guide, or while a guide is already showing there.
void GameMainScene::childCloseCB(const std::string& name) {
    if (name != "WeaponLayer" && name != "PetLayer") return;
    // the guide goes on with its next step on the hub (or, when the screen
    // was closed half-way through its steps, with the hub's step that opens it)
    if (!m_root || m_root->getChildByName(GameGuideLayer::kName)) return;
    resumeGuide();
    if (GameGuideLayer* guide = GameGuideLayer::create("GameMainScene")) m_root->addChild(guide, 100);
}

// Goes to the level choice of the given star, counted from 1. Level 0 in the position stands for
// none chosen yet, and a star of 0 or less is ignored.
void GameMainScene::itemCallBack(int star) {
    if (star <= 0) return;
    VornLoadingScene* loading = VornLoadingScene::create(SceneTag::Main, SceneTag::DuplicateChoice);
    if (!loading) return;
    loading->setTollgatePosition(TollgatePosition(star, 0));
    loading->startRun();
}

// Moves the animation to a random place, fades it in and out, rests up to 30 s and calls itself
// again. Opacity is set to 0 along with the move, so the jump to the new place is not seen.
void GameMainScene::callHeidong() {
    if (!m_heidong) return;
    m_heidong->setPosition(100.f + 520.f * random01(), 100.f + 1080.f * random01());
    const float s = 0.5f + random01();
    m_heidong->setScale(s);
    m_heidong->setOpacity(0);
    const float d = 1.f + 3.f * random01();
    // Larger ones appear brighter: the scale of 0.5 to 1.5 gives a peak opacity of 25 to 75 out of
    // 255.
    m_heidong->runAction(Sequence::create(FadeTo::create(d, static_cast<uint8_t>(s * 50.f)), FadeTo::create(d, 0),
                                          DelayTime::create(30.f * random01()),
                                          CallFunc::create([this] { callHeidong(); })));
}

// Sends one to three tumbling rocks drifting left, then hands over to callLiuXing() after a pause.
// Start, target, size and delay are drawn for each rock.
void GameMainScene::callYunshi() {
    const int k = randomBelow(3);
    float longest = 0.f;
    for (int i = 0; i <= k; ++i) {
        const float delay = 6.f * random01();
        // Keeps the latest of the rocks' delay plus 5.3 s for fade-in and drift: delays of 1 and 4
        // s give 9.3. It is updated before the picture is loaded, so the chain goes on even when
        // no rock can be shown.
        longest = std::max(longest, delay + 5.f + 0.3f);
        const Vec2 start(100.f + 720.f * random01(), 1280.f * random01());
        const Vec2 target(start.x - 820.f * random01(), start.y);
        const float s = 0.6f + 0.4f * random01();
        Sprite* rock = Sprite::create("res/GameMainScene/yushi" + std::to_string(1 + randomBelow(4)) + ".png");
        if (!rock) continue;
        rock->setPosition(start);
        rock->setScale(s);
        // Invisible at first, or the rock would stand still in full view during its delay.
        rock->setOpacity(0);
        addChild(rock, 0);
        // The inner spawn lasts as long as its longest part, the 6 s fade. The ease makes drift,
        // shrinking and fading start slowly, while the spin outside it keeps an even speed.
        // RemoveSelf ends the sequence so that rocks do not pile up as children.
        rock->runAction(Sequence::create(
            DelayTime::create(delay), FadeIn::create(0.3f),
            Spawn::create(EaseIn::create(Spawn::create(MoveTo::create(5.f, target), ScaleTo::create(5.f, 0.2f * s),
                                                       FadeOut::create(6.f)),
                                         3.f),
                          RotateBy::create(5.f, 720.f)),
            RemoveSelf::create()));
    }
    // Runs on the hub itself, not on a rock, so that the next wave does not depend on a sprite
    // that removes itself.
    runAction(Sequence::create(DelayTime::create(longest + 15.f * random01()),
                               CallFunc::create([this] { callLiuXing(); })));
}

// Sends one to five streaks across the screen, then calls callYunshi() up to 15 s after the last
// has passed, so the two effects take turns.
void GameMainScene::callLiuXing() {
    const int k = randomBelow(5);
    float longest = 0.f;
    for (int i = 0; i <= k; ++i) {
        const float delay = 2.f * random01();
        // Each streak needs its delay plus 0.6 s of flight; the largest sum decides when the pause
        // begins.
        longest = std::max(longest, delay + 0.6f);
        const float y = 200.f + 1280.f * random01();
        Sprite* star = Sprite::create("res/GameMainScene/liuxing.png");
        if (!star) continue;
        star->setPosition(820.f, y);
        star->setScale(0.5f + 0.5f * random01());
        // the streak points along its flight, down to the left
        star->setRotation(135.f);
        addChild(star, 0);
        // From x 820 to -100 is 920 to the left, and the target is 920 lower as well, so each path
        // is an exact diagonal. Changing one of these numbers would put the flight out of line
        // with the fixed rotation.
        star->runAction(Sequence::create(DelayTime::create(delay),
                                         EaseIn::create(MoveTo::create(0.6f, Vec2(-100.f, y - 920.f)), 1.5f),
                                         RemoveSelf::create()));
    }
    runAction(Sequence::create(DelayTime::create(longest + 15.f * random01()),
                               CallFunc::create([this] { callYunshi(); })));
}

void GameMainScene::querySelfBack(const EfficiencyValue& value) {
    log("query self back:%d", value.efficiency);
    GameGlobal* global = GameGlobal::getInstance();
    // A value of 0 is not taken over, and an unchanged one is not set again.
    if (value.efficiency != 0 && value.efficiency != global->getCurrentEfficiency())
        global->setCurrentEfficiency(value.efficiency);
}

void GameMainScene::queryBack(const std::vector<EfficiencyValue>& values) {
    // An empty answer keeps the list from the last query instead of clearing it.
    if (!values.empty()) GameGlobal::getInstance()->setGlobalEfficiencies(values);
    for (const EfficiencyValue& v : values)
        log("query back:name%s,rank:%d,effvalue:%d", v.name.c_str(), v.rank, v.efficiency);
}
