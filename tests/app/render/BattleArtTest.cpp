// The battle's art as the game names it: every armature with the movements
// and frame events the battle plays and listens to, every animation pack with
// all of its frames, every sprite sheet of the battle's texture folders, the
// drop pictures of every item the levels drop, and the content tables' armature
// files. The art itself comes from assets/src/battle_art/make_battle_art.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AnimatePacker3.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/Image.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// One armature file and what the battle needs from it. The first test checks movements, events and
// loops against the file; the second one plays the first entry of movements, so that list must not
// be empty.
struct ArmatureCase {
    std::string file;
    std::string name;
    std::vector<std::string> movements;
    std::vector<std::pair<std::string, std::string>> events;  // movement, frame event
    std::vector<std::string> looping;                          // movements that must loop
};

// Shared by the three cats. None of these is listed as looping in armatureCases(), so each of the
// nine has to come to an end.
const std::vector<std::string> kCatMovements = {"attack_1", "attack_2", "attack_3", "attack_4", "attack_5",
                                                "arming",   "arming_torpedo", "attack_torpedo_1",
                                                "attack_torpedo_2"};
// Both torpedo movements must carry the event. It is looked for in the data first, and for cat_1
// also by playing the movements.
const std::vector<std::pair<std::string, std::string>> kCatEvents = {{"attack_torpedo_1", "torpedo_out"},
                                                                     {"attack_torpedo_2", "torpedo_out"}};

// The stem serves as file name and armature name at once: "boss_2" gives
// "game/monster/boss_2.ExportJson" with the armature "boss_2" in it. Only idle loops; hit and dead
// must end.
ArmatureCase monster(const std::string& stem) {
    return {"game/monster/" + stem + ".ExportJson", stem, {"idle", "hit", "dead"}, {}, {"idle"}};
}

// The list both armature tests walk through. A movement named here but left out of the looping
// list is required not to loop, so a new entry has to state its loops.
std::vector<ArmatureCase> armatureCases() {
    std::vector<ArmatureCase> cases;
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        cases.push_back({"armature/cat_" + n + ".json", "cat_" + n, kCatMovements, kCatEvents, {}});
        cases.push_back(
            {"armature/pet_" + n + ".json", "pet_" + n, {"idle", "walk", "attack"}, {{"attack", "shot"}},
             {"idle", "walk"}});
    }
    for (const char* kind : {"blob", "gunner", "dart", "wave", "rock", "egg", "bomber", "laser", "bubble"})
        cases.push_back(monster(std::string("monster_") + kind));
    // Not built by monster(), because it has a different set of movements and its death sends an
    // event. The names are compared letter by letter with those in the file, "rescure" included.
    cases.push_back({"game/monster/monster_hostage.ExportJson",
                     "monster_hostage",
                     {"idle", "cry", "dead", "rescure"},
                     {{"dead", "out"}},
                     {"idle"}});
    for (int i = 1; i <= 6; ++i) cases.push_back(monster("boss_" + std::to_string(i)));
    cases.push_back({"game/animation/bomb/1_baozha_Animation.ExportJson", "1_baozha_Animation", {"baozha"}, {}, {}});
    // The first movement runs once and the second one loops, so only the second is listed as
    // looping.
    cases.push_back({"game/animation/frozen/2_bingdon_Animation.ExportJson",
                     "2_bingdon_Animation",
                     {"bingdong1", "bingdong2"},
                     {},
                     {"bingdong2"}});
    // Here it is the other way round: huzhao1 loops and huzhao3 must end.
    cases.push_back({"game/animation/shield/3_huzhao_Animation.ExportJson",
                     "3_huzhao_Animation",
                     {"huzhao1", "huzhao3"},
                     {},
                     {"huzhao1"}});
    cases.push_back({"game/bullets/zdy_Animation.ExportJson", "zdy_Animation", {"idle"}, {}, {"idle"}});
    return cases;
}

struct PackCase {
    std::string pack;
    std::vector<std::string> animations;  // empty: the pack's own animation only
};

