// A save with stray bytes: white space after the digits is ignored; a flipped
// or foreign digit, or a file cut off, loses only the values whose elements lie
// in the blocks it hit. The damaged file is kept beside the repaired one, the
// log names what was lost and the player is told once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "engine/base/Log.h"

using datatest::readFile;
using datatest::writeFile;

namespace {

// Keys as long as the game's (16 letters and digits), so no element fits in
// one 8-byte block, and values of every kind the printer escapes or encodes.
const std::vector<std::pair<std::string, std::string>> kValues = {
    {"s15c2sa1d13D1QEE", "1228"},
    {"fanoidsoaijdgfjk", "1,3|2,0|3,1"},
    {"qwnbvhdjakeu1832", "a < b && c > \"d\""},
    {"mzpeorighbvnsk17", "\xe5\xb0\x8f\xe7\x8c\xab"},  // two Chinese characters in UTF-8
    {"uyhgfvbnjkiolp98", "true"},
    {"plmoknijbuhvygct", "1,7;2,3;5,1;7,2;9,4;11,0;13,6"},
    {"zaqxswcdevfrbgtn", "114"},
};

class GameDataRepairTest : public datatest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        GameData* store = GameData::getInstance();
        ASSERT_NE(nullptr, store);
        for (const auto& kv : kValues) store->setStringForKey(kv.first.c_str(), kv.second);
        m_good = readFile(savePath());
        ASSERT_TRUE(GameData::decodeFileText(m_good, m_plain));
        // where each element and its tags lie in the plain text, in blocks
        for (const auto& kv : kValues) {
            const size_t start = m_plain.find("<" + kv.first + ">");
            const size_t endTag = m_plain.find("</" + kv.first + ">");
            ASSERT_NE(std::string::npos, start);
            const size_t end = endTag + kv.first.size() + 3;
            m_blocks[kv.first] = {start / 8, (end - 1) / 8};
            m_startTags[kv.first] = {start / 8, (start + kv.first.size() + 1) / 8};
            m_endTags[kv.first] = {endTag / 8, (end - 1) / 8};
        }
        GameData::takeRepairNotice();
    }

    // Puts `content` in place of the save, reads every value and checks that
    // exactly the keys in `lost` are gone, that the damaged bytes are kept
    // beside the repaired store and that the log names the lost keys of
    // `named` (those with a tag left whole).
    void expectRepaired(const std::string& content, const std::set<std::string>& lost, const std::string& what,
                        const std::set<std::string>& named = {}) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(writableDir());
        std::filesystem::create_directories(writableDir());
        writeFile(savePath(), content);
        engine::LogCapture log;
        GameData* store = GameData::getInstance();
        ASSERT_NE(nullptr, store);
        for (const auto& kv : kValues) {
            const bool gone = lost.count(kv.first) > 0;
            EXPECT_EQ(gone ? "(default)" : kv.second, store->getStringForKey(kv.first.c_str(), "(default)"))
                << kv.first;
            if (gone && named.count(kv.first)) {
                EXPECT_TRUE(log.contains(kv.first)) << "the log names " << kv.first << ":\n" << log.text();
            }
        }
        EXPECT_EQ(content, readFile(savePath() + ".bad1")) << "the damaged file is kept as it was";
        EXPECT_FALSE(std::filesystem::exists(savePath() + ".bad2"));
        const GameData::Repair expected =
            lost.size() == kValues.size() ? GameData::Repair::Restarted : GameData::Repair::Repaired;
        EXPECT_EQ(expected, GameData::takeRepairNotice());
        EXPECT_EQ(GameData::Repair::None, GameData::takeRepairNotice()) << "the player is told once";
        // the repaired store is a whole save again: it takes writes and reads
        // without another repair
        store->setStringForKey("afterRepair", "1");
        EXPECT_EQ("1", store->getStringForKey("afterRepair"));
        EXPECT_FALSE(std::filesystem::exists(savePath() + ".bad2"));
        EXPECT_EQ(GameData::Repair::None, GameData::takeRepairNotice());
    }

    std::set<std::string> keysIn(size_t firstBlock, size_t lastBlock) const {
        std::set<std::string> keys;
        for (const auto& kb : m_blocks)
            if (kb.second.second >= firstBlock && kb.second.first <= lastBlock) keys.insert(kb.first);
        return keys;
    }
    // The keys with a tag that lies whole outside the damaged blocks.
    std::set<std::string> namedOutside(size_t firstBlock, size_t lastBlock) const {
        std::set<std::string> keys;
        auto outside = [&](const std::pair<size_t, size_t>& r) { return r.second < firstBlock || r.first > lastBlock; };
        for (const auto& kv : kValues)
            if (outside(m_startTags.at(kv.first)) || outside(m_endTags.at(kv.first))) keys.insert(kv.first);
        return keys;
    }
    size_t blockCount() const { return m_good.size() / 16; }

    std::string m_good, m_plain;
    // key -> first and last block of the element, its start and its end tag
    std::map<std::string, std::pair<size_t, size_t>> m_blocks, m_startTags, m_endTags;
};

TEST_F(GameDataRepairTest, WhiteSpaceAfterTheDigitsIsNotPartOfTheSave) {
    for (const char* tail : {"\n", "\r\n", "\n\n", " ", "\t \r\n"}) {
        SCOPED_TRACE(testing::PrintToString(tail));
        writeFile(savePath(), m_good + tail);
        GameData* store = GameData::getInstance();
        for (const auto& kv : kValues) EXPECT_EQ(kv.second, store->getStringForKey(kv.first.c_str()));
        std::string plain;
        EXPECT_TRUE(GameData::decodeFileText(m_good + tail, plain));
        EXPECT_EQ(m_plain, plain);
        EXPECT_FALSE(std::filesystem::exists(savePath() + ".bad1"));
        EXPECT_EQ(GameData::Repair::None, GameData::takeRepairNotice());
    }
}

