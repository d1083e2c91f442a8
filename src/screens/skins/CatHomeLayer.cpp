/*
 * Runs the screen where skins are viewed and chosen. init builds the backdrop, buttons, cat holder
 * and carousel once, and changeShowCat then redraws all that depends on one skin: the cat, the
 * lock, the button picture, the fragment count and the description. m_shownSid remembers the skin
 * on view, which is not necessarily the worn one; buttonHandle makes it the worn one. The purse is
 * refreshed separately, on each redraw and whenever a ResourceChanged message comes in.
 */
#include "screens/skins/CatHomeLayer.h"

#include <cstdio>

#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "data/XMLData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/dialogs/ScreenUi.h"
#include "screens/skins/CatFragmentAddDialog.h"
#include "screens/skins/RollingRoleMenu.h"
#include "screens/skins/SpriteItem.h"
#include "screens/weapons/WeaponLayer.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/GameText.h"

using namespace engine;
using namespace screenui;

namespace {
const char* const kLayout = "cbcsb/CatHomeLayer.csb";
const char* const kFont = "fnts/fnt.fnt";
const char* const kHome = "res/CatHome/";

// The file of a skin's armature: the role file of that skin, else the
// armature folder's file of that name.
std::string skinArmatureFile(int sid, const std::string& name) {
    const RoleFileInfo& role = GameConfig::getInstance()->getRoleInfo(sid);
    // The role file is taken only when its armature name matches the one wanted; otherwise it
    // would register a different armature.
    if (!role.file.empty() && role.arname == name) return role.file;
    return "armature/" + name + ".json";
}

// Loads the file only if the armature is not registered yet. Returns null when it is still unknown
// after loading, and the caller then shows no cat.
Armature* skinArmature(int sid, const std::string& name) {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    if (!data->getArmatureData(name)) data->addArmatureFileInfo(skinArmatureFile(sid, name));
    return data->getArmatureData(name) ? Armature::create(name) : nullptr;
}

// An armature with neither movement is left as it was created.
void playIdle(Armature* armature) {
    ArmatureAnimation* animation = armature->getAnimation();
    if (animation->hasMovement("Animation1"))
        animation->play("Animation1", -1, 1);
    else if (animation->hasMovement("attack_3"))
        animation->play("attack_3", -1, 0);  // the role's middle aiming pose
}
}  // namespace

CatHomeLayer* CatHomeLayer::create() { return createAutoreleased<CatHomeLayer>(); }

// Grey level for a skin not owned yet, brighter as fragments come in: 10 of 40 gives 37.5, cut to
// 37, and a full set gives 150, still darker than the white of an owned skin. The result stays
// within 0 to 150 as long as current lies between 0 and needed.
unsigned char CatHomeLayer::greyOf(int current, int needed) {
    if (needed <= 0) return 150;
    const float g = static_cast<float>(current) / static_cast<float>(needed) * 150.f;
    return static_cast<unsigned char>(static_cast<int>(g));
}