// An empty animation list means that the pack has one animation named after its own file. The
// packs with two animations have to name both, or only the default would be tried.
std::vector<PackCase> packCases() {
    const std::string p = "game/animpacker/";
    std::vector<PackCase> cases;
    for (const char* own : {"bullet_boom", "bullet_collision", "bullet_electronic", "eff_ghost", "eff_meteorite_boom",
                            "eff_torpedo_bomb", "effect_bossdead", "effect_electronic_cw3", "effect_lighting",
                            "laser_effect", "laser_hitted", "laser_light", "missile_boom", "missile_effect",
                            "monster_dead_texture"})
        cases.push_back({p + own, {}});
    cases.push_back({p + "effect_bubble", {"effect_bubble", "effect_bubble_attach"}});
    cases.push_back({p + "effect_electronic", {"effect_electronic_big", "effect_electronic_small"}});
    cases.push_back({p + "effect_ice_piece", {"big_ice_piece", "small_ice_piece"}});
    cases.push_back({"game/monster/monster_egg", {}});
    return cases;
}

std::string assetPath(const std::string& name) { return std::string(VORNPAW_TEST_ASSETS) + "/" + name; }

// A missing file reads as an empty string and raises no error. Tests that search the text
// therefore assert that they found something, or a lost table would pass with nothing checked.
std::string readAsset(const std::string& name) {
    std::ifstream in(assetPath(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every value of `attribute` in the file, in order.
std::vector<std::string> attributeValues(const std::string& text, const std::string& attribute) {
    std::vector<std::string> values;
    // The word boundary keeps a name from matching the end of a longer one: "file" is not found
    // inside petfile="...". The search minds capitals, accepts empty values, and expects no spaces
    // around the equals sign.
    std::regex re("\\b" + attribute + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

// The frame names of a sheet: the keys whose value is a dictionary, apart
// from the two top-level ones.
std::vector<std::string> sheetFrameNames(const std::string& plist) {
    std::vector<std::string> names;
    // Only a key directly followed by a dictionary matches, with nothing but white space between
    // them. Keys inside a frame whose values are strings or numbers are thus left out.
    std::regex re("<key>([^<]+)</key>\\s*<dict>");
    for (auto it = std::sregex_iterator(plist.begin(), plist.end(), re); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        if (name != "frames" && name != "metadata") names.push_back(name);
    }
    return names;
}

// Gives each test empty caches and a running scene. The three caches outlive a single test, so
// they are cleared before and after: without that, a frame or armature loaded by one test could
// hide a missing file in the next.
class BattleArtTest : public testsupport::EngineTest {
protected:
    // The base class sets the engine up before its caches are touched, and the single step lets
    // the empty scene take over before a test begins.
    void SetUp() override {
        EngineTest::SetUp();
        clearCaches();
        runEmptyScene();
        stepFrames(1);
    }
    void TearDown() override {
        clearCaches();
        EngineTest::TearDown();
    }
    static void clearCaches() {
        engine::AnimationCache::getInstance()->removeAllAnimations();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::ArmatureDataManager::getInstance()->removeAll();
    }
    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // A frame is usable when its texture loaded and its region lies on it.
    static void expectFrameOnTexture(const std::string& name, const std::string& where) {
        // The ASSERTs leave only this helper. The calling loop goes on to its next frame, so one
        // run can report several bad frames.
        engine::SpriteFrame* f = frame(name);
        ASSERT_NE(f, nullptr) << where << ": no frame " << name;
        ASSERT_NE(f->getTexture(), nullptr) << where << ": " << name;
        const engine::Rect& r = f->getRect();
        engine::Size tex = f->getTexture()->getContentSize();
        EXPECT_GT(r.size.width, 0) << name;
        EXPECT_GT(r.size.height, 0) << name;
        // The far edge may touch the border of the texture but not pass it: a region at x 96 with
        // width 32 just fits a texture 128 wide.
        EXPECT_LE(r.origin.x + r.size.width, tex.width) << where << ": " << name;
        EXPECT_LE(r.origin.y + r.size.height, tex.height) << where << ": " << name;
    }
};

TEST_F(BattleArtTest, EveryArmatureHasTheMovementsAndFrameEventsTheBattleUses) {
    for (const ArmatureCase& c : armatureCases()) {
        SCOPED_TRACE(c.file);
        // A new capture for each case, so the check at the end speaks only of this armature.
        engine::LogCapture log;
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(c.file)) << log.text();
        auto data = engine::ArmatureDataManager::getInstance()->getArmatureData(c.name);
        ASSERT_NE(data, nullptr) << "no armature " << c.name;
        for (const std::string& m : c.movements) EXPECT_NE(data->getMovement(m), nullptr) << "no movement " << m;
        for (const auto& [movement, event] : c.events) {
            const engine::MovementData* m = data->getMovement(movement);
            ASSERT_NE(m, nullptr) << movement;
            bool found = false;
            // The event may sit on the track of any bone, so all tracks of the movement are
            // searched and one hit is enough.
            for (const auto& track : m->bones)
                for (const auto& key : track.frames) found = found || key.event == event;
            EXPECT_TRUE(found) << movement << " has no frame event " << event;
        }
        // Now from the file's side: its movements are compared with the lists. One the battle does
        // not name may loop or not.
        for (const engine::MovementData& m : data->movements) {
            bool mustLoop = std::find(c.looping.begin(), c.looping.end(), m.name) != c.looping.end();
            bool named = std::find(c.movements.begin(), c.movements.end(), m.name) != c.movements.end();
            // the battle waits for the end of every named movement that is not a loop
            if (named) {
                // Checked in both directions. A named movement that loops by mistake would never
                // report its end, and an idle that does not loop would stop.
                EXPECT_EQ(m.loop, mustLoop) << m.name;
            }
        }
        // every display shows a real picture of the armature's sheet
        for (const engine::BoneData& b : data->bones)
            for (const engine::DisplayData& d : b.displays) {
                // Displays of other kinds do not name a sheet frame, so there is nothing to look
                // up for them.
                if (d.kind == engine::DisplayData::Kind::SpriteFrame) expectFrameOnTexture(d.name, c.name);
            }
        EXPECT_FALSE(log.contains("cannot")) << log.text();
    }
}

TEST_F(BattleArtTest, ArmaturesHaveABodyToHitAndPoseForEveryAim) {
    engine::Scene* scene = runEmptyScene();
    stepFrames(1);
    for (const ArmatureCase& c : armatureCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(c.file));
        engine::Armature* armature = engine::Armature::create(c.name);
        ASSERT_NE(armature, nullptr);
        scene->addChild(armature);
        // Plays the first movement of the case for two frames, so that the box measured below is
        // that of a posed armature.
        armature->getAnimation()->play(c.movements.front());
        stepFrames(2);
        // monsters' hit boxes come from the armature's box
        engine::Rect box = armature->getBoundingBox();
        EXPECT_GT(box.size.width, 10);
        EXPECT_GT(box.size.height, 10);
        // Taken off again so that the scene holds one armature at a time.
        armature->removeFromParent();
    }
}

TEST_F(BattleArtTest, TheCatsTorpedoLeavesOnItsFrameEvent) {
    engine::Scene* scene = runEmptyScene();
    stepFrames(1);
    ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/cat_1.json"));
    engine::Armature* cat = engine::Armature::create("cat_1");
    ASSERT_NE(cat, nullptr);
    scene->addChild(cat);
    std::vector<std::string> events;
    // The callback only collects names, and it holds the local list by reference, so the list must
    // outlive every step in which the cat can send events.
    cat->getAnimation()->setFrameEventCallFunc(
        [&](engine::Bone*, const std::string& name, int, int) { events.push_back(name); });
    for (const char* movement : {"attack_torpedo_1", "attack_torpedo_2"}) {
        // Emptied before play(), or the event of the first movement would count for the second.
        events.clear();
        cat->getAnimation()->play(movement);
        stepFrames(60);
        // Comparing the whole list demands exactly one event within the 60 frames: none, a second
        // one or an event with another name fails.
        EXPECT_EQ(events, std::vector<std::string>{"torpedo_out"}) << movement;
    }
}

TEST_F(BattleArtTest, EveryAnimationPackResolvesAllOfItsFrames) {
    auto* packer = Singleton<AnimatePacker3>::getInstance();
    for (const PackCase& c : packCases()) {
        SCOPED_TRACE(c.pack);
        engine::LogCapture log;
        std::vector<std::string> names = c.animations;
        // The default name is the last part of the path: "game/monster/monster_egg" becomes
        // "monster_egg".
        if (names.empty()) names.push_back(fs::path(c.pack).filename().string());
        for (const std::string& name : names) {
            engine::Animate* animate = packer->getAnimate(c.pack.c_str(), name.c_str());
            ASSERT_NE(animate, nullptr) << name << "\n" << log.text();
            // With a single frame the effect would be a still picture.
            EXPECT_GE(animate->getAnimation()->getFrames().size(), 2u) << name;
            EXPECT_GT(animate->getDuration(), 0) << name;
        }
        // The packer leaves out a frame its sheet lacks and still returns an animation. The result
        // alone would therefore look good, and only the log gives the gap away.
        EXPECT_FALSE(log.contains("has no frame")) << log.text();
        EXPECT_FALSE(log.contains("cannot")) << log.text();
    }
}

TEST_F(BattleArtTest, FramesTheEffectsTakeByName) {
    struct {
        const char* sheet;
        std::vector<std::string> frames;
    } cases[] = {
        {"game/animpacker/effect_ice_piece.plist", {"big_ice_full.png", "small_ice_full.png"}},
        {"game/animpacker/effect_bubble.plist", {"effect_bubble_0009.png"}},
        {"game/monster/monster_egg.plist", {"monster_egg_000.png"}},
    };
    for (const auto& c : cases) {
        // The sheet is loaded by itself, without its pack, so these frames are found even if no
        // animation was asked for before.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.sheet)) << c.sheet;
        for (const std::string& f : c.frames) expectFrameOnTexture(f, c.sheet);
    }
}

// The loading scene pairs each picture of these folders with the property
// list of the same stem; every sheet there must load with its own texture.
TEST_F(BattleArtTest, EverySheetOfTheBattlesFoldersLoadsWithItsPicture) {
    int sheets = 0;
    for (const char* dir : {"res/GamingLayer", "game/animpacker", "game/bullets", "game/pet"}) {
        // An absent folder is passed over quietly. The count at the end makes up for it: if too
        // few sheets turn up, the test fails.
        if (!fs::is_directory(assetPath(dir))) continue;
        for (const auto& entry : fs::directory_iterator(assetPath(dir))) {
            if (entry.path().extension() != ".plist") continue;
            // Two forms of the same path are needed: the name relative to the assets, as the game
            // asks for it, and the full path for looking at the disk.
            std::string plist = std::string(dir) + "/" + entry.path().filename().string();
            SCOPED_TRACE(plist);
            fs::path png = entry.path();
            png.replace_extension(".png");
            EXPECT_TRUE(fs::exists(png)) << "no picture beside the sheet";
            engine::LogCapture log;
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist)) << log.text();
            // The names are read from the sheet's own text, so a frame that the loader dropped is
            // noticed too.
            for (const std::string& name : sheetFrameNames(readAsset(plist))) expectFrameOnTexture(name, plist);
            ++sheets;
        }
    }
    EXPECT_GT(sheets, 20);
}

TEST_F(BattleArtTest, EveryItemTheLevelsDropHasAPictureAndALoop) {
    // Many levels drop the same item, and the set tries each one once. An itemID that does not
    // begin with a number makes stoi throw, which fails the test.
    std::set<int> items;
    for (const auto& entry : fs::directory_iterator(assetPath("xml/tollgateData")))
        for (const std::string& id : attributeValues(readAsset("xml/tollgateData/" + entry.path().filename().string()),
                                                     "itemID"))
            items.insert(std::stoi(id));
    // Without this an empty list would let the loop below pass with no item tried.
    ASSERT_FALSE(items.empty());
    auto* packer = Singleton<AnimatePacker3>::getInstance();
    for (int item : items) {
        SCOPED_TRACE(item);
        // The number leads to both files: item 7 needs "bonus_7.png" for the picture and
        // "eff_bonus_7" for the loop.
        std::string picture = "game/bonus/bonus_" + std::to_string(item) + ".png";
        EXPECT_NE(engine::TextureCache::getInstance()->addImage(picture), nullptr) << picture;
        std::string pack = "game/animpacker/eff_bonus_" + std::to_string(item);
        EXPECT_NE(packer->getAnimate(pack.c_str()), nullptr) << pack;
    }
}

TEST_F(BattleArtTest, EffectPicturesExist) {
    for (const char* picture :
         {"game/animation/shield/boss_shield_buttom.png", "game/animation/shield/boss_shield_1.png",
          "game/animation/shield/boss_shield_2.png", "game/animation/general/pet_spit.png",
          "game/animation/bosscoming/effect_bosscoming_bg1.png", "game/animation/bosscoming/effect_bosscoming_bg2.png",
          "game/animation/bosscoming/effect_bosscoming_title.png", "game/animation/combo/combo_icon.png",
          "game/animation/combo/combo_label.png", "game/animation/warnring/warning_icon.png",
          "game/animation/warnring/effect_herohp_warning_screen.png",
          "game/animation/warnring/effect_herohp_warning_label.png",
          "game/animation/warnring/effect_bulletsframe_warning.png", "game/general/monster_bloodbar1.png",
          "game/animation/gamefight/game_barrier_fog.png"})
        EXPECT_NE(engine::TextureCache::getInstance()->addImage(picture), nullptr) << picture;
}

// The warning sign is a triangle alone: its top corners are clear (the combo
// digits once leaked into every picture drawn after them), and the banners
// with words have a Chinese picture and an English one.
TEST_F(BattleArtTest, WarningAndBannerPicturesHoldOnlyTheirOwnDrawing) {
    const std::string root = VORNPAW_TEST_ASSETS;
    engine::Image icon;
    ASSERT_TRUE(icon.initWithFile(root + "/game/animation/warnring/warning_icon.png"));
    const int w = icon.getWidth();
    // The columns checked are 0 to 16 from the left and w - 17 to w - 1 from the right. More than
    // 40 pixels of width keep the two groups inside the picture and apart, with the middle left
    // out.
    ASSERT_GT(w, 40);
    // A pixel has four bytes with alpha last, so its alpha lies at (y * w + x) * 4 + 3. With w =
    // 50, the pixel at 4,2 has it at byte 419. Zero there means fully clear.
    for (int y = 0; y < 30; ++y)
        for (int x : {0, 4, 8, 12, 16, w - 17, w - 13, w - 9, w - 5, w - 1})
            EXPECT_EQ(icon.getData()[(static_cast<size_t>(y) * w + x) * 4 + 3], 0) << "at " << x << "," << y;
    // the pictures with words: Chinese in the plain folder, English in en_US/
    for (const char* picture : {"game/animation/bosscoming/effect_bosscoming_title.png",
                                "game/animation/warnring/effect_herohp_warning_label.png",
                                "game/animation/combo/combo_icon.png",
                                "game/animation/gamefight/game_restalert_final.png",
                                "res/Skillexchange/skillexchange_label_skill_1.png",
                                "res/Skillexchange/skillexchange_label_skill_2.png",
                                "res/Skillexchange/skillexchange_label_skill_3.png"}) {
        engine::Image chinese, english;
        EXPECT_TRUE(chinese.initWithFile(root + "/" + picture)) << picture;
        EXPECT_TRUE(english.initWithFile(root + "/en_US/" + picture)) << picture;
        // Equal bytes would mean that one language's picture was copied into the other's folder.
        EXPECT_NE(chinese.getData(), english.getData()) << picture << ": the same words in both";
    }
}

// The weapon ring's slots show through where no weapon is worn: they carry
// no number (a "2" there reads as a count), the three alike, the centre bare.
TEST_F(BattleArtTest, TheWeaponRingsSlotsAreBareSockets) {
    const std::string root = VORNPAW_TEST_ASSETS;
    engine::Image first;
    ASSERT_TRUE(first.initWithFile(root + "/res/GamingLayer/weapon_slot_1.png"));
    const int w = first.getWidth(), h = first.getHeight();
    // Keeps the square checked below, which reaches 15 pixels to each side of the centre, well
    // within the width.
    ASSERT_GE(w, 60);
    const unsigned char* px = first.getData().data();
    const auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 4; };
    // All pixels of this 31 x 31 square must equal the centre pixel in all four bytes. Any stroke
    // of a digit that leaves part of the square uncovered breaks that.
    for (int y = h / 2 - 15; y <= h / 2 + 15; ++y)
        for (int x = w / 2 - 15; x <= w / 2 + 15; ++x)
            EXPECT_TRUE(std::equal(at(x, y), at(x, y) + 4, at(w / 2, h / 2))) << "a mark at " << x << "," << y;
    // The other two only need to match the first byte for byte; what was shown for its centre then
    // holds for them as well.
    for (const char* other : {"weapon_slot_2.png", "weapon_slot_3.png"}) {
        engine::Image image;
        ASSERT_TRUE(image.initWithFile(root + "/res/GamingLayer/" + other)) << other;
        EXPECT_EQ(image.getData(), first.getData()) << other << " differs from the first slot";
    }
}

