// Parsing exports and the data manager: registration by file, asynchronous
// loads, and what happens to bad files.
#include <gtest/gtest.h>

#include <thread>

#include "ArmatureFixture.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

using namespace engine;
using armaturetest::ArmatureFixture;
using armaturetest::dataFile;

// Follows armature data from export text to a playable armature. The parser turns text into a file
// record or returns false with a reason, and the manager registers the result under both armature
// name and file, from where armatures are built. Parser and easing tests run without a scene,
// while the manager tests use the fixture, which has the hero file registered beforehand.
// Asynchronous loads have two stages: the files are read first, and the callbacks arrive with the
// next frame. Tests therefore wait for the loads and then step once.
TEST(ArmatureExportParse, ReadsBonesParentsFirstAndMovements) {
    std::string text = FileUtils::getInstance()->getStringFromFile(dataFile("hero.ExportJson"));
    ArmatureFileData file;
    std::string error;
    // The path given here is not where the text was read from. It only serves as the base for
    // image names, which is how "hero_arm.png" becomes "game/monster/hero_arm.png".
    ASSERT_TRUE(parseArmatureExport(text, "game/monster/hero.ExportJson", file, error)) << error;
    // Fatal, since the next line takes the first entry.
    ASSERT_EQ(file.armatures.size(), 1u);
    const ArmatureData& hero = *file.armatures[0];
    EXPECT_EQ(hero.name, "hero");

    // the file lists "weapon" before its parent; the data must not
    ASSERT_EQ(hero.bones.size(), 3u);
    // With parents always before children, a single pass over the list can attach each bone to one
    // that already exists.
    EXPECT_EQ(hero.bones[0].name, "body");
    EXPECT_EQ(hero.bones[1].name, "arm");
    EXPECT_EQ(hero.bones[2].name, "weapon");

    const BoneData* arm = hero.getBone("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->parent, "body");
    EXPECT_EQ(arm->zOrder, 1);
    ASSERT_EQ(arm->displays.size(), 2u);
    // images resolve against the export's folder
    EXPECT_EQ(arm->displays[0].kind, DisplayData::Kind::Image);
    EXPECT_EQ(arm->displays[0].name, "game/monster/hero_arm.png");
    EXPECT_EQ(arm->displays[0].anchor, Vec2(0, 0.5f));
    EXPECT_EQ(arm->displays[1].kind, DisplayData::Kind::None);
    EXPECT_EQ(hero.getBone("weapon")->displays[0].kind, DisplayData::Kind::SpriteFrame);

    const MovementData* attack = hero.getMovement("attack");
    ASSERT_NE(attack, nullptr);
    // The duration is in frames, not seconds: 30 frames at 60 fps last 0.5 s.
    EXPECT_EQ(attack->duration, 30);
    EXPECT_FLOAT_EQ(attack->fps, 60);
    EXPECT_FALSE(attack->loop);
    EXPECT_TRUE(hero.getMovement("idle")->loop);
    // Indexes follow the movement list from 0, and -1 means that the name is not there.
    EXPECT_EQ(hero.getMovementIndex("idle"), 1);
    EXPECT_EQ(hero.getMovementIndex("run"), -1);
}

// Each text breaks one rule. In the cycle case b and c name each other as parent, the display case
// asks for index 3 in a list of one, and the late key sits at frame 9 of a movement of 5.
TEST(ArmatureExportParse, RejectsMalformedExportsWithAReason) {
    struct Case {
        const char* what;
        const char* text;
        const char* reason;  // a fragment of the error
    };
    const Case cases[] = {
        {"not json", "{ armatures: ", ""},
        {"no armatures", R"({"armatures": []})", "no \"armatures\""},
        {"unknown parent", R"({"armatures":[{"name":"a","bones":[{"name":"b","parent":"x"}]}]})", "unknown parent"},
        {"parent cycle",
         R"({"armatures":[{"name":"a","bones":[{"name":"b","parent":"c"},{"name":"c","parent":"b"}]}]})", "cycle"},
        {"duplicate bone", R"({"armatures":[{"name":"a","bones":[{"name":"b"},{"name":"b"}]}]})", "two bones"},
        {"track of unknown bone",
         R"({"armatures":[{"name":"a","bones":[{"name":"b"}],"movements":[{"name":"m","duration":5,"bones":{"q":[{"frame":0}]}}]}]})",
         "no bone named 'q'"},
        {"zero duration", R"({"armatures":[{"name":"a","movements":[{"name":"m","duration":0}]}]})", "duration"},
        {"bad easing",
         R"({"armatures":[{"name":"a","bones":[{"name":"b"}],"movements":[{"name":"m","duration":5,"bones":{"b":[{"frame":0,"easing":"wobble"}]}}]}]})",
         "easing"},
        {"display out of range",
         R"({"armatures":[{"name":"a","bones":[{"name":"b","displays":["none"]}],"movements":[{"name":"m","duration":5,"bones":{"b":[{"frame":0,"display":3}]}}]}]})",
         "display"},
        {"key after the end",
         R"({"armatures":[{"name":"a","bones":[{"name":"b"}],"movements":[{"name":"m","duration":5,"bones":{"b":[{"frame":9}]}}]}]})",
         "after the movement's end"},
        {"wrong type", R"({"armatures":[{"name":"a","bones":[{"name":"b","x":"left"}]}]})", "must be a number"},
    };
    for (const Case& c : cases) {
        // New for every row, so that neither data nor an error from the row before can satisfy the
        // checks.
        ArmatureFileData file;
        std::string error;
        EXPECT_FALSE(parseArmatureExport(c.text, "x.ExportJson", file, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // A failed parse must leave no half-read armatures behind for the caller to use.
        EXPECT_TRUE(file.armatures.empty()) << c.what;
    }
}

TEST(TweenEasing, EndsAtZeroAndOneAndStepHolds) {
    const TweenEasing all[] = {TweenEasing::Linear,  TweenEasing::QuadIn,    TweenEasing::QuadOut,
                               TweenEasing::QuadInOut, TweenEasing::CubicIn, TweenEasing::CubicOut,
                               TweenEasing::CubicInOut, TweenEasing::SineIn, TweenEasing::SineOut,
                               TweenEasing::SineInOut};
    // Step is not in this list because it does not move gradually. It gets its own check below: at
    // 0.9 it still holds the start value 0.
    for (TweenEasing e : all) {
        // The enum is converted to a number because a scoped enum cannot be streamed as it is.
        EXPECT_NEAR(applyTweenEasing(e, 0), 0, 1e-6) << int(e);
        EXPECT_NEAR(applyTweenEasing(e, 1), 1, 1e-6) << int(e);
    }
    EXPECT_EQ(applyTweenEasing(TweenEasing::Step, 0.9f), 0);
    // At half time an ease-in is still behind the straight line and an ease-out is already ahead
    // of it, which tells the two apart.
    EXPECT_LT(applyTweenEasing(TweenEasing::QuadIn, 0.5f), 0.5f);
    EXPECT_GT(applyTweenEasing(TweenEasing::QuadOut, 0.5f), 0.5f);
}

using ArmatureDataManagerTest = ArmatureFixture;

TEST_F(ArmatureDataManagerTest, MissingOrMalformedFilesLogAndGiveNoArmature) {
    std::string bad = writableDir() + "bad.ExportJson";
    // JSON cut off in the middle, so the file can be read but not parsed. The second file is never
    // created, which covers the other way to fail.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("{\"armatures\": [", bad));
    for (const std::string& file : {bad, writableDir() + "absent.ExportJson"}) {
        // One capture per file, so the message for the first cannot pass for the second.
        LogCapture logs;
        EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo(file));
        EXPECT_TRUE(logs.contains("ArmatureDataManager: cannot load " + file + ": ")) << logs.text();
        // A failed load must not leave the file marked as loaded.
        EXPECT_FALSE(ArmatureDataManager::getInstance()->isFileLoaded(file));
    }
    LogCapture logs;
    EXPECT_EQ(Armature::create("nobody"), nullptr);
    EXPECT_TRUE(logs.contains("Armature: no armature data named nobody"));
}

// The manager and a built armature hold the data independently, so removing the file only stops
// new armatures from being made.
TEST_F(ArmatureDataManagerTest, RemovingAFileDropsItsArmaturesButNotBuiltOnes) {
    runEmptyScene();
    // Has to be built before the removal, since afterwards the name can no longer be found.
    Armature* built = Armature::create("hero");
    ASSERT_NE(built, nullptr);
    director()->getRunningScene()->addChild(built);

    ArmatureDataManager::getInstance()->removeArmatureFileInfo(heroFile());
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("hero"), nullptr);
    EXPECT_FALSE(ArmatureDataManager::getInstance()->isFileLoaded(heroFile()));
    {
        // Takes in the message that this expected failure writes.
        LogCapture logs;
        EXPECT_EQ(Armature::create("hero"), nullptr);
    }
    // the armature already made keeps its data and still plays
    built->getAnimation()->play("attack");
    // One frame more than the 30 that "attack" needs.
    stepFrames(31);
    EXPECT_TRUE(built->getAnimation()->isComplete());
}

// Two files define the same armature name, and the later one takes it over. Removing the first may
// drop only names that still belong to it, or "hero" would vanish although its current source is
// still loaded.
TEST_F(ArmatureDataManagerTest, ANameReloadedFromAnotherFileSurvivesRemovingTheFirst) {
    std::string copy = writableDir() + "hero_copy.ExportJson";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
        FileUtils::getInstance()->getStringFromFile(heroFile()), copy));
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(copy));
    ArmatureDataManager::getInstance()->removeArmatureFileInfo(heroFile());
    auto data = ArmatureDataManager::getInstance()->getArmatureData("hero");
    ASSERT_NE(data, nullptr);
    // The data records the file it came from, which shows that the second registration replaced
    // the first.
    EXPECT_EQ(data->file, copy);
}