// One damaged digit in every block in turn, three kinds of damage: only the
// values whose elements touch that block are lost.
TEST_F(GameDataRepairTest, ADamagedDigitLosesOnlyTheValuesInItsBlock) {
    struct Damage {
        const char* what;
        char (*change)(char);
    };
    const Damage damages[] = {
        {"another digit", [](char c) { return c == '0' ? '1' : '0'; }},
        {"a lowercase letter", [](char) { return 'b'; }},
        {"not a digit", [](char) { return 'G'; }},
    };
    for (const Damage& damage : damages) {
        for (size_t block = 0; block < blockCount(); ++block) {
            std::string content = m_good;
            const size_t at = block * 16 + (block * 7) % 16;  // a different digit each time
            content[at] = damage.change(content[at]);
            expectRepaired(content, keysIn(block, block),
                           std::string(damage.what) + " in block " + std::to_string(block),
                           namedOutside(block, block));
        }
    }
}

// The file cut off at every block boundary and in the middle of every block:
// what lies whole before the cut is kept.
TEST_F(GameDataRepairTest, ACutOffFileKeepsEveryValueBeforeTheCut) {
    for (size_t block = 0; block < blockCount(); ++block) {
        for (size_t extra : {size_t(0), size_t(9)}) {
            const std::string content = m_good.substr(0, block * 16 + extra);
            if (content.empty()) continue;  // an empty file: below
            expectRepaired(content, keysIn(block, blockCount()),
                           "cut after " + std::to_string(content.size()) + " digits",
                           namedOutside(block, blockCount()));
        }
    }
}

TEST_F(GameDataRepairTest, StrayBytesInsideTheDigitsLoseTheBlocksAfterThem) {
    // an inserted line break moves every later digit by one place
    const size_t block = blockCount() / 2;
    std::string content = m_good;
    content.insert(block * 16 + 3, "\n");
    expectRepaired(content, keysIn(block, blockCount()), "a line break inside the digits",
                   namedOutside(block, blockCount()));
}

TEST_F(GameDataRepairTest, NothingReadableStartsAFreshStore) {
    std::string lower = m_good;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::set<std::string> all = keysIn(0, blockCount());
    ASSERT_EQ(kValues.size(), all.size());
    expectRepaired(lower, all, "lowercase digits");
    expectRepaired(std::string(m_good.size(), '7'), all, "digits of nothing");
    StoreCipherSettings other;
    other.key = "OTHERKEY";
    GameData::setCipherSettings(other);
    expectRepaired(m_good, all, "written under another key");
}

// When the damaged file cannot be moved aside (here every backup name is
// taken) it is left as it is, and what it still holds is read all the same.
TEST_F(GameDataRepairTest, ADamagedFileThatCannotBeMovedIsReadButNotWritten) {
    for (int n = 1; n < 1000; ++n) writeFile(savePath() + ".bad" + std::to_string(n), "taken");
    const std::string content = m_good.substr(0, m_good.size() - 16);  // the last block cut off
    writeFile(savePath(), content);
    engine::LogCapture log;
    GameData* store = GameData::getInstance();
    for (const auto& kv : kValues) EXPECT_EQ(kv.second, store->getStringForKey(kv.first.c_str())) << kv.first;
    store->setStringForKey("zaqxswcdevfrbgtn", "120");
    EXPECT_EQ("114", store->getStringForKey("zaqxswcdevfrbgtn"));
    EXPECT_EQ(content, readFile(savePath())) << "nothing is written over the only copy";
    EXPECT_TRUE(log.contains("cannot be moved aside")) << log.text();
    EXPECT_EQ(GameData::Repair::None, GameData::takeRepairNotice());
}

TEST_F(GameDataRepairTest, SalvageOfAPlainDocument) {
    const StoreCipher cipher;
    struct Case {
        const char* what;
        std::string plain;
        std::vector<std::string> kept, lost;
    };
    const Case cases[] = {
        {"no end of the root", "<?xml version=\"1.0\"?>\n<GameDataRoot>\n    <aa>1</aa>\n    <bb>2</bb>\n",
         {"aa", "bb"}, {}},
        {"a key written twice: the first counts", "<GameDataRoot><aa>1</aa><aa>2</aa><bb>", {"aa"}, {"bb"}},
        {"an element cut in its text", "<GameDataRoot><aa>1</aa><bb>22", {"aa"}, {"bb"}},
        {"control bytes in a text", "<GameDataRoot><aa>1\x01</aa><bb>2</bb>", {"bb"}, {"aa"}},
        {"broken UTF-8 in a text", "<GameDataRoot><aa>\xe5\xb0</aa><bb>2</bb>", {"bb"}, {"aa"}},
        {"entities, known or not, as the parser takes them", "<GameDataRoot><aa>&zz</aa><bb>&amp;</bb>", {"aa", "bb"},
         {}},
        {"not XML at all", "plain words", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameData::Salvage salvage = GameData::salvageFileText(cipher.encryptToHex(c.plain));
        EXPECT_EQ(c.kept, salvage.kept);
        EXPECT_EQ(c.lost, salvage.lost);
        EXPECT_EQ(0u, salvage.unreadableBlocks);
        EXPECT_NE(std::string::npos, salvage.document.find("<GameDataRoot>"));
    }
    EXPECT_EQ(1u, GameData::salvageFileText(std::string(15, 'A')).unreadableBlocks);
    EXPECT_EQ(2u, GameData::salvageFileText(std::string(16, 'x') + "AB").unreadableBlocks);
}

}  // namespace