TEST_F(BattleArtTest, EffectParticlesLoadWithTheirTextures) {
    for (const char* file : {"game/particle/xgsw01.plist", "game/particle/xgsw002.plist", "game/particle/xgswg002.plist",
                             "game/particle/cw3xx.plist", "game/animation/shield/ps00.plist",
                             "game/animation/shield/ps02.plist"}) {
        engine::LogCapture log;
        engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
        ASSERT_NE(particles, nullptr) << file << "\n" << log.text();
        // the effects remove their particles when they finish, so none may emit for ever
        EXPECT_GT(particles->getDuration(), 0) << file;
        // Stricter than the other tests: any line in the log fails, not just those with a certain
        // word.
        EXPECT_EQ(log.text(), "") << file;
    }
}

// Bullets, weapons, the aim marker, the frames the battle takes by name from
// the sheets of its folders, and the sounds it plays (drawn and made by
// assets/src/battle_art/make_battle_extras.py). Weapon pictures are asked for
// by the table's style as it stands, with no extension.
TEST_F(BattleArtTest, EveryPictureFrameAndSoundTheBattleNamesExists) {
    // Starts with the names fixed in code and grows by what the weapon and pet tables ask for, so
    // a new table row is covered without a change here.
    std::vector<std::string> pictures = {
        "game/bullets/bulletNormal.png",     "game/bullets/bulletNormal_3.png",   "game/bullets/bulletBomb.png",
        "game/bullets/bulletIce.png",        "game/bullets/torpedo_rotary.png",   "game/bullets/torpedo_peannut.png",
        "game/bullets/monster_normal_1.png", "game/bullets/monster_normal_2.png", "game/guide/aim_shot.png"};
    std::string weapons = readAsset("xml/weapon_data.xml");
    // The two searches stay apart because capitals count: "style" does not match within
    // "iconStyle".
    auto styles = attributeValues(weapons, "style"), icons = attributeValues(weapons, "iconStyle");
    ASSERT_FALSE(styles.empty());
    // The loop below uses one index for both lists, so a weapon that lacks one of the two
    // attributes must stop the test here, before an index runs past the end.
    ASSERT_EQ(styles.size(), icons.size());
    for (size_t i = 0; i < styles.size(); ++i) {
        pictures.push_back("game/weapon/" + styles[i]);
        pictures.push_back("game/weapon/" + icons[i]);
    }
    for (const std::string& res : attributeValues(readAsset("xml/petConfig.xml"), "bulletRes"))
        if (fs::path(res).extension() == ".png") pictures.push_back(res);  // the others are animation packs
    for (const std::string& picture : pictures) {
        engine::LogCapture log;
        EXPECT_NE(engine::TextureCache::getInstance()->addImage(picture), nullptr) << picture << "\n" << log.text();
    }

    // Loads the sheets of all four folders together, since the frames below are asked for by name
    // alone. Results are not looked at here; the test of the folders' sheets does that.
    for (const char* dir : {"res/GamingLayer", "game/animpacker", "game/bullets", "game/pet"}) {
        if (!fs::is_directory(assetPath(dir))) continue;
        for (const auto& entry : fs::directory_iterator(assetPath(dir)))
            if (entry.path().extension() == ".plist")
                engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(dir) + "/" +
                                                                                 entry.path().filename().string());
    }
    // These names are looked up in the shared cache, so it does not matter which of the sheets
    // supplies them. A frame name may contain slashes like a path, as the blood bar's does.
    for (const char* name : {"gunsicon.png", "hpBarBg_1.png", "hpBar.png", "game/general/monster_bloodbar1.png",
                             "item_1.png", "item_2.png", "item_3.png"})
        expectFrameOnTexture(name, "the battle's sheets");

    for (const char* sound :
         {"effect_blood_not_enogh", "effect_ele_gun_shot", "effect_exchange_gun", "effect_gateling_gun_shot",
          "effect_gold", "effect_gun_ready", "effect_laser", "effect_mine_boom", "effect_mine_countdown",
          "effect_hostage_dead", "effect_monster_dead", "effect_shield", "effect_tollgate_lose", "effect_tollgate_win",
          "gamefight_music", "missile_bomb",
          "missile_fly", "normal_gun_shot", "numberal_gun_shot"}) {
        std::string bytes = readAsset(std::string("music/") + sound + ".mp3");
        // Guards the reads that follow, which need at least three bytes. A missing sound reads as
        // empty and ends the test here.
        ASSERT_GE(bytes.size(), 4u) << sound;
        // an ID3 tag or an MPEG frame sync
        const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        // The sync is eleven set bits: all of the first byte and the top three of the second. 0xff
        // 0xfb passes, as 0xfb & 0xe0 is 0xe0; 0xff 0x1b does not. The casts above matter where
        // char is signed: 0xff would be -1 there and never equal.
        const bool mp3 = bytes.compare(0, 3, "ID3") == 0 || (b0 == 0xff && (b1 & 0xe0) == 0xe0);
        EXPECT_TRUE(mp3) << sound;
    }
}