TEST_F(ArmatureDataManagerTest, AsyncLoadsCallBackOnTheMainThreadInOrderEvenForBadFiles) {
    // The fixture has already registered the hero. Without this, the data would be found whether
    // or not the asynchronous load had registered it.
    ArmatureDataManager::getInstance()->removeAll();
    const std::thread::id mainThread = std::this_thread::get_id();
    // What each callback saw at the moment it ran; checking afterwards could not show the thread
    // or the order of registration.
    struct Report {
        std::string file;
        float percent;
        bool onMain;
        bool registered;
    };
    std::vector<Report> reports;
    const std::string files[] = {heroFile(), writableDir() + "absent.ExportJson"};
    // The callbacks write to local variables by reference, so they have to run before the test
    // returns; the step below sees to that.
    for (const std::string& f : files)
        ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(f, [&, f](float percent) {
            reports.push_back({f, percent, std::this_thread::get_id() == mainThread,
                               ArmatureDataManager::getInstance()->getArmatureData("hero") != nullptr});
        });
    // Returns once the loading work is done, but runs no callbacks itself.
    ArmatureDataManager::getInstance()->waitForAsyncLoads();
    EXPECT_TRUE(reports.empty()) << "callbacks wait for the main thread's next frame";

    // Created only after the loads have finished and still catches the message, so a failed load
    // is logged during the frame step.
    LogCapture logs;
    stepFrames(1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].file, files[0]);
    // The share of the batch that is done: 1 of 2, then 2 of 2. A file that fails counts as done
    // too, so progress always reaches 1 here.
    EXPECT_FLOAT_EQ(reports[0].percent, 0.5f);
    EXPECT_TRUE(reports[0].registered) << "registered before its callback";
    EXPECT_EQ(reports[1].file, files[1]);
    EXPECT_FLOAT_EQ(reports[1].percent, 1.f);
    EXPECT_TRUE(reports[0].onMain && reports[1].onMain);
    EXPECT_TRUE(logs.contains("ArmatureDataManager: cannot load " + files[1]));

    // a new batch counts from zero again
    reports.clear();
    // The hero is registered by now, yet loading it again still gets its callback. Only the
    // percentage matters this time, so the other fields are filled with fixed values. One file in
    // the batch gives 1/1 = 1.
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(heroFile(), [&](float percent) {
        reports.push_back({"", percent, true, true});
    });
    ArmatureDataManager::getInstance()->waitForAsyncLoads();
    stepFrames(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].percent, 1.f);
}