bool CatHomeLayer::init() {
    if (!Layer::init()) return false;
    setName("CatHomeLayer");
    // Matches the changeShowCat(1) at the end of init, so that first call does not count as a
    // change of skin.
    m_shownSid = 1;
    if (BarrierLayer* barrier = BarrierLayer::create()) addChild(barrier, -1);
    const Size win = Director::getInstance()->getWinSize();

    if (ui::ImageView* bg = ui::ImageView::create("res/WeaponLayer/background.png")) {
        bg->setAnchorPoint(Vec2(0, 0));
        bg->setPosition(Vec2(0, 0));
        addChild(bg);
    }
    Node* root = loadLayout("CatHomeLayer", kLayout, "CatHomeLayerCsb", "; the screen shows only its carousel");
    addChild(root);
    // the layout's own backdrop goes under the soft turning light behind the cat
    if (Node* backdrop = seek<Node>(root, "home_bg")) backdrop->setLocalZOrder(-2);
    if (Sprite* halo = Sprite::create(std::string(kHome) + "halo.png")) {
        halo->setName("jmtx_gAnimation");
        halo->setOpacity(180);
        halo->setScale(0.7f);
        halo->setPosition(Vec2(348, 730));
        halo->runAction(RepeatForever::create(RotateBy::create(12.f, 360.f)));
        root->addChild(halo, -1);
    }
    setText(seek<ui::TextWidgetBase>(root, "BitmapFontLabel_1"), text(11));
    setText(seek<ui::TextWidgetBase>(root, "desc"), text(12));
    setText(seek<ui::TextWidgetBase>(root, "tip_text"), text(18));
    setText(seek<ui::TextWidgetBase>(root, "skinNum"), text(19));

    m_back = seek<ui::Button>(root, "backBtn");
    m_sure = seek<ui::Button>(root, "sureBtn");
    for (ui::Button* button : {m_back, m_sure})
        if (button)
            button->addTouchEventListener(
                [this, button](Ref*, ui::Widget::TouchEventType type) { buttonHandle(button, type); });

    // the cat stands where the layout's stand-in is
    Node* stand = seek<Node>(root, "catSkin");
    m_catHolder = Node::create();
    m_catHolder->setName("catHolder");
    if (stand) {
        stand->setVisible(false);
        m_catHolder->setPosition(stand->getPosition());
        m_catHolder->setScale(stand->getScale());
        if (Node* parent = stand->getParent())
            parent->addChild(m_catHolder, stand->getLocalZOrder());
        else
            root->addChild(m_catHolder);
    } else {
        m_catHolder->setPosition(Vec2(360, 780));
        root->addChild(m_catHolder);
    }

    m_lock = Sprite::create("res/lock.png");
    if (m_lock) {
        m_lock->setName("catLock");
        m_lock->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_lock->setPosition(Vec2(368, 955));
        // Order 3 draws the lock above the carousel, which is at 2.
        addChild(m_lock, 3);
    }

    m_name = seek<ui::ImageView>(root, "cat_name");
    m_num = seek<ui::TextWidgetBase>(root, "num_text");
    // Despite its name this widget carries the caption; the count itself is in num_text.
    m_skinNum = seek<ui::TextWidgetBase>(root, "skinNum");
    m_gold = seek<ui::TextWidgetBase>(root, "gold_text");
    m_fish = seek<ui::TextWidgetBase>(root, "fish_text");
    m_desc = seek<ui::ScrollView>(root, "desc_scr");

    m_menu = RollingRoleMenu::create();
    m_menu->setPosition(Vec2(win.width * 0.5f, win.height / 6.f));
    addChild(m_menu, 2);
    const int n = XMLData::getInstance()->getCatSkinAllNum();
    // the skins' armatures, read afresh: the scene's own lists hold only the
    // worn skin, and a sheet may have gone with an earlier scene
    for (int sid = 1; sid <= n; ++sid)
        if (CatSkin* skin = XMLData::getInstance()->getCatSkin(sid))
            ArmatureDataManager::getInstance()->addArmatureFileInfo(skinArmatureFile(sid, skin->getStyle()));
    for (int sid = 1; sid <= n; ++sid) {
        CatSkin* skin = XMLData::getInstance()->getCatSkin(sid);
        // A skin without a table entry or a frame picture is logged and left out, and the rest of
        // the carousel is still built.
        if (!skin) {
            log("CatHomeLayer: skin %d is missing from the skin table", sid);
            continue;
        }
        Sprite* frame = Sprite::create(kHome + skin->getFragmentStyle());
        if (!frame) {
            log("CatHomeLayer: no picture \"%s%s\" for skin %d", kHome, skin->getFragmentStyle().c_str(), sid);
            continue;
        }
        if (Sprite* icon = Sprite::create(kHome + skin->getIconStyle())) {
            icon->setAnchorPoint(Vec2(0.5f, 0.5f));
            icon->setPosition(Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));
            frame->addChild(icon);
        }
        if (SpriteItem* item = SpriteItem::create(frame)) {
            // The name carries the skin's number, which stays right even if an earlier skin was
            // left out and the positions moved up.
            item->setName("skinItem" + std::to_string(sid));
            item->setAnchorPoint(Vec2(0.5f, 0));
            m_menu->addMenuItem(item);
        }
    }

    // Comes after the holder, the lock and the widget lookups, all of which it uses.
    changeShowCat(1);
    swallowTouches(this);
    // This layer has no parent yet, which the pop-ups accept as a screen about to appear. With no
    // new fragments nothing is shown.
    CatFragmentAddDialog::show(this, nullptr);
    DialogAction::openDialog(this);
    return true;
}

