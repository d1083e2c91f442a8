// The content checker over the shipped tables, and over copies of them in
// which one file is replaced by a small broken fixture: each fixture puts a
// known fault back, and the checker must name it with its file.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "DataTestSupport.h"
#include "data/ContentChecker.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;

// One line per problem, added to failure messages so that a failed check shows everything the
// checker found.
std::string describeAll(const std::vector<ContentProblem>& problems) {
    std::string text;
    for (const ContentProblem& p : problems) text += ContentChecker::describe(p) + "\n";
    return text;
}

// The file must match exactly, the message in part. A test can thus name the telling words of a
// message without repeating all of it.
bool reports(const std::vector<ContentProblem>& problems, const std::string& file, const std::string& message) {
    for (const ContentProblem& p : problems)
        if (p.file == file && p.message.find(message) != std::string::npos) return true;
    return false;
}

// Holds the temporary tree a test checks. There are two ways to make one: copyShippedTables is
// light and falls back to the shipped art, copyShippedTree is complete and has no fallback. Which
// one fits depends on whether a test has to take files away.
class ContentCheckerTest : public datatest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        GameConfig::getInstance()->resetForTesting();
    }
    void TearDown() override {
        // A test that works on the shipped assets directly leaves the path empty, and then nothing
        // is deleted.
        if (!tree.empty()) fs::remove_all(tree);
        DataTest::TearDown();
    }
    // A copy of the shipped tables; pictures and armatures come from the
    // shipped tree behind it on the search paths.
    void copyShippedTables() {
        tree = writableDir() + "content-tree";
        // The tests call this once per row, so the tree of the row before, with its fixture, has
        // to go first.
        fs::remove_all(tree);
        fs::create_directories(tree);
        for (const char* folder : {"xml", "en_US", "english"})
            fs::copy(fs::path(VORNPAW_TEST_ASSETS) / folder, fs::path(tree) / folder, fs::copy_options::recursive);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setAssetRoot(tree);
        // The empty entry stands for the asset root, the copy, and comes first, so a replaced
        // table wins over the shipped one. A file that is missing from the copy is still found in
        // the shipped tree, which is why this tree does not suit tests that remove files.
        files->setSearchPaths({"", std::string(VORNPAW_TEST_ASSETS) + "/"});
    }
    // A copy of the whole shipped tree (the art too, without the scripts
    // that make it), alone on the search paths.
    void copyShippedTree() {
        tree = writableDir() + "content-tree";
        // As with the tables, each call starts from nothing, so files removed for one row are back
        // for the next.
        fs::remove_all(tree);
        fs::create_directories(tree);
        for (const auto& entry : fs::directory_iterator(VORNPAW_TEST_ASSETS))
            if (entry.path().filename() != "src")
                fs::copy(entry.path(), fs::path(tree) / entry.path().filename(), fs::copy_options::recursive);
        // With the copy as the asset root and no shipped tree behind it, a removed file is really
        // missing for the checker.
        engine::FileUtils::getInstance()->setAssetRoot(tree);
        // The files on disk have changed under the same paths, so what was remembered about them
        // must be dropped.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Puts a fixture at an asset's path, whether the tree has such a file or not.
    void replace(const std::string& asset, const std::string& fixture) {
        // Lets a fixture go into a folder that the tree does not have yet.
        fs::create_directories((fs::path(tree) / asset).parent_path());
        fs::copy_file(fs::path(datatest::fixtures()) / "content" / fixture, fs::path(tree) / asset,
                      fs::copy_options::overwrite_existing);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Takes one file out of the tree. The fatal check ends just this function, not the test that
    // called it.
    void remove(const std::string& asset) {
        // fs::remove returns false when there was no such file. Without this check a misspelt path
        // would leave the tree whole, and the row would fail later with a less clear message.
        ASSERT_TRUE(fs::remove(fs::path(tree) / asset)) << asset;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Empty until a test makes a tree; TearDown deletes whatever it names, so it must never be set
    // to the shipped assets.
    std::string tree;
};

// Checks the shipped assets in place, without a copy. When this fails, the content itself has a
// problem, and the text printed lists it.
TEST_F(ContentCheckerTest, TheShippedContentHasNoProblem) {
    engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    const std::vector<ContentProblem> problems = ContentChecker().check();
    EXPECT_TRUE(problems.empty()) << describeAll(problems);
    // the search paths and the language are left as they were
    EXPECT_EQ(std::vector<std::string>{""}, engine::FileUtils::getInstance()->getSearchPaths());
    EXPECT_EQ("", LocaleManager::getInstance()->getLocaleLanguage());
}

// The control for the broken tables below: it shows that copying and the two search paths add no
// problem of their own, so what a fixture row reports comes from its fixture.
TEST_F(ContentCheckerTest, ACopyOfTheShippedTablesHasNoProblem) {
    copyShippedTables();
    const std::vector<ContentProblem> problems = ContentChecker().check();
    EXPECT_TRUE(problems.empty()) << describeAll(problems);
}

// One row of the table test: a single file replaced, and the problems that must follow from it.
struct BrokenCase {
    const char* what;
    const char* asset;    // the file replaced
    const char* fixture;  // by this one of tests/data/fixtures/content
    // A lower bound: the checker may report more than this, since one broken table often upsets
    // others that refer to it.
    std::vector<std::pair<std::string, std::string>> expected;  // file, part of the message
};

// Each row starts from good tables, breaks one file and asks the checker for the expected
// problems. A new rule in the checker is best covered by a new fixture and a row here.
TEST_F(ContentCheckerTest, EachFaultPutBackIsReportedWithItsFile) {
    // Short names for the level files that are expected in the reports, so that the rows below
    // stay readable.
    const std::string l11 = "xml/tollgateData/tollgateid_1_1.xml";
    const std::string l12 = "xml/tollgateData/tollgateid_1_2.xml";
    const std::string l15 = "xml/tollgateData/tollgateid_1_5.xml";
    // The expected file is the one whose record is wrong, which need not be the one replaced. A
    // steep experience table is reported under the weapon and pet tables, whose role levels can no
    // longer be reached. A game text that is gone is reported under the skin or gift bag that
    // names it. Numbers in the messages come from the fixtures: a skin that needs 40 pieces when
    // 30 can drop, a task that counts 9 monsters when the level sends 3. Chinese words are
    // compared byte by byte, so the checker and this file must use the same encoding.
    const BrokenCase cases[] = {
        {"no experience in a base award", "xml/tollgateData/tollgateid_1_1.xml", "level_no_experience.xml",
         {{l11, "base award grants no experience"}}},
        {"an experience table the campaign cannot climb", "xml/r_exp2L.txt", "steep_exp2L.txt",
         {{"xml/weapon_data.xml", "needs role level 2, but a player of the whole campaign reaches 0"},
          {"xml/pet.xml", "needs role level 5"}}},
        {"the free weapon beats the bought ones; flat upgrades", "xml/weapon_data.xml", "strong_free_weapon.xml",
         {{"xml/weapon_data.xml", "no more than the free"},
          {"xml/weapon_data.xml", "costs no more than the one before"}}},
        {"skin 3 needs more pieces than can drop", "xml/cat_skin.xml", "greedy_skin.xml",
         {{"xml/cat_skin.xml", "needs 40 pieces, but at most 30 can ever drop"}}},
        {"task 5 with the count first: \"Defeat 101 \"", "xml/tollgateData/tollgateid_1_2.xml",
         "level_hunt_count_first.xml",
         {{l12, "names monster 3, which xml/monster.xml lacks"},
          {"xml/taskid.xml", "does not show"},
          {"en_US/xml/taskid.xml", "does not show"}}},
        {"task 5 hunts a monster the level never sends", "xml/tollgateData/tollgateid_1_2.xml",
         "level_hunt_absent_monster.xml", {{l12, "names monster 109, which the level never sends"}}},
        {"English texts that say something else than the judging", "en_US/xml/taskid.xml", "en_taskid_old.xml",
         {{"en_US/xml/taskid.xml", "still shows \"%s\""},
          {"en_US/xml/taskid.xml", "says \"more than\""},
          {"en_US/xml/taskid.xml", "says \"at most\""}}},
        {"Chinese texts that say something else than the judging", "xml/taskid.xml", "zh_taskid_old.xml",
         {{"xml/taskid.xml", "still shows \"%s\""},
          {"xml/taskid.xml", "says \"超过\""},
          {"xml/taskid.xml", "says \"不超过\""}}},
        {"a gift level with awards its win screen never pays", "xml/tollgateData/tollgateid_1_5.xml",
         "level_gift_with_awards.xml",
         {{l15, "a gift level's base award is never paid"}, {l15, "a gift level's task awards are never paid"}}},
        {"Chinese names in the English weapon table", "english/xml/weapon_data.xml", "english_weapons_in_chinese.xml",
         {{"english/xml/weapon_data.xml", "is Chinese"}, {"english/xml/weapon_data.xml", "still has the Chinese text"}}},
        {"a task naming a weapon the player cannot own yet", "xml/tollgateData/tollgateid_1_2.xml",
         "level_unowned_weapon.xml", {{l12, "cannot own yet (role level 0, needs 16"}}},
        {"tasks no player can meet", "xml/tollgateData/tollgateid_1_2.xml", "level_impossible_tasks.xml",
         {{l12, "allows 5 s, but the level takes 12 s"},
          {l12, "nothing reports task 4"},
          {l12, "never met and never pays"},
          {l12, "counts 9 monsters, the level sends 3"}}},
        {"a wave monster with no speed across", "xml/monster.xml", "stalled_wave_monster.xml",
         {{"xml/monster.xml", "is a wave monster that never crosses the screen"}}},
        {"a pet that never shoots", "xml/pet.xml", "pet_that_never_shoots.xml",
         {{"xml/pet.xml", "does not shoot (attack type 1): it never fights in battle"}}},
        {"pets numbered from 1", "xml/pet.xml", "pets_numbered_from_one.xml",
         {{"xml/pet.xml", "pets are looked up by their row"}}},
        {"a role armature that does not exist", "xml/roleid.xml", "role_without_armature.xml",
         {{"xml/roleid.xml", "the armature \"armature/cat_9.json\" is missing"}}},
        {"gift bags: free, odd contents, missing pictures, empty", "xml/gift_bag.xml", "broken_gift_bags.xml",
         {{"xml/gift_bag.xml", "costs no fish"},
          {"xml/gift_bag.xml", "the button armature \"animation/lb9_Animation/lb9_Animation.ExportJson\" is missing"},
          {"xml/gift_bag.xml", "gives item 6, which the offer cannot give"},
          {"xml/gift_bag.xml", "gives -4 of item 3"},
          {"xml/gift_bag.xml", "names weapon 42, which xml/weapon_data.xml lacks"},
          {"xml/gift_bag.xml", "the dialog armature \"animation/lbjm-3_Animation/lbjm-3_Animation.ExportJson\" is missing"},
          {"xml/gift_bag.xml", "holds nothing"}}},
        {"skins naming an icon and an armature that are missing", "xml/cat_skin.xml", "skin_art_missing.xml",
         {{"xml/cat_skin.xml", "the skin icon \"res/CatHome/icon_9.png\" is missing"},
          {"xml/cat_skin.xml", "the armature \"armature/cat_9.json\" is missing"}}},
        {"stars naming a picture, a satellite and a map page that are missing", "xml/stars.xml", "stars_art_missing.xml",
         {{"xml/stars.xml", "the star picture \"res/GameMainScene/star_9.png\" is missing"},
          {"xml/stars.xml", "the satellite picture \"res/GameMainScene/satellite_9.png\" is missing"},
          {"xml/stars.xml", "the map layout \"starmap/map_3_9.csb\" is missing"}}},
        {"a shop item whose picture is missing", "xml/shopProp_data.xml", "shop_picture_missing.xml",
         {{"xml/shopProp_data.xml", "the item picture \"res/store/shop_gold_9.png\" is missing"}}},
        {"a pet whose card is missing", "xml/pet.xml", "pet_card_missing.xml",
         {{"xml/pet.xml", "the pet card \"res/pet/pet_card_9.png\" is missing"}}},
        {"game texts empty, unfilled, Chinese in English, or missing", "xml/gameText.xml", "game_texts_broken.xml",
         {{"xml/gameText.xml", "has no English text"},
          {"xml/gameText.xml", "the text \"Not enough %s!\" still shows \"%s\""},
          {"xml/gameText.xml", "the English text \"已拥有：\" is Chinese"},
          {"xml/cat_skin.xml", "the skin name names text 1102, which xml/gameText.xml lacks"},
          {"xml/gift_bag.xml", "the button's caption, text 5001, is not in xml/gameText.xml"}}},
        {"guide lines missing, left in Chinese, or with no speaker's picture", "en_US/xml/chat.xml", "chat_broken.xml",
         {{"en_US/xml/chat.xml", "the speaker's picture \"game/guide/guide_gone.png\" is missing"},
          {"en_US/xml/chat.xml", "the line \"转动星球挑选战场\" is Chinese"},
          {"en_US/xml/chat.xml", "is missing; guide step"}}},
        {"a level file that is not XML", "xml/tollgateData/tollgateid_1_3.xml", "level_not_xml.xml",
         {{"xml/tollgateData/tollgateid_1_3.xml", "has no wave entries (empty or not readable)"}}},
    };
    for (const BrokenCase& c : cases) {
        // Names the row in failure messages; the loop goes on after a failed row, so several can
        // be reported in one run.
        SCOPED_TRACE(c.what);
        // The checker's run for one row must not start from game state left by the row before.
        GameConfig::getInstance()->resetForTesting();
        // A fresh copy for each row keeps one fault from showing up in the next row's report.
        copyShippedTables();
        replace(c.asset, c.fixture);
        engine::LogCapture log;  // the broken file may be logged by its loader
        const std::vector<ContentProblem> problems = ContentChecker().check();
        // Every expected pair is looked for on its own, in no set order, and a pair that is not
        // found prints the full list of what was.
        for (const auto& [file, message] : c.expected)
            EXPECT_TRUE(reports(problems, file, message)) << "expected " << file << ": " << message << "\ngot:\n"
                                                          << describeAll(problems);
    }
}

// The stricter form for the art tests: the record must match exactly as well. One layout or
// animation pack can hold several faults, and the file alone would not tell which node or
// animation was blamed.
bool reports(const std::vector<ContentProblem>& problems, const std::string& file, const std::string& record,
             const std::string& message) {
    for (const ContentProblem& p : problems)
        if (p.file == file && p.record == record && p.message.find(message) != std::string::npos) return true;
    return false;
}

// Like BrokenCase, but a row can take files away as well as replace them, and can do several of
// either.
struct ArtCase {
    const char* what;
    std::vector<std::string> removed;                         // files taken out of the tree
    std::vector<std::pair<std::string, std::string>> put;     // asset, fixture put in its place
    // The record is the part of the file that names the missing thing, such as "node snow" in a
    // layout or "pet 2" in a table.
    std::vector<std::array<std::string, 3>> expected;         // file, record, part of the message
};

// The art counterpart of the table test. It checks that a missing picture, sheet, font, sound or
// animation is reported at the place that asks for it, since that is where a maintainer has to
// look.
TEST_F(ContentCheckerTest, EachArtFaultIsReportedWithTheFileAndRecordThatNameIt) {
    // A missing file is reported under whatever refers to it: a sheet's texture under its plist, a
    // font's page under the fnt file, a bullet's pack under the pet that shoots it. Where the
    // reference stands in code, the file given is the header with the list, such as
    // src/services/GameSounds.h for a sound. A pack that is gone and a pack that merely lacks the
    // animation give different messages, so both kinds have rows. Some rows break two things at
    // once, for instance a label picture in each language.
    const ArtCase cases[] = {
        {"the prompt layout's panel picture removed", {"res/GameMainScene/soon_panel.png"}, {},
         {{"cbcsb/PromptLayer.csb", "node prompt_panel",
           "the picture \"res/GameMainScene/soon_panel.png\" (image) is missing"}}},
        {"a layout naming what the tree lacks", {}, {{"cbcsb/WaitDialog.csb", "layout_broken_names.csb"}},
         {{"cbcsb/WaitDialog.csb", "node waitBack", "the frame \"waitBack_gone.png\" (sprite) is in no sprite sheet"},
          {"cbcsb/WaitDialog.csb", "node Node_row", "the layout \"cbcsb/NoSuchRow.csb\" (file) is missing"},
          {"cbcsb/WaitDialog.csb", "node bm_1", "the bitmap font \"fnts/gone.fnt\" (font) is missing"},
          {"cbcsb/WaitDialog.csb", "node atlas_1",
           "the character map \"res/giftBag/gone_digits.png\" (charMap) is missing"},
          {"cbcsb/WaitDialog.csb", "node cat_gone", "the armature \"armature/cat_9.json\" is missing"},
          {"cbcsb/WaitDialog.csb", "node cat_renamed", "the armature \"armature/cat_1.json\" has no armature \"cat_one\""},
          {"cbcsb/WaitDialog.csb", "node snow", "the particle system \"game/particle/gone.plist\" is missing"}}},
        {"a layout that is not one", {}, {{"cbcsb/shareBar.csb", "layout_not_json.csb"}},
         {{"cbcsb/shareBar.csb", "layout", "cannot be read: not valid JSON"}}},
        {"a sheet's texture removed", {"res/GameTaskLayer/gametask_frames.png"}, {},
         {{"res/GameTaskLayer/gametask_frames.plist", "texture", "gametask_frames.png\" is missing"}}},
        {"a bitmap font's page removed", {"fnts/fnt_0.png"}, {},
         {{"fnts/fnt.fnt", "font", "has no page picture"}}},
        {"a particle system's texture removed", {"game/particle/spark.png"}, {},
         {{"game/particle/cw3xx.plist", "textureFileName", "the texture \"spark.png\" is missing"}}},
        {"an armature export naming what the tree lacks", {},
         {{"animation/broken_Animation/broken_Animation.ExportJson", "armature_broken.ExportJson"}},
         {{"animation/broken_Animation/broken_Animation.ExportJson", "textures",
           "the sprite sheet \"animation/broken_Animation/broken_parts.plist\" is missing"},
          {"animation/broken_Animation/broken_Animation.ExportJson", "armature broken_Animation bone ring",
           "the picture \"animation/broken_Animation/ring_gone.png\" is missing"},
          {"animation/broken_Animation/broken_Animation.ExportJson", "armature broken_Animation bone spark",
           "shows the frame \"spark_gone.png\", which none of the export's sprite sheets has"}}},
        {"a sound the game plays removed", {"music/effect_snow.mp3"}, {},
         {{"src/services/GameSounds.h", "sound", "the sound \"music/effect_snow.mp3\" is missing"}}},
        {"an English word picture removed", {"english/res/CatHome/catname2.png", "english/res/pet/pet_card_3.png"}, {},
         {{"xml/cat_skin.xml", "skin 2", "the name picture \"english/res/CatHome/catname2.png\" is missing"},
          {"english/xml/pet.xml", "pet 2", "the English pet card \"english/res/pet/pet_card_3.png\" is missing"}}},
        {"an effect armature the battle asks for removed", {"game/animation/frozen/2_bingdon_Animation.ExportJson"}, {},
         {{"src/services/GameArmatures.h", "armature 2_bingdon_Animation",
           "the armature \"game/animation/frozen/2_bingdon_Animation.ExportJson\" is missing"}}},
        {"an animation pack naming what the tree lacks", {},
         {{"game/animpacker/bullet_electronic.xml", "pack_broken.xml"}},
         {{"game/animpacker/bullet_electronic.xml", "plists",
           "the sprite sheet \"game/animpacker/gone_sheet.plist\" is missing"},
          {"game/animpacker/bullet_electronic.xml", "plists", "names a sprite sheet with an empty name"},
          {"game/animpacker/bullet_electronic.xml", "animation spark_renamed",
           "shows the frame \"spark_gone.png\", which none of the pack's sprite sheets has"},
          {"game/animpacker/bullet_electronic.xml", "animation still", "has no delay per frame"},
          {"game/animpacker/bullet_electronic.xml", "animation (unnamed)", "has no name"},
          {"xml/petConfig.xml", "pet 2",
           "the animation pack \"game/animpacker/bullet_electronic.xml\" has no animation \"bullet_electronic\""}}},
        {"an animation pack that is not XML", {}, {{"game/animpacker/laser_hitted.xml", "pack_not_xml.xml"}},
         {{"game/animpacker/laser_hitted.xml", "pack", "cannot be read: is not XML"}}},
        {"the pack a pet's bullet plays removed", {"game/animpacker/bullet_electronic.xml"}, {},
         {{"xml/petConfig.xml", "pet 2", "the animation pack \"game/animpacker/bullet_electronic.xml\" is missing"}}},
        {"a pack the battle plays without the animation it asks for", {},
         {{"game/animpacker/effect_bubble.xml", "pack_renamed_animation.xml"}},
         {{"src/services/GamePacks.h", "animation effect_bubble_attach",
           "the animation pack \"game/animpacker/effect_bubble.xml\" has no animation \"effect_bubble_attach\""}}},
        {"a dropped item's glint removed", {"game/animpacker/eff_bonus_4.xml"}, {},
         {{"src/services/GamePacks.h", "glint of item 4",
           "the animation pack \"game/animpacker/eff_bonus_4.xml\" is missing"}}},
        {"the picture of an item only awarded removed", {"game/bonus/bonus_5.png"}, {},
         {{"game/bonus", "item 5", "the award picture \"game/bonus/bonus_5.png\" is missing"}}},
        {"button label pictures removed", {"res/btnText/paihang.png", "res/btnText/gift_weapon.png"}, {},
         {{"src/screens/main/ScreenTexts.h", "label text 5011",
           "the Chinese button label picture \"res/btnText/paihang.png\" (text 5011) is missing"},
          {"xml/gift_bag.xml", "offer 2",
           "the English button label picture \"res/btnText/gift_weapon.png\" (text 5002) is missing"}}},
        {"a monster's sheet removed", {"game/monster/monster_blob_parts.plist"}, {},
         {{"game/monster/monster_blob.ExportJson", "textures",
           "the sprite sheet \"game/monster/monster_blob_parts.plist\" is missing"}}},
    };
    for (const ArtCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameConfig::getInstance()->resetForTesting();
        // The whole tree is copied for each row, which is slower than copying the tables but
        // needed here: with the shipped art as a fallback, a removed picture would still be found.
        copyShippedTree();
        // Removals come before replacements, so a row could take a file away and then put a
        // fixture in its place.
        for (const std::string& f : c.removed) remove(f);
        for (const auto& [asset, fixture] : c.put) replace(asset, fixture);
        // Catches what loaders log about the broken files while the checker runs; the log itself
        // is not examined.
        engine::LogCapture log;
        const std::vector<ContentProblem> problems = ContentChecker().check();
        // File and record are compared whole and the message in part, so a fault reported at the
        // wrong node fails even when its text is right.
        for (const auto& [file, record, message] : c.expected)
            EXPECT_TRUE(reports(problems, file, record, message))
                << "expected " << file << " [" << record << "]: " << message << "\ngot:\n" << describeAll(problems);
    }
}

// The extreme case: the folder exists but holds nothing, so each table the checker opens is
// missing. It has to come back with problems instead of stopping at the first empty table.
TEST_F(ContentCheckerTest, AMissingTreeIsReportedNotCrashedOn) {
    // Kept in the member so that TearDown removes the folder.
    tree = writableDir() + "empty-tree";
    fs::create_directories(tree);
    engine::FileUtils::getInstance()->setAssetRoot(tree);
    engine::LogCapture log;
    const std::vector<ContentProblem> problems = ContentChecker().check();
    // An empty star table reads as a campaign without levels. This and the weapon problem below
    // are two samples, not the full list.
    EXPECT_TRUE(reports(problems, "xml/stars.xml", "no star has a level")) << describeAll(problems);
    EXPECT_TRUE(reports(problems, "xml/weapon_data.xml", "the weapon given at the first launch is missing"))
        << describeAll(problems);
}

// Pins the text form, file, then record in brackets, then a colon and the message, which the
// failure messages of this file are built from as well.
TEST_F(ContentCheckerTest, AProblemReadsFileRecordAndMessage) {
    EXPECT_EQ("xml/pet.xml [pet 1]: has no price", ContentChecker::describe({"xml/pet.xml", "pet 1", "has no price"}));
}

}  // namespace
