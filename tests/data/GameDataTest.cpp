/*
 * Exercises the encrypted key-value save through its public calls and then checks the bytes it
 * leaves on disk. A write goes from a typed setter into an XML document, through the cipher into
 * hexadecimal digits, and to the file by way of WriteIo. Reads follow the file as it is at that
 * moment, which is why many tests overwrite it and keep using the same store pointer. The store,
 * its path and its cipher settings are shared state that the base fixture puts back; WriteIo's
 * sync mode is put back by the test that changes it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "DataTestSupport.h"
#include "data/WriteIo.h"
#include "engine/base/Log.h"

using datatest::readFile;
using datatest::writeFile;

namespace {

// Adds a look at the decrypted document and at the backup files that a repair leaves behind.
class GameDataTest : public datatest::DataTest {
protected:
    // Decodes the save as it is on disk, under the cipher settings now in force. EXPECT is used
    // because ASSERT cannot return from a function with a result; a failed decode is reported and
    // the test goes on with whatever text there is.
    std::string plainText() {
        std::string plain;
        EXPECT_TRUE(GameData::decodeFileText(readFile(savePath()), plain));
        return plain;
    }
    // Bare file names, not paths, in no fixed order, so callers put the folder in front before
    // they open one.
    static std::vector<std::string> backups(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.find(".bad") != std::string::npos) names.push_back(name);
        }
        return names;
    }
};

TEST_F(GameDataTest, FreshStoreHoldsOnlyTheRoot) {
    ASSERT_NE(nullptr, GameData::getInstance());
    EXPECT_EQ(savePath(), GameData::getXMLFilePath());
    const std::string file = readFile(savePath());
    // One block is 8 bytes and each byte takes two digits, so a whole save is a multiple of 16
    // digits long.
    EXPECT_EQ(0u, file.size() % 16);
    EXPECT_EQ(std::string::npos, file.find_first_not_of("0123456789ABCDEF"));
    const std::string plain = plainText();
    EXPECT_NE(std::string::npos, plain.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // With no values yet the root is written as a self-closing element.
    EXPECT_NE(std::string::npos, plain.find("<GameDataRoot/>"));
}

TEST_F(GameDataTest, TypedValuesRoundTrip) {
    GameData* store = GameData::getInstance();
    ASSERT_NE(nullptr, store);
    store->setStringForKey("name", "a < b && c > \"d\"");
    store->setIntegerForKey("count", -42);
    store->setBoolForKey("on", true);
    store->setFloatForKey("ratio", 0.25f);
    store->setDoubleForKey("precise", 1234.5);
    // Holds a zero, bytes that are not valid UTF-8 and markup characters, none of which can stand
    // raw in an XML text, so the bytes must be encoded on the way in and out.
    const std::vector<unsigned char> blob = {0, 1, 2, 250, 255, '<', '&'};
    store->setDataForKey("blob", blob);

    // Dropping the instance makes the values below come from the file and not from memory.
    GameData::destroyInstance();
    store = GameData::getInstance();
    EXPECT_EQ("a < b && c > \"d\"", store->getStringForKey("name"));
    EXPECT_EQ(-42, store->getIntegerForKey("count"));
    EXPECT_TRUE(store->getBoolForKey("on"));
    EXPECT_FLOAT_EQ(0.25f, store->getFloatForKey("ratio"));
    EXPECT_DOUBLE_EQ(1234.5, store->getDoubleForKey("precise"));
    EXPECT_EQ(blob, store->getDataForKey("blob"));
    // A value can be read as text whatever setter wrote it; a double is stored with six decimals.
    EXPECT_EQ("1234.500000", store->getStringForKey("precise"));
}

TEST_F(GameDataTest, MissingKeysGiveTheCallersDefault) {
    GameData* store = GameData::getInstance();
    EXPECT_EQ("", store->getStringForKey("never"));
    EXPECT_EQ("dflt", store->getStringForKey("never", "dflt"));
    EXPECT_EQ(7, store->getIntegerForKey("never", 7));
    EXPECT_TRUE(store->getBoolForKey("never", true));
    EXPECT_FLOAT_EQ(1.5f, store->getFloatForKey("never", 1.5f));
    EXPECT_EQ(std::vector<unsigned char>{9}, store->getDataForKey("never", {9}));
    // A null key counts as a missing one and gives the default.
    EXPECT_EQ("", store->getStringForKey(nullptr));
}

TEST_F(GameDataTest, WritingAKeyTwiceKeepsOneElement) {
    GameData* store = GameData::getInstance();
    store->setStringForKey("k1", "first");
    store->setStringForKey("k1", "second");
    EXPECT_EQ("second", store->getStringForKey("k1"));
    const std::string plain = plainText();
    // Equal first and last positions mean a single element. Both would also be equal if the key
    // were absent, which the read above rules out.
    EXPECT_EQ(plain.find("<k1>"), plain.rfind("<k1>"));
}

// A refused key must leave the file alone: written out as an element name, it would make the whole
// document unreadable and cost the player the other values.
TEST_F(GameDataTest, KeysThatAreNotElementNamesAreRefused) {
    GameData* store = GameData::getInstance();
    store->setStringForKey("good", "1");
    engine::LogCapture log;
    for (const char* bad : {"", "1abc", "with space", "a<b", "a&b"}) store->setStringForKey(bad, "x");
    store->setStringForKey(nullptr, "x");
    EXPECT_TRUE(log.contains("not a valid element name"));
    // the document is still readable and unchanged
    EXPECT_EQ("1", store->getStringForKey("good"));
    // No backup means that no read found the file damaged.
    EXPECT_TRUE(backups(writableDir()).empty());
}

// Every way the file can be damaged so that the value is gone: the player
// keeps playing from a fresh store, the old bytes are kept beside it and the
// log says so. (Damage that leaves some values whole: GameDataRepairTest.)
TEST_F(GameDataTest, UnreadableFilesAreMovedAsideAndReplaced) {
    GameData* store = GameData::getInstance();
    store->setStringForKey("gold", "114");
    const std::string good = readFile(savePath());
    struct Case {
        const char* what;
        std::string content;
    };
    std::string lower = good;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Laid out like the document in AFileReplacedBehindTheStoresBackIsReadAsItIsNow, the save has
    // 91 bytes, padded to 96, or 192 digits. Half of that ends at byte 48, inside the root's start
    // tag and before gold. The 160 sevens form ten whole blocks, so they pass as digits and fail
    // only once decrypted.
    const Case cases[] = {
        {"empty", ""},
        {"truncated mid-document", good.substr(0, good.size() / 2)},
        {"lowercase digits", lower},
        {"not hexadecimal", "this is not a save file\n"},
        {"hex of garbage", std::string(160, '7')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty folder for each case, so that exactly one backup can be expected.
        std::filesystem::remove_all(writableDir());
        std::filesystem::create_directories(writableDir());
        writeFile(savePath(), c.content);
        engine::LogCapture log;
        // The read itself finds the damage, moves the file aside and starts the fresh store.
        EXPECT_EQ("", store->getStringForKey("gold"));
        EXPECT_TRUE(log.contains("GameData")) << log.text();
        const std::vector<std::string> kept = backups(writableDir());
        ASSERT_EQ(1u, kept.size());
        EXPECT_EQ(c.content, readFile(writableDir() + kept[0]));
        // the fresh store takes writes again
        store->setStringForKey("gold", "120");
        EXPECT_EQ("120", store->getStringForKey("gold"));
    }
}

TEST_F(GameDataTest, ASecondDamagedFileGetsItsOwnBackupName) {
    GameData* store = GameData::getInstance();
    writeFile(savePath(), "first broken");
    // Called for its effect: the damaged file is noticed and moved aside on a read. Without this
    // step the second write would destroy the first broken file before it was kept.
    store->getStringForKey("x");
    writeFile(savePath(), "second broken");
    store->getStringForKey("x");
    EXPECT_EQ("first broken", readFile(savePath() + ".bad1"));
    EXPECT_EQ("second broken", readFile(savePath() + ".bad2"));
}

TEST_F(GameDataTest, AFailedWriteKeepsTheOldFileAndLogs) {
    // The test relies on the folder's permissions, which do not hold root back.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    GameData* store = GameData::getInstance();
    store->setStringForKey("gold", "114");
    const std::string before = readFile(savePath());
    ::chmod(writableDir().c_str(), 0500);
    // Mode 0500 still lets the folder be read and entered but no file be created in it, so the
    // save fails before the old file is touched. Write permission is given back before the checks.
    engine::LogCapture log;
    store->setStringForKey("gold", "200");
    ::chmod(writableDir().c_str(), 0700);
    EXPECT_TRUE(log.contains("fail to save file ["));
    EXPECT_EQ(before, readFile(savePath()));
}

TEST_F(GameDataTest, SaveFileReplacesThroughATemporaryFile) {
    const std::string path = writableDir() + "plain.txt";
    ASSERT_TRUE(WriteIo::getInstance()->saveFile("one", path));
    // The length of 10 is needed to get the zero into the string: 3 letters, the zero and 6
    // letters. Without it the constructor itself would stop after "two" and the test would prove
    // nothing.
    ASSERT_TRUE(WriteIo::getInstance()->saveFile(std::string("two\0hidden", 10), path));
    EXPECT_EQ("two", readFile(path));  // up to the terminating zero
    // The temporary file has taken the place of the real one, so none is left over.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    engine::LogCapture log;
    // Missing folders are not created; the save returns false and logs.
    EXPECT_FALSE(WriteIo::getInstance()->saveFile("x", writableDir() + "no/such/folder/file"));
    EXPECT_TRUE(log.contains("fail to save file ["));
}

TEST_F(GameDataTest, TheKeyIsASetting) {
    GameData* store = GameData::getInstance();
    store->setStringForKey("secret", "42");
    StoreCipherSettings other;
    other.key = "OTHERKEY";
    // Takes effect on the running store: the next read already uses the new key.
    GameData::setCipherSettings(other);
    // the file does not read under another key: it is moved aside, not lost
    EXPECT_EQ("", store->getStringForKey("secret"));
    // decodeFileText uses the settings in force, so the first key has to be back before the backup
    // can be decoded.
    GameData::setCipherSettings(StoreCipherSettings());
    std::string plain;
    ASSERT_TRUE(GameData::decodeFileText(readFile(savePath() + ".bad1"), plain));
    EXPECT_NE(std::string::npos, plain.find("<secret>42</secret>"));
}

TEST_F(GameDataTest, NoStoreWhenTheFolderCannotHoldIt) {
    // The path must be set before the first getInstance, which is where the file is created.
    GameData::setXMLFilePath(writableDir() + "missing/folder/GameData.udat");
    engine::LogCapture log;
    // Without a file there is no store, so callers have to check for null.
    EXPECT_EQ(nullptr, GameData::getInstance());
    EXPECT_TRUE(log.contains("fail to save file ["));
}

// The store keeps the last file it saw beside its decryption; a file changed
// behind its back must still be read as it now is, and a file whose last
// block carries filler after the end of the text must not lend that filler
// to the next write.
TEST_F(GameDataTest, AFileReplacedBehindTheStoresBackIsReadAsItIsNow) {
    GameData* store = GameData::getInstance();
    store->setStringForKey("gold", "114");
    // Built with the default settings, the same ones the store uses here, so files made with it
    // are readable to the store.
    const StoreCipher cipher;
    struct Case {
        const char* what;
        std::string plain;  // the document, with whatever follows its end
        const char* gold;
    };
    const std::string doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDataRoot>\n    <gold>222</gold>\n</GameDataRoot>\n";
    // The document is 91 bytes long, so the zero and "junk" bring it to 96, exactly twelve blocks
    // with the filler where padding would be. The last case keeps the length and changes one
    // digit, so comparing sizes would not notice it.
    const Case cases[] = {
        {"another document", doc, "222"},
        {"filler after the end", doc + std::string(1, '\0') + "junk", "222"},
        {"same length, one digit changed", doc.substr(0, doc.find("222")) + "223" + doc.substr(doc.find("222") + 3),
         "223"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(savePath(), cipher.encryptToHex(c.plain));
        EXPECT_EQ(c.gold, store->getStringForKey("gold"));
        // Writing another key makes the store save the document it has just read, so gold has to
        // survive and any filler has to go.
        store->setStringForKey("fish", "7");

        const std::string file = readFile(savePath());
        std::string blocks;
        ASSERT_TRUE(cipher.decryptFromHex(file, blocks));
        const size_t end = blocks.find('\0');
        // With fish on its own line the text grows by 19 bytes to 110, which leaves two zeros up
        // to 112. Without a zero there would be no end to cut at below.
        ASSERT_NE(std::string::npos, end);
        EXPECT_EQ(std::string(blocks.size() - end, '\0'), blocks.substr(end)) << "the last block is zero-padded";
        // Encrypting the text again gives the very same digits, so the file holds the document and
        // its padding and nothing else.
        EXPECT_EQ(cipher.encryptToHex(blocks.substr(0, end)), file);
        EXPECT_EQ(c.gold, store->getStringForKey("gold"));
        EXPECT_EQ("7", store->getStringForKey("fish"));
    }
}

TEST_F(GameDataTest, DiskSyncModes) {
    WriteIo* io = WriteIo::getInstance();
    // Expects the default mode, so whatever ran earlier in this process must have left it in
    // place.
    EXPECT_EQ(WriteIo::DiskSync::WhereNeeded, io->getDiskSync());
    const std::string path = writableDir() + "GameData.udat";
    io->setDiskSync(WriteIo::DiskSync::Always);
    EXPECT_TRUE(io->syncsFor(path));
    // The plain switch overrides the Always set just before.
    io->setSyncToDisk(false);
    EXPECT_FALSE(io->syncsFor(path));
    EXPECT_FALSE(io->getSyncToDisk());
    io->setDiskSync(WriteIo::DiskSync::WhereNeeded);
    // WhereNeeded goes by the folder's file system: where data is known to reach the disk before a
    // rename, the extra sync is left out.
    EXPECT_EQ(!WriteIo::ordersDataBeforeRename(writableDir()), io->syncsFor(path));
    // a memory file system or a folder that is not there promises nothing
    if (std::filesystem::is_directory("/dev/shm")) {
        EXPECT_FALSE(WriteIo::ordersDataBeforeRename("/dev/shm"));
    }
    EXPECT_FALSE(WriteIo::ordersDataBeforeRename(writableDir() + "no/such/folder"));
    // every mode still replaces the file whole
    for (auto mode : {WriteIo::DiskSync::Always, WriteIo::DiskSync::Never, WriteIo::DiskSync::WhereNeeded}) {
        // The mode decides about the sync alone; content, result and the missing temporary file
        // must be the same in all three.
        io->setDiskSync(mode);
        ASSERT_TRUE(io->saveFile("content", path + ".plain"));
        EXPECT_EQ("content", readFile(path + ".plain"));
        EXPECT_FALSE(std::filesystem::exists(path + ".plain.tmp"));
    }
    // WriteIo is a singleton that the fixture does not reset, so the default is put back here.
    io->setDiskSync(WriteIo::DiskSync::WhereNeeded);
}

}  // namespace