// Redraws the screen for one skin and may be called again for the same one, as buttonHandle does
// after a choice. An unknown number changes nothing, m_shownSid included.
void CatHomeLayer::changeShowCat(int sid) {
    GameConfig* config = GameConfig::getInstance();
    CatSkin* skin = config->getCatSkinBySid(sid);
    if (!skin) {
        log("CatHomeLayer: no skin %d to show", sid);
        return;
    }
    // Only a different skin sends the description back to its top.
    if (sid != m_shownSid) {
        if (m_desc) m_desc->jumpToTop();
        m_shownSid = sid;
    }
    const bool owned = config->checkCatSkinIsHave(sid);

    // Empties the holder first, so that it never has more than one cat.
    m_catHolder->removeAllChildren();
    if (Armature* cat = skinArmature(sid, skin->getStyle())) {
        cat->setName("catArmature");
        playIdle(cat);
        cat->setPosition(Vec2(-15, -45));
        m_catHolder->addChild(cat);
        if (owned) {
            m_catColor = Color3B::WHITE;
        } else {
            const unsigned char g = greyOf(skin->getCurFragmentNum(), skin->getNeedFragmentNum());
            m_catColor = Color3B(g, g, g);
        }
        cat->setColor(m_catColor);
    } else {
        log("CatHomeLayer: no armature \"%s\" for skin %d", skin->getStyle().c_str(), sid);
    }
    show(m_lock, !owned);
    if (m_sure) {
        // Three pictures: the skin being worn, one that is owned and can be chosen, and one still
        // locked.
        if (owned)
            m_sure->loadTextureNormal(std::string(kHome) +
                                      (config->getCurCatSkinSid() == sid ? "choiced.png" : "choice.png"));
        else
            m_sure->loadTextureNormal(std::string(kHome) + "lock.png");
    }

    if (m_name) {
        char file[64];
        std::snprintf(file, sizeof file, "res/CatHome/catname%d.png", sid);
        m_name->loadTexture(file);
        m_name->setVisible(true);
    }
    setText(m_num, std::to_string(skin->getCurFragmentNum()) + "/" + std::to_string(skin->getNeedFragmentNum()));
    // Must follow the new count text, because the row is centred by the widths of both labels.
    placeFragmentCount();
    // Shown again on each redraw, since a complete skin viewed before may have hidden them; the
    // check at the end hides them again where needed.
    show(m_num, true);
    show(m_skinNum, true);
    updateTextShow();

    // Cleared before the children are removed, so the two pointers never refer to labels that are
    // gone.
    m_descLabel = m_needLabel = nullptr;
    if (m_desc) {
        m_desc->removeAllChildren();
        const float width = m_desc->getContentSize().width;
        Label* a = Label::createWithBMFont(kFont, text(skin->getDescId()), TextHAlignment::Left, static_cast<int>(width));
        Label* b = Label::createWithBMFont(kFont, replaceFirstNumber(text(17), skin->getNeedFragmentNum()),
                                           TextHAlignment::Left, static_cast<int>(width));
        // If either label cannot be made, the description stays empty.
        if (a && b) {
            a->setName("descText");
            b->setName("needText");
            a->setAnchorPoint(Vec2(0, 1));
            b->setAnchorPoint(Vec2(0, 1));
            a->setColor(Color3B(191, 191, 191));
            b->setColor(Color3B(0, 200, 200));
            // both texts shrink alike (not below kSmallestDescScale) until
            // they fit the view, each wrapped so that it stays inside its
            // width once scaled; only what is still too long scrolls
            const float viewHeight = m_desc->getContentSize().height;
            // an owned skin hides the fragments it took: only the description
            // has to fit then
            const bool needShown = !skin->checkComplete();
            float scale = 1.f;
            // The scale falls in steps of 0.05, computed from the step number so that rounding
            // errors do not add up. The loop leaves through the break, either when the texts fit
            // or when the next step would go below the smallest scale, so scale still matches the
            // wrapping just measured. The 0.001 keeps rounding from skipping the smallest scale
            // itself.
            for (int step = 0; scale >= kSmallestDescScale; scale = 1.f - 0.05f * static_cast<float>(++step)) {
                // Wrapping happens before scaling: a width of 400 at scale 0.8 wraps at 500, which
                // is drawn 400 wide.
                a->setMaxLineWidth(width / scale);
                b->setMaxLineWidth(width / (kNeedScale * scale));
                const float needHeight = needShown ? kNeedScale * b->getContentSize().height + 15.f : 0.f;
                const float height = (a->getContentSize().height + needHeight) * scale;
                if (height <= viewHeight || scale - 0.05f < kSmallestDescScale - 0.001f) break;
            }
            const int ha = static_cast<int>(a->getContentSize().height * scale);
            const int hb = static_cast<int>(b->getContentSize().height * kNeedScale * scale);
            const int gap = static_cast<int>(15.f * scale);
            int total = ha + (needShown ? hb + gap : 0);
            // The container is at least as high as the view, so a short text starts at the top.
            // With a view of 200, heights of 100 and 40 and a gap of 15, total rises from 155 to
            // 200; the description hangs from y = 200 and the second text from 85.
            if (static_cast<int>(viewHeight) > total) total = static_cast<int>(viewHeight);
            m_desc->setInnerContainerSize(Size(width, static_cast<float>(total)));
            a->setScale(scale);
            a->setPosition(Vec2(0, static_cast<float>(total)));
            b->setScale(kNeedScale * scale);
            b->setPosition(Vec2(0, static_cast<float>(total - ha - gap)));
            m_desc->addChild(a);
            m_desc->addChild(b);
            m_desc->setTouchEnabled(true);
            m_descLabel = a;
            m_needLabel = b;
        }
    }

    // A complete skin needs no more fragments, so the count, its caption and the text about the
    // number needed are hidden. This has to stay last, as the steps above show the first two
    // again.
    if (skin->checkComplete()) {
        show(m_needLabel, false);
        show(m_num, false);
        show(m_skinNum, false);
    }
}

