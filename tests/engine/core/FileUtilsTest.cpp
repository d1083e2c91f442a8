/*
 * Checks how files are found, read, listed and written through FileUtils, and what it keeps in
 * memory. Most cases work on a small tree in a temporary folder, which becomes the asset root
 * before the body runs and is replaced by the usual test assets afterwards, because FileUtils is a
 * single shared instance. Relative names are tried against the search paths in order, while
 * absolute ones are taken as they are. Writes go to the separate writable folder, and the last
 * cases cover the mode in which assets are taken as unchanging.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "support/TestSupport.h"

using engine::FileUtils;
namespace fs = std::filesystem;

namespace {

// Writes straight to the disk without going through FileUtils, so a test can change a file behind
// its back. Missing folders are created, and the stream is closed on return, so the text can be
// read right away.
void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A small asset tree of its own, so the cases do not depend on the game's.
class FileUtilsTest : public testsupport::EngineTest {
protected:
    // Each a.txt holds the name of its folder, so the text that comes back tells which search path
    // won. Names are joined to m_root without a separator, so it has to end in a slash. The root
    // is set last, once the tree is complete.
    void SetUp() override {
        EngineTest::SetUp();
        m_root = testsupport::makeTempDir("vornpaw-assets");
        writeFile(m_root + "a.txt", "root a");
        writeFile(m_root + "csb/a.txt", "csb a");
        writeFile(m_root + "csb/MainLayer.csb", "layout");
        writeFile(m_root + "lang/zh/a.txt", "zh a");
        writeFile(m_root + "lang/zh/only-zh.txt", "zh only");
        writeFile(m_root + "dir/b.png", "");
        writeFile(m_root + "dir/a.xml", "");
        writeFile(m_root + "dir/sub/deep.txt", "");
        fu()->setAssetRoot(m_root);
    }
    // Undoes SetUp in reverse: FileUtils is pointed away from the tree before the tree is deleted.
    void TearDown() override {
        fu()->setAssetRoot(VORNPAW_TEST_ASSETS);
        testsupport::removeTree(m_root);
        EngineTest::TearDown();
    }
    static FileUtils* fu() { return FileUtils::getInstance(); }
    std::string read(const std::string& name) { return fu()->getStringFromFile(name); }

    std::string m_root;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    // The empty entry stands for the asset root itself and is the default list.
    EXPECT_EQ(fu()->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(read("a.txt"), "root a");

    // the start-up adds "csb" after the default: the root still wins, and
    // layouts are found by bare name
    fu()->addSearchPath("csb");
    // A missing trailing slash is added, so "csb" is stored as "csb/".
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"", "csb/"}));
    EXPECT_EQ(read("a.txt"), "root a");
    EXPECT_EQ(read("MainLayer.csb"), "layout");
    EXPECT_EQ(read("csb/MainLayer.csb"), "layout");

    // a language folder in front overrides, even after a cached lookup
    fu()->addSearchPath("lang/zh/", true);
    // The new path goes to the front. The earlier read of a.txt had already resolved to the root,
    // so a lookup kept from then would wrongly give "root a" here.
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"lang/zh/", "", "csb/"}));
    EXPECT_EQ(read("a.txt"), "zh a");
    EXPECT_EQ(read("only-zh.txt"), "zh only");

    // adding a path twice changes nothing
    fu()->addSearchPath("csb/", true);
    // "csb/" equals the stored form of the earlier "csb", so it counts as a duplicate even though
    // this call asks for the front.
    EXPECT_EQ(fu()->getSearchPaths().size(), 3u);

    // Replaces the whole list: the language folder is gone, and a name found nowhere resolves to
    // an empty string. An empty list falls back to the default entry.
    fu()->setSearchPaths({"csb"});
    EXPECT_EQ(read("a.txt"), "csb a");
    EXPECT_EQ(fu()->fullPathForFilename("only-zh.txt"), "");
    fu()->setSearchPaths({});
    EXPECT_EQ(fu()->getSearchPaths(), std::vector<std::string>{""});

    fu()->addSearchPath("csb");
    // Setting the asset root resets the search paths, even when the root is the same as before.
    fu()->setAssetRoot(m_root);
    EXPECT_EQ(fu()->getSearchPaths(), std::vector<std::string>{""});
}

TEST_F(FileUtilsTest, AbsoluteNamesAndSearchPathsAreUsedAsTheyAre) {
    std::string outside = testsupport::makeTempDir("vornpaw-outside");
    writeFile(outside + "a.txt", "outside a");

    EXPECT_TRUE(fu()->isAbsolutePath(outside + "a.txt"));
    EXPECT_FALSE(fu()->isAbsolutePath("a.txt"));
    EXPECT_EQ(fu()->fullPathForFilename(outside + "a.txt"), outside + "a.txt");
    EXPECT_EQ(fu()->fullPathForFilename(outside + "missing.txt"), "");
    EXPECT_EQ(fu()->fullPathForFilename(""), "");

    // An absolute search path is not put under the asset root. As it has no csb/a.txt, that lookup
    // falls through to the next entry, the root.
    fu()->addSearchPath(outside, true);
    EXPECT_EQ(fu()->fullPathForFilename("a.txt"), outside + "a.txt");
    EXPECT_EQ(fu()->fullPathForFilename("csb/a.txt"), m_root + "csb/a.txt");
    testsupport::removeTree(outside);
}

// A read gives the same empty result for a missing file and an empty one. Only isFileExist, or the
// log line, tells them apart.
TEST_F(FileUtilsTest, MissingFilesGiveEmptyDataAndALogLine) {
    engine::LogCapture capture;
    EXPECT_TRUE(fu()->getDataFromFile("nope/missing.txt").empty());
    EXPECT_EQ(read("nope/missing.txt"), "");
    EXPECT_TRUE(capture.contains("FileUtils: file not found: nope/missing.txt")) << capture.text();
    EXPECT_FALSE(fu()->isFileExist("nope/missing.txt"));

    // a file is not a directory and the other way round
    EXPECT_TRUE(fu()->isFileExist("a.txt"));
    EXPECT_FALSE(fu()->isDirectoryExist("a.txt"));
    EXPECT_TRUE(fu()->isDirectoryExist("dir"));
    EXPECT_FALSE(fu()->isFileExist("dir"));
    // an empty file is found and empty
    EXPECT_TRUE(fu()->isFileExist("dir/b.png"));
    EXPECT_TRUE(fu()->getDataFromFile("dir/b.png").empty());
}

// The folder "sub" is listed by name, but deep.txt inside it is not. The "stale" entry shows that
// the output list is cleared first, on failure too.
TEST_F(FileUtilsTest, ListDirectoryGivesSortedNamesWithoutDescending) {
    std::vector<std::string> names{"stale"};
    ASSERT_TRUE(fu()->listDirectory("dir", names));
    EXPECT_EQ(names, (std::vector<std::string>{"a.xml", "b.png", "sub"}));

    // through the search paths, like files
    fu()->addSearchPath("lang");
    // "zh" is not in the root; it is found as lang/zh through the added path.
    ASSERT_TRUE(fu()->listDirectory("zh", names));
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "only-zh.txt"}));

    for (const char* bad : {"nothing-here", "a.txt"}) {
        names = {"stale"};
        EXPECT_FALSE(fu()->listDirectory(bad, names)) << bad;
        EXPECT_TRUE(names.empty()) << bad;
    }
}

// Two missing levels are created in one call, and the path is returned with a slash at its end.
TEST_F(FileUtilsTest, WritablePathCanBeMovedAndIsCreatedOnDemand) {
    EXPECT_EQ(fu()->getWritablePath(), writableDir());
    std::string moved = writableDir() + "nested/deeper";
    fu()->setWritablePath(moved);
    EXPECT_EQ(fu()->getWritablePath(), moved + "/");
    EXPECT_TRUE(fs::is_directory(moved));
}

// The second write replaces the longer-lived first one whole. Writing an empty string still has to
// leave a file, of size 0, rather than be skipped.
TEST_F(FileUtilsTest, WriteReplacesTheFileAndLeavesNoTemporary) {
    std::string target = fu()->getWritablePath() + "save.dat";
    ASSERT_TRUE(fu()->writeStringToFile("first", target));
    ASSERT_TRUE(fu()->writeDataToFile({'s', 'e', 'c', 'o', 'n', 'd'}, target));
    EXPECT_EQ(read(target), "second");
    ASSERT_TRUE(fu()->writeStringToFile("", target));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

// A write goes to a ".tmp" file beside the target and is then renamed over it. The test breaks
// each of these two steps in turn; the target must be untouched both times, and a failed rename
// must also remove its temporary.
TEST_F(FileUtilsTest, FailedWriteKeepsWhatWasThere) {
    std::string dir = fu()->getWritablePath();

    // the rename cannot replace a directory
    std::string asDirectory = dir + "folder";
    fs::create_directory(asDirectory);
    writeFile(asDirectory + "/inside.txt", "kept");
    {
        engine::LogCapture capture;
        EXPECT_FALSE(fu()->writeStringToFile("new", asDirectory));
        EXPECT_TRUE(capture.contains("FileUtils: writing " + asDirectory + " failed")) << capture.text();
    }
    EXPECT_TRUE(fs::is_directory(asDirectory));
    EXPECT_EQ(read(asDirectory + "/inside.txt"), "kept");
    EXPECT_FALSE(fs::exists(asDirectory + ".tmp"));

    // the temporary cannot be created: the old content stays whole
    std::string target = dir + "save.dat";
    ASSERT_TRUE(fu()->writeStringToFile("old content", target));
    // A folder that already has the temporary's name makes opening it fail, before the target is
    // touched.
    fs::create_directory(target + ".tmp");
    {
        engine::LogCapture capture;
        EXPECT_FALSE(fu()->writeStringToFile("new content", target));
        EXPECT_TRUE(capture.contains("FileUtils: cannot write")) << capture.text();
    }
    EXPECT_EQ(read(target), "old content");

    // no such folder
    EXPECT_FALSE(fu()->writeStringToFile("x", dir + "no/such/folder/file"));
}

// createDirectory makes the whole chain and also succeeds if it is already there, whereas removing
// or renaming a missing file reports false.
TEST_F(FileUtilsTest, FileOperationsOnTheWritableFolder) {
    std::string dir = fu()->getWritablePath();
    ASSERT_TRUE(fu()->createDirectory(dir + "download/a/b"));
    EXPECT_TRUE(fu()->createDirectory(dir + "download/a/b"));  // already there
    ASSERT_TRUE(fu()->writeStringToFile("img", dir + "download/3.png"));
    EXPECT_TRUE(fu()->renameFile(dir + "download/3.png", dir + "download/3.jpg"));
    EXPECT_EQ(read(dir + "download/3.jpg"), "img");
    EXPECT_TRUE(fu()->removeFile(dir + "download/3.jpg"));
    EXPECT_FALSE(fu()->removeFile(dir + "download/3.jpg"));
    EXPECT_FALSE(fu()->renameFile(dir + "download/none", dir + "download/other"));
}

// Six readers look up two names while a writer keeps changing the path list and emptying the
// cache. The threads only set a flag on a bad answer, which is checked after they have been
// joined.
TEST_F(FileUtilsTest, LookupsFromManyThreadsWhileThePathsChange) {
    fu()->addSearchPath("csb");
    std::atomic<bool> wrong{false};
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                std::string a = fu()->fullPathForFilename("a.txt");
                std::string layout = fu()->fullPathForFilename("MainLayer.csb");
                // Both full paths are right for a.txt, depending on whether lang/zh is in front at
                // that moment. The layout may also come back empty. Anything else, such as a
                // mixed-up path, counts as wrong.
                bool aOk = a == m_root + "a.txt" || a == m_root + "lang/zh/a.txt";
                bool layoutOk = layout == m_root + "csb/MainLayer.csb" || layout.empty();
                if (!aOk || !layoutOk) wrong = true;
                // The offset by t spreads the extra lookup over the threads: thread 0 makes it at
                // passes 0, 100 and so on, thread 5 at 95, 195.
                if ((i + t) % 100 == 0) fu()->isFileExist("dir/b.png");
            }
        });
    }
    // the writer stops when the readers are done, and after a bounded count
    std::thread writer([&] {
        for (int i = 0; i < 2000 && !done; ++i) {
            // Odd passes put lang/zh in front and even ones drop it again, so the list really
            // changes each time. The purge makes readers meet both kept and fresh lookups.
            if (i % 2) {
                fu()->addSearchPath("lang/zh", true);
            } else {
                fu()->setSearchPaths({"", "csb"});
            }
            fu()->purgeCachedEntries();
        }
    });
    // The readers are joined before done is set, so the writer can go on changing paths for as
    // long as they run, up to its own limit.
    for (auto& r : readers) r.join();
    done = true;
    writer.join();
    EXPECT_FALSE(wrong);
}

TEST_F(FileUtilsTest, FixedAssetsKeepLookupsAndBytesButNeverTheWritableFolder) {
    fu()->setFixedAssets(true);
    EXPECT_EQ(read("a.txt"), "root a");
    EXPECT_FALSE(fu()->isFileExist("later.txt"));
    EXPECT_TRUE(fu()->isDirectoryExist("dir"));
    // the tree is taken not to change: what was read or missed stays so
    writeFile(m_root + "a.txt", "changed");
    writeFile(m_root + "later.txt", "late");
    EXPECT_EQ(read("a.txt"), "root a");
    EXPECT_FALSE(fu()->isFileExist("later.txt"));
    // The head comes from the kept "root a"; the file on disk would give "chan".
    EXPECT_EQ(fu()->getFileHead("a.txt", 4), (std::vector<uint8_t>{'r', 'o', 'o', 't'}));
    // the saves are read as they are now
    const std::string save = fu()->getWritablePath() + "save.dat";
    ASSERT_TRUE(fu()->writeStringToFile("first", save));
    EXPECT_EQ(read(save), "first");
    ASSERT_TRUE(fu()->writeStringToFile("second", save));
    EXPECT_EQ(read(save), "second");
    fu()->removeFile(save);
    EXPECT_FALSE(fu()->isFileExist(save));
    // a writable folder moved into the tree: nothing kept of it is used
    EXPECT_EQ(read("dir/b.png"), "");
    // b.png was just read as empty inside the fixed tree. Once its folder is the writable one,
    // that kept answer must be passed over and the disk read.
    fu()->setWritablePath(m_root + "dir");
    writeFile(m_root + "dir/b.png", "now written");
    EXPECT_EQ(read("dir/b.png"), "now written");
    fu()->setWritablePath(writableDir());
    // turning it off looks again
    fu()->setFixedAssets(false);
    // Kept bytes and kept misses are both dropped, so the two changes made on disk earlier show up
    // now.
    EXPECT_EQ(read("a.txt"), "changed");
    EXPECT_TRUE(fu()->isFileExist("later.txt"));
}

TEST_F(FileUtilsTest, AFileHeadIsItsFirstBytesOrTheWholeOfAShortFile) {
    EXPECT_EQ(fu()->getFileHead("csb/a.txt", 3), (std::vector<uint8_t>{'c', 's', 'b'}));
    // "csb a" is five bytes long, so asking for 100 gives those five without padding.
    EXPECT_EQ(fu()->getFileHead("csb/a.txt", 100).size(), 5u);
    EXPECT_TRUE(fu()->getFileHead("dir/b.png", 8).empty());
    EXPECT_TRUE(fu()->getFileHead("missing.txt", 8).empty());
}

}  // namespace
