/*
 * Drives a desktop store through the calls that a host platform and the game make, and checks
 * listeners, rewards, login, language and the online flag. Many tests call NativeInvoke from a
 * separate thread, join it, and then run one frame with stepFrames(), because the work posted by
 * the host runs on the game thread during a frame. Results show up in the GameGlobal, GameConfig
 * and GameData singletons, which the base fixture resets around each test. The last test covers
 * how the platform's store is chosen.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ServicesTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Scheduler.h"
#include "services/NativeInvoke.h"
#include "services/StoreData_Desktop.h"
#include "services/StorePlatform.h"

using servicestest::RankingListener;
using Value = EfficiencyDelegate::EfficiencyValue;

namespace {

class StoreDataTest : public servicestest::ServicesTest {
protected:
    // The base set-up comes first, as it rebuilds the engine and attaches the game thread the
    // store's posted work relies on. The base tear-down takes the store out again with
    // setInstance(nullptr).
    void SetUp() override {
        ServicesTest::SetUp();
        m_store = new StoreData_Desktop();
        StoreData::setInstance(m_store);
    }
    // Builds answers with falling scores and rank 0 throughout, so a rank seen later must have
    // been filled in on the way. For example, entries(3) gives scores 100, 99 and 98 for n0, n1
    // and n2.
    static std::vector<Value> entries(int count) {
        std::vector<Value> out;
        for (int i = 0; i < count; ++i) out.push_back({0, 100 - i, "n" + std::to_string(i), "u" + std::to_string(i)});
        return out;
    }
    StoreData_Desktop* m_store = nullptr;  // owned by StoreData
};

TEST_F(StoreDataTest, ASecondListenerUnderANameIsIgnoredAndListenersAreToldInNameOrder) {
    std::vector<std::string> order;
    RankingListener first("first", &order), second("second", &order), alpha("alpha", &order);
    m_store->addEfficiencyDelegate("rank", &first);
    m_store->addEfficiencyDelegate("rank", &second);
    // Added last, but "a-panel" sorts before "rank", so alpha has to be told first.
    m_store->addEfficiencyDelegate("a-panel", &alpha);
    engine::LogCapture capture;
    m_store->addEfficiencyDelegate("nobody", nullptr);
    EXPECT_TRUE(capture.contains("no listener given for \"nobody\""));
    EXPECT_FALSE(m_store->hasEfficiencyDelegate("nobody"));

    m_store->queryEffOver(false, entries(3));
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "first"}));
    EXPECT_TRUE(second.lists.empty());

    m_store->removeEfficiencyDelegate("rank");
    m_store->queryEffOver(false, entries(1));
    // The count stays at the one list from before the removal, while alpha, still registered, has
    // both.
    EXPECT_EQ(first.lists.size(), 1u);
    EXPECT_EQ(alpha.lists.size(), 2u);
}

TEST_F(StoreDataTest, AListenerMayRemoveItselfOrAnotherWhileTold) {
    RankingListener a, b, c;
    m_store->addEfficiencyDelegate("a", &a);
    m_store->addEfficiencyDelegate("b", &b);
    m_store->addEfficiencyDelegate("c", &c);
    // Listener a is told first by name order, so this removes b while the round is still under
    // way. The round must then skip b and still reach c, although the entry it stands on is gone
    // too.
    a.onTold = [this] {
        m_store->removeEfficiencyDelegate("a");
        m_store->removeEfficiencyDelegate("b");
    };
    m_store->queryEffOver(true, entries(2));
    EXPECT_EQ(a.selves.size(), 1u);
    EXPECT_TRUE(b.selves.empty()) << "told after it was removed";
    EXPECT_EQ(c.selves.size(), 1u);
    EXPECT_FALSE(m_store->hasEfficiencyDelegate("a"));
    EXPECT_TRUE(m_store->hasEfficiencyDelegate("c"));
}

TEST_F(StoreDataTest, RankingAnswersSetTheGlobalState) {
    GameGlobal* global = GameGlobal::getInstance();
    RankingListener listener;
    m_store->addEfficiencyDelegate("FragmentRank", &listener);

    // own entry: the first entry's id and score
    m_store->queryEffOver(true, {{1, 555, "me", "self"}, {2, 1, "other", "x"}});
    // Both values come from the first entry, {1, 555, "me", "self"}; the second entry leaves no
    // trace.
    EXPECT_EQ(global->getSelfId(), "self");
    EXPECT_EQ(global->getCurrentEfficiency(), 555);
    ASSERT_EQ(listener.selves.size(), 1u);
    EXPECT_EQ(listener.selves[0].name, "me");

    // an empty own answer touches nothing
    m_store->queryEffOver(true, {});
    EXPECT_EQ(global->getSelfId(), "self");
    EXPECT_EQ(listener.selves.size(), 1u);

    // the friends' list, also when empty
    m_store->queryEffOver(false, entries(4));
    // A friends' answer replaces the stored list as a whole: four entries here, then none after
    // the empty answer. The listener hears of both, which makes two lists.
    EXPECT_EQ(global->getGlobalEfficiencies().size(), 4u);
    m_store->queryEffOver(false, {});
    EXPECT_TRUE(global->getGlobalEfficiencies().empty());
    EXPECT_EQ(listener.lists.size(), 2u);
}

TEST_F(StoreDataTest, AnswersFromHostThreadsAreCutToTwentyOneAndRankedOnTheGameThread) {
    RankingListener listener;
    m_store->addEfficiencyDelegate("FragmentRank", &listener);
    // The limit is tried from both sides: 21 entries pass whole, 22 lose one and 30 lose nine. An
    // empty answer must still reach the listener as an empty list.
    const struct {
        int given;
        size_t arrive;
    } cases[] = {{0, 0}, {1, 1}, {21, 21}, {22, 21}, {30, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::thread host([&] { NativeInvoke::efficiencyCB(false, entries(c.given)); });
        host.join();
        // Counted after the host thread has ended but before the frame. A list delivered on the
        // host's own thread would already be in this count, and the check for one more would fail.
        const size_t before = listener.lists.size();
        stepFrames(1);
        ASSERT_EQ(listener.lists.size(), before + 1);
        const auto& list = listener.lists.back();
        ASSERT_EQ(list.size(), c.arrive);
        for (size_t i = 0; i < list.size(); ++i) {
            // entries() leaves each rank at 0, so ranks 1, 2, 3 and so on were assigned from the
            // order of arrival.
            EXPECT_EQ(list[i].rank, int(i) + 1);
            EXPECT_EQ(list[i].name, "n" + std::to_string(i));
        }
    }
}

TEST_F(StoreDataTest, TheRewardIsPaidOnceOnTheGameThread) {
    int paid = 0;
    std::thread::id paidOn;
    // The qualified name calls the base version directly, whatever the desktop class does in its
    // own. That version keeps the callback, as hasRewardCallback() shows below, and pays later.
    m_store->StoreData::showRewardMovieAd([&] {
        ++paid;
        paidOn = std::this_thread::get_id();
    });
    EXPECT_TRUE(m_store->hasRewardCallback());
    // Three completions are reported for one request. The first uses up the callback and the other
    // two find none, so paid stops at 1.
    for (int completions = 0; completions < 3; ++completions) {
        std::thread host([] { NativeInvoke::rewardMovieAdCB(); });
        host.join();
        stepFrames(1);
    }
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(paidOn, std::this_thread::get_id());
    EXPECT_FALSE(m_store->hasRewardCallback());

    // a new request replaces a callback that was never paid
    int first = 0, second = 0;
    m_store->StoreData::showRewardMovieAd([&] { ++first; });
    m_store->StoreData::showRewardMovieAd([&] { ++second; });
    m_store->onRewardMovieAdCB();
    stepFrames(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(StoreDataTest, FirstLoginRewardIsPaidOncePerSave) {
    GameConfig* config = GameConfig::getInstance();
    // Gold and fish are compared with their values at the start, so the test does not depend on
    // what a new save holds.
    const int gold = config->getCurrentGold();
    const int fish = config->getCurrentFish();
    m_store->loginSuccessful();
    m_store->loginSuccessful();
    // Two logins, but one payment of 1000 gold and 50 fish.
    EXPECT_EQ(config->getCurrentGold(), gold + 1000);
    EXPECT_EQ(config->getCurrentFish(), fish + 50);
    EXPECT_TRUE(GameData::getInstance()->getBoolForKey(SaveKeys::FirstLoginReward));

    // the mark survives a restart
    GameData::destroyInstance();
    // Together with the dropped GameData instance this plays a restart: a mark held only in memory
    // would be lost here, and the next login would pay again. The gold is read after the reset,
    // since the reset may change it.
    config->resetForTesting();
    const int goldAfter = config->getCurrentGold();
    m_store->loginSuccessful();
    EXPECT_EQ(config->getCurrentGold(), goldAfter);
}

TEST_F(StoreDataTest, LoginFromAHostThreadKeepsANonEmptyId) {
    // The order of the cases matters, as each starts from the id the one before left: "42" is set,
    // the empty id leaves it alone, and "7" replaces it.
    const struct {
        const char* id;
        const char* expected;
    } cases[] = {{"42", "42"}, {"", "42"}, {"7", "7"}};
    // Starts empty to match the id the fixture sets, and then holds the id expected until the next
    // frame runs.
    std::string previous;
    for (const auto& c : cases) {
        std::thread host([&] { NativeInvoke::facebookloginCB(c.id, "secret-token"); });
        host.join();
        EXPECT_EQ(GameGlobal::getInstance()->getSelfId(), previous) << "set on the host's thread";
        stepFrames(1);
        EXPECT_EQ(GameGlobal::getInstance()->getSelfId(), c.expected);
        previous = c.expected;
    }
    // Each login passed a token, yet the stored one is still empty: the token is not kept.
    EXPECT_EQ(GameGlobal::getInstance()->getSelfToken(), "");
}

TEST_F(StoreDataTest, OnlineFlagStaysTrueAndTheLanguageIsSetOnTheGameThread) {
    // The cases build on each other: false leaves the flag false, true raises it, and the later
    // false does not lower it again.
    const struct {
        bool set;
        bool after;
    } cases[] = {{false, false}, {true, true}, {false, true}};
    for (const auto& c : cases) {
        std::thread host([&] { NativeInvoke::setGameOnLine(c.set); });
        host.join();
        stepFrames(1);
        EXPECT_EQ(GameConfig::getInstance()->isGameOnLine(), c.after);
    }
    // asked on the game thread: answered at once
    EXPECT_TRUE(NativeInvoke::isGameOnline());

    std::thread host([] { NativeInvoke::initLocale("en_US"); });
    host.join();
    // Still the empty language set by the fixture, because the host's call has been posted but no
    // frame has run.
    EXPECT_EQ(LocaleManager::getInstance()->getLocaleLanguage(), "");
    stepFrames(1);
    EXPECT_EQ(LocaleManager::getInstance()->getLocaleLanguage(), "en_US");
}

TEST_F(StoreDataTest, AHostThreadAskingAGameThreadThatDoesNotAnswerGetsFalse) {
    // The true answer would be yes, and the local variable starts as true as well, so a false can
    // come only from the host giving up its wait.
    GameConfig::getInstance()->setGameOnLine(true);
    engine::LogCapture capture;
    bool answer = true;
    // nobody runs frames while the host waits
    std::thread host([&] { answer = NativeInvoke::isGameOnline(); });
    // This join blocks the game thread itself, so the question cannot be answered meanwhile. The
    // test ends because isGameOnline() stops waiting on its own.
    host.join();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(capture.contains("isGameOnline: the game thread did not answer; false"));
    stepFrames(1);  // the late question finds nobody waiting
}

TEST_F(StoreDataTest, WorkPostedBeforeTheGameStartsWaitsForIt) {
    // Undoes the director and the attachment made by the fixture, so that the posts below come
    // before any game thread is known.
    engine::Director::destroyInstance();
    GameThread::reset();
    std::vector<int> ran;
    std::thread host([&] {
        GameThread::post([&] { ran.push_back(1); });
        GameThread::post([&] { ran.push_back(2); });
    });
    host.join();
    EXPECT_EQ(GameThread::pendingCount(), 2u);
    GameThread::attach();
    // Attaching hands both waiting pieces of work on, which empties the queue without running
    // them: ran is still empty until the frame below.
    EXPECT_EQ(GameThread::pendingCount(), 0u);
    // Posted after the attachment, this must still run behind the two earlier ones and must wait
    // for a frame, even though it comes from the game thread itself.
    GameThread::post([&] { ran.push_back(3); });
    EXPECT_TRUE(ran.empty());
    stepFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(StoreDataTest, TheBaseDoesNothingAndTheNoticesOnlyLog) {
    // Adds nothing to StoreData, so the calls below reach the base class's own versions.
    struct Plain : StoreData {};
    Plain plain;
    plain.showAd();
    plain.login("facebook");
    plain.openShareSdk(2);
    EXPECT_EQ(plain.getShareContent(), "");
    engine::LogCapture capture;
    plain.shareCB(11, 200, "ok");
    NativeInvoke::sendMovieAward(1, "x");
    NativeInvoke::sendShareAward(2, "");
    NativeInvoke::sendMovieShare(3, "y");
    EXPECT_EQ(NativeInvoke::invokeBack(), 0);
    for (const char* line : {"platform num is : 11.", "ReturnCode:1", "ReturnCode:2", "sendMovieShareAward",
                             "ReturnCode:3"})
        EXPECT_TRUE(capture.contains(line)) << line;
    // Nothing is waiting for the game thread, which shows that the notices posted no work besides
    // writing their log lines.
    EXPECT_EQ(director()->getScheduler()->pendingMainThreadFunctions(), 0u);
}

// The platform is chosen at the start: the desktop host where no Java VM has
// loaded the game; an instance installed before (a test's) is kept; before
// anything is installed a stand-in answers and nothing is installed by it.
using StorePlatformTest = servicestest::ServicesTest;

// Goes through three states in order: nothing installed, the platform's store installed, and a
// store put in by the test.
TEST_F(StorePlatformTest, ThePlatformIsInstalledAtTheStartUnlessOneIsAlready) {
    StoreData::setInstance(nullptr);
    EXPECT_FALSE(StoreData::hasInstance());
    StoreData* standIn = StoreData::getInstance();
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(dynamic_cast<StoreData_Desktop*>(standIn), nullptr);
    EXPECT_EQ(StoreData::getInstance(), standIn);
    standIn->showAd();
    EXPECT_FALSE(StoreData::hasInstance());

    StoreData* installed = StorePlatform::install();
    EXPECT_TRUE(StoreData::hasInstance());
    EXPECT_NE(dynamic_cast<StoreData_Desktop*>(installed), nullptr);
    EXPECT_EQ(StoreData::getInstance(), installed);
    EXPECT_EQ(StorePlatform::install(), installed) << "a second start keeps the instance";

    auto* mine = new StoreData_Desktop();
    // Takes the place of the store installed above, and install() must then return this one rather
    // than create another.
    StoreData::setInstance(mine);
    EXPECT_EQ(StorePlatform::install(), mine);
}

}  // namespace
