// The platform bridge against a real Java VM: the game's shared library is
// loaded by the host class, the host classes record what they are called
// with, and host threads call the exported entry points.
#include <gtest/gtest.h>

#include <thread>

#include "JavaHost.h"
#include "app/GameGlobal.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Scheduler.h"
#include "services/GameThread.h"
#include "services/LocaleManager.h"
#include "services/StoreData_Android.h"
#include "support/TestSupport.h"

using bridgetest::JavaHost;
using Value = EfficiencyDelegate::EfficiencyValue;

namespace {

// The slash-separated form is the one FindClass takes; a dotted Java name would not be found.
const char* const kHostThreads = "com/qelt/vornpaw/HostThreads";
// The record keeps a call as method name, space, JNI signature and then the argument, if any. This
// entry is what asking for the host object leaves, so it stands before the entry of a call that
// reaches the object.
const char* const kGetInstance = "getInstance ()Lcom/qelt/vornpaw/DataCalculate;";
// "猫" and "脸书" in UTF-8, and a cat face outside the BMP
const std::string kCat = "\xE7\x8C\xAB";
const std::string kFaceBook = "\xE8\x84\xB8\xE4\xB9\xA6";
// U+1F63A is four bytes in UTF-8 but the surrogate pair D83D DE3A in a Java string. JNI's own
// "UTF" functions use a modified encoding with three bytes for each surrogate, so text passed
// through them unconverted would not come back as these four bytes.
const std::string kCatFace = "\xF0\x9F\x98\xBA";

// Records what the ranking service's answers bring, and on which thread.
struct RankingListener : EfficiencyDelegate {
    // One inner vector per answer, so the outer size tells how often the listener was told, and an
    // empty answer still counts as one.
    std::vector<std::vector<Value>> lists;
    std::vector<Value> selves;
    // Both callbacks append here, so one loop over it checks the thread of list answers and own
    // answers alike.
    std::vector<std::thread::id> threads;
    void queryBack(const std::vector<Value>& values) override {
        lists.push_back(values);
        threads.push_back(std::this_thread::get_id());
    }
    void querySelfBack(const Value& value) override {
        selves.push_back(value);
        threads.push_back(std::this_thread::get_id());
    }
};

// Turns each call into one line of text in a vector that belongs to the test. The store owns the
// kit through a unique_ptr, so the test could not look inside it easily; it reads its own vector
// instead, which must live as long as calls can arrive.
class RecordingShareKit : public ShareKit {
public:
    explicit RecordingShareKit(std::vector<std::string>& calls) : m_calls(calls) {}
    void start(const std::string& key, bool log) override {
        // With the log flag set, start("k", true) is recorded as "start k log"; without it the
        // line ends after the key.
        m_calls.push_back("start " + key + (log ? " log" : ""));
    }
    void setPlatformConfig(int platform, const std::string& id, const std::string& secret) override {
        // The separator is written even for an empty secret, so platform 11 with id "7" and no
        // secret gives "config 11 7 " with a space at the end.
        m_calls.push_back("config " + std::to_string(platform) + " " + id + " " + secret);
    }
    void setPlatforms(const std::vector<int>& platforms) override {
        std::string text = "platforms";
        for (int p : platforms) text += " " + std::to_string(p);
        m_calls.push_back(text);
    }
    void shareDirectly(int platform, const std::string& text, const std::string& image, Completion done) override {
        m_calls.push_back("share " + std::to_string(platform) + " " + text + " " + image);
        // The completion runs inside this call, before it returns. The check is needed because
        // calling an empty std::function throws std::bad_function_call.
        if (done) done(platform, 200, "ok");
    }

private:
    std::vector<std::string>& m_calls;
};

// Same pattern as the share kit: the store owns the object, the test owns the vector it writes to.
class RecordingAnalytics : public AnalyticsKit {
public:
    explicit RecordingAnalytics(std::vector<std::string>& calls) : m_calls(calls) {}
    // A fixed id makes the account name that init() derives from it predictable.
    std::string getDeviceId() override { return "d3v1c3"; }
    void registerAccount(const std::string& id, int type, const std::string& name) override {
        m_calls.push_back(id + " " + std::to_string(type) + " " + name);
    }

private:
    std::vector<std::string>& m_calls;
};

// Gives each test a fresh Android store over the one shared VM. The singletons and the static
// fields of the Java host classes outlive a test, so SetUp puts them back to known values rather
// than rely on the test before having tidied up.
class BridgeJvmTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The first call starts the VM. A fatal failure here ends SetUp, and gtest then skips the
        // test body, so no test runs with m_store still null.
        ASSERT_NE(JavaHost::env(), nullptr);
        GameData::destroyInstance();
        // The path is cleared after the instance is destroyed, so the next GameData does not start
        // from a path an earlier test chose.
        GameData::setXMLFilePath("");
        LocaleManager::getInstance()->setLocaleLanguage("");
        GameConfig::getInstance()->resetForTesting();
        GameGlobal::getInstance()->setSelfId("");
        GameGlobal::getInstance()->setGlobalEfficiencies({});
        GameGlobal::getInstance()->setCurrentEfficiency(0);
        GameThread::reset();
        m_store = new StoreData_Android();
        StoreData::setInstance(m_store);
        m_store->init();
        // A test that ended early after taking the host object away would otherwise leave it
        // missing for the tests after it.
        JavaHost::setHostPresent(true);
        JavaHost::setShareContent("");
        // Must come last: it throws away whatever init() and the lines above left in the record,
        // so a test sees just its own calls.
        JavaHost::takeCalls();
    }
    void TearDown() override {
        // The store goes before the singletons are reset; m_store must not be used after this
        // line.
        StoreData::setInstance(nullptr);
        GameThread::reset();
        GameData::destroyInstance();
        GameData::setXMLFilePath("");
        EngineTest::TearDown();
    }
    StoreData_Android* m_store = nullptr;  // owned by StoreData
};

