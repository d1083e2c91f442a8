// Recordings: the text format read and written, its bad forms refused with a
// line number, the command line around it, and the committed recordings of
// real play replayed by the program itself (a changed input shows up as a
// desync at the first check after it).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "Recording.h"

namespace {

using Kind = engine::InputRecord::Kind;

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, the same as an empty file, and the recorded-run test counts on that when it takes an
// empty result for an absent save.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills a recording with values that are hard to carry through text: a seed above the signed
// 32-bit range, bytes that are not text, positions without an exact binary form and a negative
// clock reading. The inputs stand in frame order (3, 4, 4, 9) because parse refuses an input of an
// earlier frame after a later one.
Recording sample() {
    Recording r;
    r.seed = 4000000000u;
    r.content = "0123456789abcdef";
    r.options = {{"backend", "window"}, {"level", "1-2"}, {"autoplay", "on"}};
    // The three saves are the three states to tell apart: present with bytes, absent, and present
    // but empty. The length 6 has to be given, because a string built from the bare literal would
    // end at its zero byte, after the "a".
    r.saves = {{"GameData.udat", true, std::string("a\0b\xff\n=", 6)}, {"GameData.db", false, ""}, {"UserDefault.xml", true, ""}};
    Recording::Input touch;
    touch.frame = 3;
    touch.record.kind = Kind::TouchBegan;
    touch.record.id = 7;
    touch.record.location = engine::Vec2(123.456789f, 1279.5f);
    // Copied from the touch so that it keeps id 7: the move belongs to the finger already down.
    Recording::Input moved = touch;
    moved.frame = 4;
    moved.inUpdate = true;
    moved.record.kind = Kind::TouchMoved;
    moved.record.location = engine::Vec2(-0.000123f, 0.1f);
    Recording::Input key;
    key.frame = 4;
    key.record.kind = Kind::KeyReleased;
    key.record.key = 1;
    Recording::Input away;
    away.frame = 9;
    away.record.kind = Kind::Background;
    r.inputs = {touch, moved, key, away};
    r.clock = {{0, 1798149821}, {60, -5}};
    r.checks = {{0, {{"scene", "Login"}, {"save", "ba4f1d26"}}}, {60, {{"scene", "Gaming"}, {"cat", "100@360.00,80.00"}}}};
    // The end frame is one past the last check (60), so lastFrame is 61 with the end line and also
    // without it, which the test of a recording without an end uses.
    r.ended = true;
    r.endFrame = 61;
    r.outcome = "win";
    return r;
}

// Comparing the two texts covers the whole format, but would miss a value that toText itself
// drops, since both texts would lack it. The fields are therefore also compared with the original
// recording.
TEST(RecordingTest, WhatIsWrittenReadsBackTheSame) {
    const Recording r = sample();
    const std::string text = r.toText();
    Recording back;
    std::string error;
    ASSERT_TRUE(back.parse(text, error)) << error << "\n" << text;
    EXPECT_EQ(text, back.toText());
    EXPECT_EQ(r.seed, back.seed);
    // The sizes are asserted before the elements are read, so a lost entry stops the test here
    // instead of being indexed past the end.
    ASSERT_EQ(3u, back.saves.size());
    EXPECT_EQ(r.saves[0].bytes, back.saves[0].bytes) << "bytes with a zero, a high byte and a line end survive";
    EXPECT_FALSE(back.saves[1].present);
    EXPECT_TRUE(back.saves[2].present) << "an empty file is not a missing one";
    ASSERT_EQ(4u, back.inputs.size());
    // positions come back to the bit, or a replayed touch lands elsewhere
    EXPECT_EQ(r.inputs[0].record.location.x, back.inputs[0].record.location.x);
    // EXPECT_EQ compares floats without a tolerance, so the text must hold enough digits for the
    // same float to come back, also for a small negative value like this one.
    EXPECT_EQ(r.inputs[1].record.location.x, back.inputs[1].record.location.x);
    EXPECT_TRUE(back.inputs[1].inUpdate);
    EXPECT_EQ(Kind::KeyReleased, back.inputs[2].record.kind);
    EXPECT_EQ(Kind::Background, back.inputs[3].record.kind);
    EXPECT_EQ(-5, back.clock[1].seconds);
    EXPECT_EQ("1-2", back.option("level"));
    // An option that the recording does not hold reads as an empty string, not as an error.
    EXPECT_EQ("", back.option("script"));
    EXPECT_EQ(61u, back.lastFrame());
    EXPECT_EQ("win", back.outcome);
}

// Lengths 0 to 12 go through the three remainders of a division by 3, which decide the padding: 1
// byte ends in "==", 2 bytes in "=", and 3 bytes need none.
TEST(RecordingTest, Base64RoundTripsEveryLength) {
    // The literal is split because a hex escape takes in the hex digits that follow, so "\xffabc"
    // in one piece would be read as one long escape. The length 12 (4 + 8) is needed since the
    // first byte is zero.
    const std::string bytes("\x00\x01\xfe\xff" "abcdefgh", 12);
    for (size_t n = 0; n <= bytes.size(); ++n) {
        const std::string part = bytes.substr(0, n);
        std::string back;
        ASSERT_TRUE(Recording::fromBase64(Recording::toBase64(part), back)) << n;
        EXPECT_EQ(part, back) << n;
    }
    std::string out;
    // In order: a length that is not a multiple of 4, three padding signs, a letter after the
    // padding, a sign outside the alphabet, and a new group after a padded one.
    for (const char* bad : {"abc", "a===", "ab=c", "ab!d", "ab==abcd"}) EXPECT_FALSE(Recording::fromBase64(bad, out)) << bad;
}

// Clearing the flag leaves endFrame at 61 in r, so the question goes to the recording read back
// from the text. It has no end line and gets 61 from its last check, 60 + 1; its last input, at
// frame 9, lies earlier.
TEST(RecordingTest, ARecordingWithoutAnEndPlaysToItsLastFrame) {
    Recording r = sample();
    r.ended = false;
    Recording back;
    std::string error;
    ASSERT_TRUE(back.parse(r.toText(), error)) << error;
    EXPECT_FALSE(back.ended);
    EXPECT_EQ(61u, back.lastFrame()) << "the frame after the last check";
}

TEST(RecordingTest, BadFilesAreRefusedNamingTheLine) {
    const std::string head = "vornpaw-recording 1\nseed 5\ncontent 00\n";
    struct Case {
        std::string text;
        const char* message;
    };
    // The cases without head break what head itself supplies: the version, the seed or the
    // content. The seed 99999999999 is above 4294967295, the largest 32-bit value. "nan" and
    // "1e30" are numbers to a float parser and are still refused as positions. "YQ==" is the
    // single byte "a", so a stated size of 5 does not fit. The two end cases hold the same lines
    // in both orders, as a late frame is caught before and after the end line.
    const Case cases[] = {
        {"", "empty file"},
        {"hello\n", "line 1: not a recording"},
        {"vornpaw-recording 2\n", "version 2 is not known"},
        {"vornpaw-recording x\n", "is not a number"},
        {"vornpaw-recording 1\ncontent 00\n", "no seed"},
        {"vornpaw-recording 1\nseed 5\n", "no content digest"},
        {"vornpaw-recording 1\nseed 99999999999\n", "line 2: the seed"},
        {head + "jump 5\n", "line 4: unknown line \"jump\""},
        {head + "touch 5 p began 0 1\n", "line 4: \"touch\" needs a touch number"},
        {head + "touch 5 p began 0 nan 1\n", "needs a touch number and a position"},
        {head + "touch 5 p began 0 1e30 1\n", "needs a touch number and a position"},
        {head + "touch 5 x began 0 1 1\n", "needs p or u"},
        {head + "touch 5 p hover 0 1 1\n", "is not began, moved"},
        {head + "touch -1 p began 0 1 1\n", "needs a frame number"},
        {head + "touch 9 p began 0 1 1\ntouch 8 p ended 0 1 1\n", "line 5: input of frame 8 after frame 9"},
        {head + "key 1 p down 999\n", "needs down or up and a key code"},
        {head + "app 1 p sleep\n", "background or foreground"},
        {head + "clock 1 soon\n", "needs the seconds read"},
        {head + "check 1\n", "holds no values"},
        {head + "check 1 =x\n", "is not name=value"},
        {head + "check-every 0\n", "above 0"},
        {head + "save ../../.bashrc 1 YQ==\n", "is not a save file"},
        {head + "save GameData.udat 5 YQ==\n", "holds 1 bytes, not 5"},
        {head + "save GameData.udat 1 Y!==\n", "are not base64"},
        {head + "save GameData.udat absent\nsave GameData.udat absent\n", "is given twice"},
        {head + "end 10 win\nclock 11 5\n", "after the end line"},
        {head + "clock 11 5\nend 10 win\n", "frames after its end"},
    };
    for (const Case& c : cases) {
        // A fresh recording for each case, so nothing a refused text has filled in can reach the
        // next one.
        Recording r;
        std::string error;
        EXPECT_FALSE(r.parse(c.text, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << " -> " << error;
    }
}

TEST(RecordingTest, TheCommandLineKeepsReplayAndRecordApart) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // "" when accepted
    };
    // A replay takes its seed and autoplay from the recording, so giving them again is refused.
    // "--screenshot-every" takes two values, a count and a folder: with "5" alone the folder is
    // missing, and a count of 0 is refused.
    const Case cases[] = {
        {{"--record", "a.rec"}, ""},
        {{"--headless", "--record", "a.rec", "--autoplay", "--level", "1-1"}, ""},
        {{"--replay", "a.rec", "--headless"}, ""},
        {{"--replay", "a.rec", "--screenshot-every", "10", "frames"}, ""},
        {{"--record"}, "--record needs a value"},
        {{"--replay", "a.rec", "--record", "b.rec"}, "do not go together"},
        {{"--replay", "a.rec", "--seed", "3"}, "from the recording"},
        {{"--replay", "a.rec", "--autoplay"}, "from the recording"},
        {{"--replay", "a.rec", "--screenshot-every", "0", "d"}, "above 0"},
        {{"--replay", "a.rec", "--screenshot-every", "5"}, "needs a value"},
        {{"--screenshot-every", "5", "d"}, "needs --replay"},
    };
    for (const Case& c : cases) {
        const DesktopOptions o = parseDesktopOptions(c.args);
        // The accepted rows need a branch of their own: searching for an empty message succeeds in
        // any text, so the check below would pass even when the options were refused.
        if (!*c.error) {
            EXPECT_EQ("", o.error) << c.args[0];
        } else {
            EXPECT_NE(std::string::npos, o.error.find(c.error)) << c.args[0] << " -> " << o.error;
        }
    }
    // "--headless" is left out on purpose here: asking for screenshots has to switch it on.
    const DesktopOptions shots = parseDesktopOptions({"--replay", "a.rec", "--screenshot-every", "10", "frames"});
    EXPECT_TRUE(shots.headless) << "frames are drawn off screen";
    EXPECT_EQ(10, shots.screenshotEvery);
    EXPECT_EQ("frames", shots.screenshotDir);
}

#if defined(VORNPAW_BINARY) && defined(VORNPAW_RECORDINGS)
// Runs the built program as a child process and judges it by its exit status and its output. The
// tests in this block use three statuses: 0 for a run that matched, 1 for a desync, 2 for a
// recording that cannot be read or written. They are compiled when the build defines the paths of
// both the program and the recordings folder.
class ReplayProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folder. The closing slash is part of m_dir, as the paths below are joined to it
        // by plain concatenation.
        m_dir = (std::filesystem::temp_directory_path() /
                 ("vornpaw-replay-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string() +
                "/";
        // Clears what an earlier run under the same name may have left; a folder that does not
        // exist is no error for remove_all. The next call makes m_dir and its "saves" in one go.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir + "saves");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The program's status, with what it printed in `printed`.
    int replay(const std::string& file, std::string& printed, const std::string& extra = "") {
        const std::string out = m_dir + "out.txt";
        // The shell splits this line into arguments, so `extra` can carry several of them in one
        // string but must begin with a space. Standard error goes to the same file as the output,
        // so the error messages can be searched too.
        const std::string command = std::string(VORNPAW_BINARY) + " --replay " + file + " --headless --data-dir " +
                                    m_dir + "saves" + extra + " >" + out + " 2>&1";
        const int raw = std::system(command.c_str());
        printed = readAll(out);
        // std::system returns a wait status, not the exit code, so it has to be unpacked. An end
        // other than a normal exit becomes -1, a value no test expects, so it cannot pass for a
        // refused file or a desync.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    static std::vector<std::string> recordings() {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(VORNPAW_RECORDINGS))
            if (e.path().extension() == ".rec") files.push_back(e.path().string());
        // A directory is listed in no fixed order; sorting makes the tests go through the
        // recordings in the same order each time.
        std::sort(files.begin(), files.end());
        return files;
    }

    std::string m_dir;
};

TEST_F(ReplayProgramTest, EveryCommittedRecordingReplaysMatched) {
    const std::vector<std::string> files = recordings();
    // Without this lower bound a wrong or empty folder would pass, as the loop below would have
    // nothing to replay.
    ASSERT_GE(files.size(), 4u) << "a won level, a lost one, one lost and continued, and a session through the screens";
    // the player's own save folder is never touched by a replay
    std::ofstream(m_dir + "saves/GameData.udat") << "the player's save";
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string printed;
        EXPECT_EQ(0, replay(file, printed)) << printed << "(re-record with tools/rerecord.sh when the game changed)";
        // The comma belongs to the summary, which ends like "outcome: none, matched", so the word
        // standing elsewhere in the output is not enough.
        EXPECT_NE(std::string::npos, printed.find(", matched")) << printed;
        Recording r;
        std::string error;
        ASSERT_TRUE(r.parse(readAll(file), error)) << error;
        EXPECT_NE(std::string::npos, printed.find("outcome: " + r.outcome)) << printed;
    }
    EXPECT_EQ("the player's save", readAll(m_dir + "saves/GameData.udat"));
    // The planted save must still be the single entry: a replay that left its own files beside it
    // would fail here, even with the save's text unchanged.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(m_dir + "saves"), std::filesystem::directory_iterator()));
}

// The recording up to `frame`, as a run cut off there leaves it (no end
// line, so no outcome to compare): a short replay of a long recording.
Recording cutAt(Recording r, uint64_t frame) {
    // An item of exactly the given frame stays. Since inputs are in frame order, the cut takes
    // them from the end and the remaining ones keep their indexes, which the changed-touch test
    // needs to find its finger again in the shortened copy.
    auto later = [frame](const auto& item) { return item.frame > frame; };
    r.inputs.erase(std::remove_if(r.inputs.begin(), r.inputs.end(), later), r.inputs.end());
    r.checks.erase(std::remove_if(r.checks.begin(), r.checks.end(), later), r.checks.end());
    r.clock.erase(std::remove_if(r.clock.begin(), r.clock.end(), later), r.clock.end());
    r.ended = false;
    r.endFrame = 0;
    r.outcome = "none";
    return r;
}

// Each case moves one finger of a real recording and works out from the recording itself which
// check must notice it. The replay has to name that frame and the expected field. The same
// shortened recording is then replayed without the change, to rule out that the cut caused the
// desync.
TEST_F(ReplayProgramTest, AChangedTouchIsReportedAtTheFirstCheckAfterIt) {
    // which finger put down is moved to a corner, and what then differs
    struct Case {
        const char* file;
        const char* touch;  // what the finger was for
        bool inUpdate;      // the autoplay's fingers, else the script's
        Kind kind;          // down or moving
        size_t nth;         // the nth of those (from 0)
        const char* field;  // the first thing that differs at that check
    };
    const Case cases[] = {
        {"session.rec", "the title's start button", false, Kind::TouchBegan, 2, "scene differs (recorded "},
        {"session.rec", "the second battle's start button", false, Kind::TouchBegan, 6, "screen differs (recorded "},
        {"won-level.rec", "the autoplay's first aim", true, Kind::TouchBegan, 0, "shots differs (recorded "},
        {"lost-continue.rec", "the lose layer's continue", false, Kind::TouchBegan, 0, "screen differs (recorded "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.touch);
        Recording r;
        std::string error;
        ASSERT_TRUE(r.parse(readAll(std::string(VORNPAW_RECORDINGS) + "/" + c.file), error)) << error;
        // The size of the list stands for "not found" and also keeps the loop going. seen++ comes
        // last in the condition, so it counts just the inputs of the wanted kind and source: nth 2
        // picks the third of them, when seen was 2.
        size_t changed = r.inputs.size(), seen = 0;
        for (size_t i = 0; i < r.inputs.size() && changed == r.inputs.size(); ++i)
            if (r.inputs[i].record.kind == c.kind && r.inputs[i].inUpdate == c.inUpdate && seen++ == c.nth)
                changed = i;
        ASSERT_LT(changed, r.inputs.size()) << "not so many fingers in the recording";
        const uint64_t frame = r.inputs[changed].frame;
        // 0 means that no check follows the touch, and the assertion after the loop then stops the
        // test.
        uint64_t expected = 0;
        // The first check at or after the touch is the one that must differ. With checks at 60 and
        // 120, a touch at frame 61 is expected to show at 120, and one at frame 60 already at 60.
        for (const Recording::Check& check : r.checks)
            if (check.frame >= frame) {
                expected = check.frame;
                break;
            }
        ASSERT_GT(expected, 0u);
        // a few checks past it are enough (the replay stops at the desync)
        const Recording head = cutAt(r, expected + 3 * static_cast<uint64_t>(r.checkEvery));
        Recording moved = head;
        // the finger in the opposite corner: no button there, another aim
        engine::Vec2& where = moved.inputs[changed].record.location;
        where = engine::Vec2(where.x < 360.f ? 716.f : 4.f, where.y < 640.f ? 1276.f : 4.f);
        const std::string file = m_dir + "changed.rec";
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before the program is started.
        std::ofstream(file) << moved.toText();
        std::string printed;
        EXPECT_EQ(1, replay(file, printed)) << printed;
        const std::string at = "desync at frame " + std::to_string(expected) + ": ";
        const size_t line = printed.find(at);
        EXPECT_NE(std::string::npos, line) << printed;
        if (line != std::string::npos) {
            // The search starts at the desync message, so the field's name in earlier output does
            // not count.
            EXPECT_NE(std::string::npos, printed.find(c.field, line)) << printed;
        }
        EXPECT_NE(std::string::npos, printed.find(", desync")) << printed;

        // the untouched run matches: the change made the difference
        std::ofstream(file) << head.toText();
        EXPECT_EQ(0, replay(file, printed)) << printed;
    }
}

TEST_F(ReplayProgramTest, ABadFileEndsWithStatusTwo) {
    struct Case {
        std::string text;
        const char* message;
    };
    // The save row has a complete head, so the name that leads out of the save folder is the
    // reason for the refusal.
    const Case cases[] = {
        {"", "empty file"},
        {"vornpaw-recording 1\nseed 1\ncontent 0\nsave ../x 1 YQ==\n", "is not a save file"},
        {"vornpaw-recording 9\n", "version 9 is not known"},
    };
    for (const Case& c : cases) {
        const std::string file = m_dir + "bad.rec";
        std::ofstream(file) << c.text;
        std::string printed;
        EXPECT_EQ(2, replay(file, printed)) << printed;
        EXPECT_NE(std::string::npos, printed.find(c.message)) << printed;
    }
    std::string printed;
    // This file is not created, which gives the same status as a malformed one; the message tells
    // the two apart.
    EXPECT_EQ(2, replay(m_dir + "missing.rec", printed));
    EXPECT_NE(std::string::npos, printed.find("cannot read the recording")) << printed;
}

TEST_F(ReplayProgramTest, ARecordedRunKeepsItsSaveAndReplaysMatched) {
    // a first run leaves a save behind; the recorded second run starts from it
    const std::string data = " --data-dir " + m_dir + "saves";
    const std::string first = std::string(VORNPAW_BINARY) + " --headless --frames 30 --seed 2" + data + " >/dev/null 2>&1";
    // A wait status of 0 means a normal exit with code 0, so it can be compared without unpacking.
    ASSERT_EQ(0, std::system(first.c_str()));
    std::vector<std::string> before;
    // Has to be read between the two runs, as the second one works in the same folder and may
    // change the files. The order is that of saveFileNames, so index i here is compared with index
    // i of the recorded saves.
    for (const std::string& name : Recording::saveFileNames()) before.push_back(readAll(m_dir + "saves/" + name));
    const std::string file = m_dir + "run.rec";
    const std::string record = std::string(VORNPAW_BINARY) + " --headless --autoplay --level 1-1 --frames 130 --seed 11" +
                               data + " --record " + file + " >" + m_dir + "out.txt 2>&1";
    ASSERT_EQ(0, std::system(record.c_str())) << readAll(m_dir + "out.txt");
    EXPECT_NE(std::string::npos, readAll(m_dir + "out.txt").find("recorded " + file)) << readAll(m_dir + "out.txt");

    Recording r;
    std::string error;
    ASSERT_TRUE(r.parse(readAll(file), error)) << error;
    EXPECT_EQ(11u, r.seed);
    EXPECT_EQ("1-1", r.option("level"));
    EXPECT_EQ("on", r.option("autoplay"));
    EXPECT_EQ(16u, r.content.size());
    // A file that was absent gets an entry too, so the count is that of the known names and not
    // that of the files found.
    ASSERT_EQ(Recording::saveFileNames().size(), r.saves.size());
    // Guards the loop's comparisons: if the first run had written nothing, they would all hold
    // with empty strings on both sides.
    bool anySave = false;
    for (size_t i = 0; i < r.saves.size(); ++i) {
        EXPECT_EQ(!before[i].empty(), r.saves[i].present) << r.saves[i].name;
        EXPECT_EQ(before[i], r.saves[i].bytes) << r.saves[i].name << " as it was when the run started";
        anySave = anySave || r.saves[i].present;
    }
    EXPECT_TRUE(anySave) << "the first run wrote a save";
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(130u, r.endFrame);
    // 130 frames have room for checks at 0, 60 and 120; the next one, at 180, would lie past the
    // end.
    ASSERT_EQ(3u, r.checks.size());
    EXPECT_EQ(120u, r.checks[2].frame);
    EXPECT_FALSE(r.clock.empty()) << "the title reads the calendar clock";
    size_t inUpdate = 0;
    for (const Recording::Input& in : r.inputs) inUpdate += in.inUpdate ? 1 : 0;
    EXPECT_GT(inUpdate, 0u) << "the autoplay's fingers, handed over inside the update";

    std::string printed;
    // The recorded run has used the save folder in the meantime, so a match here rests on the
    // starting saves kept in the recording.
    EXPECT_EQ(0, replay(file, printed)) << printed;
    EXPECT_NE(std::string::npos, printed.find("replay: 130 frames, 3 checks")) << printed;
}

TEST_F(ReplayProgramTest, ARunRecordedInAnotherLanguageReplaysInThatLanguage) {
    // the monsters' names and the texts are Chinese on a Chinese host: the
    // replay on an English one shows the recorded language
    const std::string file = m_dir + "zh.rec";
    // LC_ALL and LC_MESSAGES outrank LANG, so they are removed from the environment; a value set
    // on the host would otherwise decide the language in both runs.
    const std::string record = "env -u LC_ALL -u LC_MESSAGES LANG=zh_CN.UTF-8 " + std::string(VORNPAW_BINARY) +
                               " --headless --autoplay --level 1-1 --frames 130 --seed 4 --data-dir " + m_dir +
                               "saves --record " + file + " >" + m_dir + "out.txt 2>&1";
    ASSERT_EQ(0, std::system(record.c_str())) << readAll(m_dir + "out.txt");
    Recording r;
    std::string error;
    ASSERT_TRUE(r.parse(readAll(file), error)) << error;
    EXPECT_EQ("zh", r.option("language"));
    // Built by hand because replay() starts its command with the program itself and leaves no
    // place for the environment in front of it.
    const std::string replayed = "env -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 " + std::string(VORNPAW_BINARY) +
                                 " --replay " + file + " --headless --data-dir " + m_dir + "saves >" + m_dir +
                                 "out.txt 2>&1";
    const int raw = std::system(replayed.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(0, WEXITSTATUS(raw)) << readAll(m_dir + "out.txt");
    EXPECT_NE(std::string::npos, readAll(m_dir + "out.txt").find("replay: 130 frames, 3 checks, outcome: none, matched"))
        << readAll(m_dir + "out.txt");
}

TEST_F(ReplayProgramTest, ARecordingThatCannotBeWrittenStopsAtOnce) {
    const std::string out = m_dir + "out.txt";
    // The parent folders of the recording do not exist, while the save folder does, so the
    // recording is the part that cannot be written.
    const std::string command = std::string(VORNPAW_BINARY) + " --headless --frames 5 --data-dir " + m_dir +
                                "saves --record " + m_dir + "no/such/folder/run.rec >" + out + " 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(2, WEXITSTATUS(raw));
    EXPECT_NE(std::string::npos, readAll(out).find("cannot write the recording")) << readAll(out);
}

TEST_F(ReplayProgramTest, ScreenshotsAreWrittenEveryNFrames) {
    // the session's first seconds: full frames are slow to draw
    Recording r;
    std::string error;
    ASSERT_TRUE(r.parse(readAll(std::string(VORNPAW_RECORDINGS) + "/session.rec"), error)) << error;
    const std::string file = m_dir + "start.rec";
    // The cut at 200 leaves frame 120 in, where the second picture is due, and drops the rest of
    // the session.
    std::ofstream(file) << cutAt(r, 200).toText();
    std::string printed;
    EXPECT_EQ(0, replay(file, printed, " --screenshot-every 120 " + m_dir + "frames")) << printed;
    EXPECT_TRUE(std::filesystem::exists(m_dir + "frames/frame-000000.png"));
    // The number in the name counts pictures, not frames: the second one, 120 frames after the
    // first, is 000001.
    EXPECT_TRUE(std::filesystem::exists(m_dir + "frames/frame-000001.png"));
}
#endif

}  // namespace