// The tables name the armatures: roles and pets by file and armature name;
// a monster by its file, whose stem names both the export under
// "game/monster/" and the armature in it.
TEST_F(BattleArtTest, EveryArmatureTheContentNamesExists) {
    // Uses EXPECT throughout, so a missing armature is reported and the rest of the table is still
    // tried. The trace adds the file's name to each failure.
    auto expectArmature = [](const std::string& file, const std::string& name) {
        SCOPED_TRACE(file);
        engine::LogCapture log;
        EXPECT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) << log.text();
        EXPECT_NE(engine::ArmatureDataManager::getInstance()->getArmatureData(name), nullptr) << name;
    };
    std::string roles = readAsset("xml/roleid.xml");
    auto roleFiles = attributeValues(roles, "file"), roleNames = attributeValues(roles, "arname");
    // File and armature name are paired by their position in the two lists. A role with only one
    // of them would shift every later pair, so the counts must agree first.
    ASSERT_EQ(roleFiles.size(), roleNames.size());
    ASSERT_FALSE(roleFiles.empty());
    for (size_t i = 0; i < roleFiles.size(); ++i) expectArmature(roleFiles[i], roleNames[i]);

    std::string pets = readAsset("xml/petConfig.xml");
    auto petFiles = attributeValues(pets, "petfile"), petNames = attributeValues(pets, "arname");
    ASSERT_EQ(petFiles.size(), petNames.size());
    ASSERT_FALSE(petFiles.empty());
    for (size_t i = 0; i < petFiles.size(); ++i) expectArmature(petFiles[i], petNames[i]);

    // Monsters may share a file; the set loads each one once.
    std::set<std::string> monsterFiles;
    for (const std::string& f : attributeValues(readAsset("xml/monster.xml"), "file")) monsterFiles.insert(f);
    ASSERT_FALSE(monsterFiles.empty());
    for (const std::string& f : monsterFiles) {
        // Folder and extension of the table's entry are dropped: "x/monster_blob.json" would give
        // the stem "monster_blob" and so "game/monster/monster_blob.ExportJson".
        std::string stem = fs::path(f).stem().string();
        expectArmature("game/monster/" + stem + ".ExportJson", stem);
    }
}

}  // namespace