void CatHomeLayer::updateTextShow() { showPurse(m_gold, m_fish); }

// Places the row by its drawn widths, scale included, which is why both anchors move to the left
// edge. With a caption of 80, a count of 60 and a gap of, say, 10, the row is 150 wide: the
// caption starts 75 left of the centre and the count 15 right of it.
void CatHomeLayer::placeFragmentCount() {
    if (!m_skinNum || !m_num) return;
    // the caption and the count stand side by side, centred together, whatever
    // the caption's length in the language ("碎片", "Fragments")
    const float captionWidth = m_skinNum->getContentSize().width * m_skinNum->getScaleX();
    const float countWidth = m_num->getContentSize().width * m_num->getScaleX();
    const float left = kFragmentRowCentre - (captionWidth + kFragmentRowGap + countWidth) / 2.f;
    m_skinNum->setAnchorPoint(Vec2(0.f, 0.5f));
    m_skinNum->setPositionX(left);
    m_num->setAnchorPoint(Vec2(0.f, 0.5f));
    m_num->setPositionX(left + captionWidth + kFragmentRowGap);
}

// Keeps the gold and fish in step with changes made elsewhere, such as a sign-in reward; other
// messages are ignored.
void CatHomeLayer::exeMsg(MsgType type, int, Node*) {
    if (type == ResourceChanged) updateTextShow();
}

void CatHomeLayer::buttonHandle(Node* sender, ui::Widget::TouchEventType type) {
    // Once closing has begun, further taps do nothing, so closeDialog is not called twice from
    // here.
    if (type != ui::Widget::TouchEventType::ENDED || m_closing) return;
    GameConfig* config = GameConfig::getInstance();
    if (config->getSoundOn())
        GameMusicTools::getInstance()->playSoundEffect(GameSounds::kButtonClick, 0, false, 0.1f);
    if (sender == m_back) {
        m_closing = true;
        DialogAction::closeDialog(this);
        return;
    }
    if (sender == m_sure) {
        CatSkin* skin = config->getCatSkinBySid(m_shownSid);
        // The skin must be owned and its fragments complete; otherwise the tap only makes the
        // click sound.
        if (!skin || !config->checkCatSkinIsHave(m_shownSid) || !skin->checkComplete()) return;
        config->setCurCatSkinSid(m_shownSid);
        // Redraws after the choice is stored, so the button picks up the picture of the worn skin.
        changeShowCat(m_shownSid);
    }
}