// Runs the store's calls one by one against the Java host and compares the full record, so a wrong
// method name, a wrong signature, a changed argument or an extra call each make a row fail.
TEST_F(BridgeJvmTest, EveryHostCallArrivesWithItsSignature) {
    struct Case {
        const char* name;
        std::function<void(StoreData&)> call;
        std::string arrives;
    };
    // Two rows are less plain than the rest. A null login name has to arrive as an empty string,
    // hence the expected text that ends in a space. Platform 11 has to go to the host's own share
    // method with the name "facebook", although no share kit is set in this test.
    const Case cases[] = {
        {"showAd", [](StoreData& s) { s.showAd(); }, "showAd ()V"},
        {"login", [](StoreData& s) { s.login("facebook"); }, "login (Ljava/lang/String;)V facebook"},
        {"login in Chinese", [](StoreData& s) { s.login(kFaceBook.c_str()); },
         "login (Ljava/lang/String;)V " + kFaceBook},
        {"login without a name", [](StoreData& s) { s.login(nullptr); }, "login (Ljava/lang/String;)V "},
        {"video", [](StoreData& s) { s.showRewardMovieAd([] {}); }, "showMovieAd ()V"},
        {"rate", [](StoreData& s) { s.showRate(); }, "gameRate ()V"},
        {"initPlatform", [](StoreData& s) { s.initPlatform(); }, "initPlatform ()V"},
        {"upload", [](StoreData& s) { s.uploadEfficiency(43210); }, "uploadEfficiency (I)V 43210"},
        {"self query", [](StoreData& s) { s.querySelfEfficiency(); }, "querySelfEfficiency ()V"},
        {"global query", [](StoreData& s) { s.queryGlobalEfficiency(); }, "queryGlobalEfficiency ()V"},
        {"share level", [](StoreData& s) { s.shareLevelComplete(); }, "shareCompleteLevel ()V"},
        {"invite", [](StoreData& s) { s.appInvite(); }, "invite ()V"},
        {"share on the social network", [](StoreData& s) { s.openShareSdk(11); },
         "share (Ljava/lang/String;)V facebook"},
        {"share text", [](StoreData& s) { EXPECT_EQ(s.getShareContent(), ""); },
         "getShareContent ()Ljava/lang/String;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so a complaint in the log is blamed on the call that caused it.
        engine::LogCapture capture;
        c.call(*m_store);
        // The comparison is exact and ordered: first the question for the host object, then the
        // call itself. takeCalls also empties the record, which leaves the next row a clean start.
        EXPECT_EQ(JavaHost::takeCalls(), (std::vector<std::string>{kGetInstance, c.arrives}));
        EXPECT_FALSE(capture.contains("not found")) << capture.text();
        EXPECT_FALSE(capture.contains("exception")) << capture.text();
    }
}

// Sends text with two-byte and four-byte Java characters out of the VM and into it, through the
// string result, the login, the ranking and the locale entry points.
TEST_F(BridgeJvmTest, ChineseTextSurvivesBothWays) {
    const std::string text = "\xE5\x88\x86\xE4\xBA\xAB " + kCat + " " + kCatFace;  // "分享 猫 😺"
    JavaHost::setShareContent(text);
    EXPECT_EQ(m_store->getShareContent(), text);

    // Three entry points are called before a single frame is stepped, so that one frame has to
    // deliver the results of all three.
    JavaHost::call(kHostThreads, "facebookloginCB", "(Ljava/lang/String;Ljava/lang/String;)V",
                   JavaHost::newString(kCat + "-7"), JavaHost::newString(""));
    // False marks an entry of the friends' list, so it lands in the global list and leaves the
    // player's own id alone. The arguments are name, id and score in that order; the checks below
    // would notice name and id being swapped.
    JavaHost::call(kHostThreads, "efficiencyOne", "(ZLjava/lang/String;Ljava/lang/String;I)V", jboolean(JNI_FALSE),
                   JavaHost::newString(kFaceBook + kCatFace), JavaHost::newString(kCat), jint(99));
    JavaHost::call(kHostThreads, "initLocale", "(Ljava/lang/String;)V", JavaHost::newString(kCat));
    stepFrames(1);
    EXPECT_EQ(GameGlobal::getInstance()->getSelfId(), kCat + "-7");
    // Fatal on purpose: the lines below index element 0.
    ASSERT_EQ(GameGlobal::getInstance()->getGlobalEfficiencies().size(), 1u);
    EXPECT_EQ(GameGlobal::getInstance()->getGlobalEfficiencies()[0].name, kFaceBook + kCatFace);
    EXPECT_EQ(GameGlobal::getInstance()->getGlobalEfficiencies()[0].userId, kCat);
    EXPECT_EQ(LocaleManager::getInstance()->getLocaleLanguage(), kCat);
}

// Covers two levels of absence: first getInstance gives no object, then the native side has no VM.
// In both, calls must return quietly and text queries must give an empty string.
TEST_F(BridgeJvmTest, WithoutAHostObjectEveryCallDoesNothing) {
    JavaHost::setHostPresent(false);
    // If the text were read in spite of the missing object, the empty-string check below would
    // show this value.
    JavaHost::setShareContent("never read");
    engine::LogCapture capture;
    bool paid = false;
    m_store->showAd();
    m_store->login("facebook");
    m_store->showRewardMovieAd([&paid] { paid = true; });
    m_store->showRate();
    m_store->initPlatform();
    m_store->uploadEfficiency(1);
    m_store->querySelfEfficiency();
    m_store->queryGlobalEfficiency();
    m_store->shareLevelComplete();
    m_store->appInvite();
    EXPECT_EQ(m_store->getShareContent(), "");
    // only the question for the host object reached the host
    for (const auto& call : JavaHost::takeCalls()) EXPECT_EQ(call, kGetInstance);
    // without a share kit the share is logged and skipped
    m_store->openShareSdk(11);
    EXPECT_TRUE(capture.contains("no share kit; platform 11 not shared")) << capture.text();
    // The loop accepts any number of lookups, even none, and rejects just calls that went past the
    // lookup. It also empties the record, which the check at the end of the test relies on.
    for (const auto& call : JavaHost::takeCalls()) EXPECT_EQ(call, kGetInstance);
    // Two frames give a payment that was wrongly queued the chance to run before the flag is
    // looked at.
    stepFrames(2);
    EXPECT_FALSE(paid);

    // and without a VM at all
    JavaVM* vm = engine::JniHelper::getJavaVM();
    // No JavaHost function may be called until the VM is put back below, because JavaHost::env()
    // expects the helper to hold the same VM that it started itself.
    engine::JniHelper::setJavaVM(nullptr);
    m_store->showAd();
    EXPECT_EQ(m_store->getShareContent(), "");
    engine::JniHelper::setJavaVM(vm);
    JavaHost::setHostPresent(true);
    // With no VM not even the lookup can be recorded, so the record must be entirely empty, unlike
    // in the first half.
    EXPECT_EQ(JavaHost::takeCalls(), std::vector<std::string>{});
}

// The host reports the end of a video on its own thread, but the reward callback changes game
// state and so has to wait for a frame. The test checks the count before the frame, after it, and
// after a second report.
TEST_F(BridgeJvmTest, VideoCompletionFromAHostThreadPaysOnceOnTheGameThread) {
    int paid = 0;
    std::thread::id paidOn;
    // The callback holds references to the two locals above, which stay alive through the frames
    // stepped below.
    m_store->showRewardMovieAd([&] {
        ++paid;
        paidOn = std::this_thread::get_id();
    });
    engine::LogCapture capture;
    JavaHost::call(kHostThreads, "rewardMovieAdCB", "()V");
    // No frame has been stepped yet, so a count of 1 here would mean that the callback ran
    // directly inside the host's call.
    EXPECT_EQ(paid, 0) << "paid on the host's thread";
    EXPECT_TRUE(capture.contains("rewardMovieAdCB")) << capture.text();
    EXPECT_TRUE(capture.contains("onRewardMovieAdCB...rewardCallfun........")) << capture.text();
    stepFrames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(paidOn, std::this_thread::get_id());

    // the same video reported again pays nothing
    JavaHost::call(kHostThreads, "rewardMovieAdCB", "()V");
    // The callback is used up by the first report, so neither of these two frames may raise the
    // count to 2.
    stepFrames(2);
    EXPECT_EQ(paid, 1);
}

// Follows a friends' list, an own entry and an empty own answer from the host to the listener and
// to GameGlobal, and checks that the boolean argument picks the right one of the two callbacks.
TEST_F(BridgeJvmTest, RankingAnswersReachTheListenersOnTheGameThread) {
    RankingListener listener;
    // The store gets a raw pointer to a local object, so the listener is taken out again under the
    // same name at the end of the test.
    m_store->addEfficiencyDelegate("FragmentRank", &listener);

    engine::LogCapture capture;
    // The host sends 30 entries but 21 are kept, the ones with index 0 to 20.
    JavaHost::call(kHostThreads, "efficiencyCB", "(ZI)V", jboolean(JNI_FALSE), jint(30));
    EXPECT_TRUE(listener.lists.empty()) << "told on the host's thread";
    stepFrames(1);
    ASSERT_EQ(listener.lists.size(), 1u);
    const std::vector<Value>& list = listener.lists[0];
    ASSERT_EQ(list.size(), 21u);
    for (size_t i = 0; i < list.size(); ++i) {
        // Ranks count from 1 while names, ids and scores follow the index. The last entry kept,
        // index 20, has rank 21, "friend 20", "id-20" and 1000 - 20 = 980.
        EXPECT_EQ(list[i].rank, int(i) + 1);
        EXPECT_EQ(list[i].name, "friend " + std::to_string(i));
        EXPECT_EQ(list[i].userId, "id-" + std::to_string(i));
        EXPECT_EQ(list[i].efficiency, 1000 - int(i));
    }
    EXPECT_EQ(GameGlobal::getInstance()->getGlobalEfficiencies().size(), 21u);
    // The logged size is that of the list as it came, before it is cut to 21.
    EXPECT_TRUE(capture.contains("arrayList's size is : 30")) << capture.text();
    EXPECT_TRUE(capture.contains("effvalue:friend 20,effid:id-20,effscore:980"));
    // Index 21 is the first entry past the cut and must not even be logged.
    EXPECT_FALSE(capture.contains("effvalue:friend 21,"));

    // the player's own entry
    JavaHost::call(kHostThreads, "efficiencyOne", "(ZLjava/lang/String;Ljava/lang/String;I)V", jboolean(JNI_TRUE),
                   JavaHost::newString("me"), JavaHost::newString("self-1"), jint(777));
    stepFrames(1);
    ASSERT_EQ(listener.selves.size(), 1u);
    EXPECT_EQ(listener.selves[0].rank, 1);
    EXPECT_EQ(listener.selves[0].efficiency, 777);
    EXPECT_EQ(GameGlobal::getInstance()->getSelfId(), "self-1");
    EXPECT_EQ(GameGlobal::getInstance()->getCurrentEfficiency(), 777);

    // an empty own answer touches nothing
    JavaHost::call(kHostThreads, "efficiencyCB", "(ZI)V", jboolean(JNI_TRUE), jint(0));
    stepFrames(1);
    EXPECT_EQ(listener.selves.size(), 1u);
    EXPECT_EQ(GameGlobal::getInstance()->getSelfId(), "self-1");

    // Covers the list answer and the own answer together, as both callbacks write to this vector.
    for (std::thread::id t : listener.threads) EXPECT_EQ(t, std::this_thread::get_id());
    m_store->removeEfficiencyDelegate("FragmentRank");
}

// A null entry and an object of a foreign class in the list must cost only themselves: the entries
// around them still arrive, and the log names the position of each one skipped.
TEST_F(BridgeJvmTest, OddRankingEntriesAreSkippedWithALogLine) {
    RankingListener listener;
    m_store->addEfficiencyDelegate("FragmentRank", &listener);
    engine::LogCapture capture;
    JavaHost::call(kHostThreads, "efficiencyOdd", "()V");
    stepFrames(1);
    ASSERT_EQ(listener.lists.size(), 1u);
    ASSERT_EQ(listener.lists[0].size(), 2u);
    EXPECT_EQ(listener.lists[0][0].name, "first");
    EXPECT_EQ(listener.lists[0][1].name, "last");
    // Ranks are given to the entries kept, so the two skipped ones leave no gap and "last" is
    // second.
    EXPECT_EQ(listener.lists[0][1].rank, 2);
    EXPECT_TRUE(capture.contains("efficiencyCB: entry 1 is null; skipped")) << capture.text();
    EXPECT_TRUE(capture.contains("efficiencyCB: entry 2 is not a ranking entry; skipped")) << capture.text();

    // no list at all: an empty friends' list
    JNIEnv* env = JavaHost::env();
    jclass invoke = env->FindClass("com/qelt/vornpaw/NativeInvoke");
    jmethodID cb = env->GetStaticMethodID(invoke, "efficiencyCB", "(ZLjava/util/List;)V");
    // Called directly on this thread, since the argument is a null list. The casts give the
    // variadic call exactly the JNI types that the signature names.
    env->CallStaticVoidMethod(invoke, cb, jboolean(JNI_FALSE), jobject(nullptr));
    JavaHost::failOnException("efficiencyCB");
    env->DeleteLocalRef(invoke);
    stepFrames(1);
    // The listener is told even when there is no list, so a screen waiting for the answer gets an
    // empty one. This differs from an empty own answer, which is dropped.
    ASSERT_EQ(listener.lists.size(), 2u);
    EXPECT_TRUE(listener.lists[1].empty());
    m_store->removeEfficiencyDelegate("FragmentRank");
}

// The login reward is 1000 gold and 50 fish, paid on the game thread at the first login. A second
// login in the same state must pay nothing.
TEST_F(BridgeJvmTest, FirstLoginPaysOnceAndKeepsTheId) {
    GameConfig* config = GameConfig::getInstance();
    // The balances are read instead of assumed, so the test checks the difference and does not
    // depend on the starting amounts.
    const int gold = config->getCurrentGold();
    const int fish = config->getCurrentFish();
    JavaHost::call(kHostThreads, "facebookloginCB", "(Ljava/lang/String;Ljava/lang/String;)V",
                   JavaHost::newString("1234567"), JavaHost::newString("token"));
    EXPECT_EQ(config->getCurrentGold(), gold) << "paid on the host's thread";
    stepFrames(1);
    EXPECT_EQ(GameGlobal::getInstance()->getSelfId(), "1234567");
    EXPECT_EQ(config->getCurrentGold(), gold + 1000);
    EXPECT_EQ(config->getCurrentFish(), fish + 50);
    EXPECT_EQ(GameGlobal::getInstance()->getSelfToken(), "") << "the token is not kept";

    // again, with an empty id: nothing more, the id stays
    JavaHost::call(kHostThreads, "facebookloginCB", "(Ljava/lang/String;Ljava/lang/String;)V",
                   JavaHost::newString(""), JavaHost::newString(""));
    stepFrames(1);
    EXPECT_EQ(GameGlobal::getInstance()->getSelfId(), "1234567");
    EXPECT_EQ(config->getCurrentGold(), gold + 1000);
    EXPECT_EQ(config->getCurrentFish(), fish + 50);
}

// The online flag works as a latch: false can be sent at any time but does not undo an earlier
// true.
TEST_F(BridgeJvmTest, OnlineFlagOnceTrueStaysTrueAndIsAnsweredFromTheGameThread) {
    // Asks from a Java thread and plays the game thread meanwhile. The Java thread blocks until a
    // frame answers it, so a plain call from here that waited for the result would wait for
    // itself.
    auto askOnline = [this] {
        JNIEnv* env = JavaHost::env();
        jclass cls = env->FindClass(kHostThreads);
        jobject thread = env->CallStaticObjectMethod(cls, env->GetStaticMethodID(cls, "askOnline", "()Ljava/lang/Thread;"));
        jmethodID answer = env->GetStaticMethodID(cls, "onlineAnswer", "()I");
        // A negative value means no answer yet; the real answers are 0 and 1.
        int value = -1;
        // the host thread waits for the game thread: keep the frames coming
        for (int i = 0; i < 600 && value < 0; ++i) {
            stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            value = env->CallStaticIntMethod(cls, answer);
        }
        jclass threadClass = env->FindClass("java/lang/Thread");
        // Joined after the loop and not before it: a join first would stop the very frames that
        // the thread waits for.
        env->CallVoidMethod(thread, env->GetMethodID(threadClass, "join", "()V"));
        JavaHost::failOnException("askOnline");
        env->DeleteLocalRef(threadClass);
        env->DeleteLocalRef(thread);
        env->DeleteLocalRef(cls);
        return value;
    };
    EXPECT_EQ(askOnline(), 0);
    JavaHost::call(kHostThreads, "setGameOnLine", "(Z)V", jboolean(JNI_TRUE));
    stepFrames(1);
    EXPECT_TRUE(GameConfig::getInstance()->isGameOnLine());
    // Sending false after true is the point of the test; the flag and the next answer must both
    // still say online.
    JavaHost::call(kHostThreads, "setGameOnLine", "(Z)V", jboolean(JNI_FALSE));
    stepFrames(1);
    EXPECT_TRUE(GameConfig::getInstance()->isGameOnLine());
    EXPECT_EQ(askOnline(), 1);
}

// These entry points may write to the log but must not touch the game, so the test looks for their
// lines and then for queued work.
TEST_F(BridgeJvmTest, NoticesOnlyLogAndTheRestAnswerPlainly) {
    JNIEnv* env = JavaHost::env();
    jclass invoke = env->FindClass("com/qelt/vornpaw/NativeInvoke");
    engine::LogCapture capture;
    jstring text = JavaHost::newString(kCat);
    env->CallStaticVoidMethod(invoke, env->GetStaticMethodID(invoke, "sendMovieAward", "(ILjava/lang/String;)V"),
                              jint(3), text);
    // A null text must be accepted; the return code is logged all the same.
    env->CallStaticVoidMethod(invoke, env->GetStaticMethodID(invoke, "sendShareAward", "(ILjava/lang/String;)V"),
                              jint(4), jobject(nullptr));
    env->CallStaticVoidMethod(invoke, env->GetStaticMethodID(invoke, "sendMovieShare", "(ILjava/lang/String;)V"),
                              jint(5), text);
    env->CallStaticVoidMethod(invoke, env->GetStaticMethodID(invoke, "setYoumengInfo", "()V"));
    env->CallStaticVoidMethod(invoke, env->GetStaticMethodID(invoke, "initVersion", "()V"));
    EXPECT_EQ(env->CallStaticIntMethod(invoke, env->GetStaticMethodID(invoke, "invokeBack", "()I")), 0);
    JavaHost::failOnException("notices");
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(invoke);
    for (const char* line : {"ReturnCode:3", "ReturnCode:4", "sendMovieShareAward", "ReturnCode:5"})
        EXPECT_TRUE(capture.contains(line)) << line << " in " << capture.text();
    // No frame has been stepped since the calls, because a frame would run queued work and hide
    // it. Both queues are checked, the bridge's own and the scheduler's.
    EXPECT_EQ(GameThread::pendingCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->pendingMainThreadFunctions(), 0u) << "a notice changed the game";
}

// Checks the whole conversation with the share kit, its order included, and then the two special
// cases: platform 11 without a host object, and a missing application key.
TEST_F(BridgeJvmTest, SharingGoesThroughTheKitWithItsSettings) {
    std::vector<std::string> kit;
    m_store->setShareKit(std::make_unique<RecordingShareKit>(kit));
    // The values all differ, so the recorded lines show which setting went into which parameter.
    PlatformSettings settings;
    settings.shareAppKey = "0123456789abcdef01234567";
    settings.messagingAppId = "wx0123456789abcdef";
    settings.messagingAppSecret = "0123456789abcdef0123456789abcdef";
    settings.socialAppId = "1234567890123456";
    m_store->setSettings(settings);
    JavaHost::setShareContent(kCat);

    engine::LogCapture capture;
    m_store->openShareSdk(2);
    // The kit has to be started and configured before anything is shared through it. The
    // comparison is exact, so a step that is repeated, left out or moved fails. The text shared is
    // the one the host supplied.
    EXPECT_EQ(kit, (std::vector<std::string>{
                       "start 0123456789abcdef01234567 log",
                       "config 2 wx0123456789abcdef 0123456789abcdef0123456789abcdef",
                       "platforms 2",
                       "share 2 " + kCat + " res/drawable/caticon.png",
                   }));
    EXPECT_TRUE(capture.contains("share content:" + kCat));
    EXPECT_TRUE(capture.contains("platform num is : 2."));
    EXPECT_FALSE(capture.contains("0123456789abcdef0123456789abcdef")) << "the secret was logged";

    // the social network without a host object goes through the kit too
    kit.clear();
    JavaHost::setHostPresent(false);
    // With a host object platform 11 goes to the host's share method and the kit is not needed;
    // here the host is gone, so the kit is the way left.
    m_store->openShareSdk(11);
    // Index 1 is the config line, after start. It ends in a space because this platform has no
    // secret. at() throws when the kit was not called, which gtest reports as a failure.
    EXPECT_EQ(kit.at(1), "config 11 1234567890123456 ");
    JavaHost::setHostPresent(true);

    // without the kit's key nothing is shared
    kit.clear();
    m_store->setSettings(PlatformSettings());
    m_store->openShareSdk(0);
    // Not even start may reach the kit: the key is checked before the first call to it.
    EXPECT_TRUE(kit.empty());
    EXPECT_TRUE(capture.contains("the share kit has no application key; platform 0 not shared"));
}

// SetUp has already run init() without an analytics kit. Setting the kit and running init() again
// is what registers the account.
TEST_F(BridgeJvmTest, InitRegistersTheAnalyticsAccount) {
    std::vector<std::string> accounts;
    m_store->setAnalyticsKit(std::make_unique<RecordingAnalytics>(accounts));
    engine::LogCapture capture;
    m_store->init();
    // The account id is "user" followed by the device id, so "d3v1c3" gives "userd3v1c3". It is
    // used as the name too, with type 0 between them.
    EXPECT_EQ(accounts, std::vector<std::string>{"userd3v1c3 0 userd3v1c3"});
    EXPECT_TRUE(capture.contains("--------------------------------userid:userd3v1c3----------------------"));
}

}  // namespace
