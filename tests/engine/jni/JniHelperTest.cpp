#include "engine/jni/JniHelper.h"

#include <gtest/gtest.h>

#include <thread>

#include "FakeJavaVM.h"
#include "engine/base/Log.h"

using engine::JniHelper;
using testsupport::FakeJavaVM;

namespace {

const char* const kHost = "com/qelt/vornpaw/DataCalculate";

TEST(JniHelperWithoutVM, EverythingGivesItsDefault) {
    JniHelper::setJavaVM(nullptr);
    engine::LogCapture capture;
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_EQ(JniHelper::string2jstring("x"), nullptr);
    EXPECT_EQ(JniHelper::jstring2string(nullptr), "");
    EXPECT_EQ(JniHelper::callStaticIntMethod(kHost, "twice", "(I)I", 4), 0);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kHost, "getShareContent", "()Ljava/lang/String;"), "");
    JniHelper::callStaticVoidMethod(kHost, "login", "(Ljava/lang/String;)V", std::string("facebook"));
    EXPECT_TRUE(capture.contains("JniHelper: no VM for com/qelt/vornpaw/DataCalculate.twice")) << capture.text();
}

TEST(JniHelperUtf, ConversionsKeepEveryCharacterAndReplaceBrokenInput) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"ascii", "facebook", u"facebook"},
        {"empty", "", u""},
        {"bmp", "\xE7\x8C\xAB", u"\u732B"},
        {"outside the bmp", "\xF0\x9F\x98\xBA", u"\U0001F63A"},
        {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(JniHelper::utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8);
    }

    const std::pair<const char*, std::string> brokenUtf8[] = {
        {"stray continuation", "a\x80z"},
        {"overlong nul", "a\xC0\x80z"},
        {"encoded surrogate", "a\xED\xA0\x80z"},
        {"cut short", "a\xE7\x8Cz"},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80z"},
        {"invalid lead", "a\xFFz"},
    };
    for (const auto& [name, text] : brokenUtf8) EXPECT_EQ(JniHelper::utf8ToUtf16(text), u"a\uFFFDz") << name;

    const std::u16string loneHigh = u"a\xD83Dz";
    const std::u16string loneLow = u"a\xDE3Az";
    const std::u16string highAtEnd = u"a\xD83D";
    EXPECT_EQ(JniHelper::utf16ToUtf8(loneHigh.data(), loneHigh.size()), "a\xEF\xBF\xBDz");
    EXPECT_EQ(JniHelper::utf16ToUtf8(loneLow.data(), loneLow.size()), "a\xEF\xBF\xBDz");
    EXPECT_EQ(JniHelper::utf16ToUtf8(highAtEnd.data(), highAtEnd.size()), "a\xEF\xBF\xBD");
}

class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_fake = std::make_unique<FakeJavaVM>();
        JniHelper::setJavaVM(m_fake->vm());
    }
    void TearDown() override {
        JniHelper::clearCache();
        EXPECT_EQ(m_fake->liveGlobalRefs(), 0u) << "the cache leaked global references";
        JniHelper::setJavaVM(nullptr);
        m_fake.reset();
    }
    std::unique_ptr<FakeJavaVM> m_fake;
};

TEST_F(JniHelperTest, ThreadsAreAttachedOnceAndDetachedWhenTheyEnd) {
    JNIEnv* mainEnv = JniHelper::getEnv();
    ASSERT_EQ(mainEnv, &m_fake->env);
    EXPECT_EQ(JniHelper::getEnv(), mainEnv);
    EXPECT_EQ(m_fake->attaches, 1);

    std::thread worker([] {
        JniHelper::getEnv();
        JniHelper::getEnv();
    });
    worker.join();
    EXPECT_EQ(m_fake->attaches, 2);
    EXPECT_EQ(m_fake->detaches, 1);
}

TEST_F(JniHelperTest, StringsCrossTheBoundaryBothWays) {
    const std::string text = "cat \xE7\x8C\xAB \xF0\x9F\x98\xBA";
    jstring j = JniHelper::string2jstring(text);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(JniHelper::jstring2string(j), text);
    m_fake->env.DeleteLocalRef(j);
    EXPECT_EQ(m_fake->liveLocalRefs(), 0u);
}

TEST_F(JniHelperTest, StaticCallsConvertArgumentsAndCleanUp) {
    JniHelper::callStaticVoidMethod(kHost, "login", "(Ljava/lang/String;)V", std::string("facebook"));
    JniHelper::callStaticVoidMethod(kHost, "login", "(Ljava/lang/String;)V", "google");
    EXPECT_EQ(m_fake->loginArguments, (std::vector<std::string>{"facebook", "google"}));
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(kHost, "isReady", "()Z"));
    EXPECT_EQ(JniHelper::callStaticIntMethod(kHost, "twice", "(I)I", 21), 42);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kHost, "echo", "(Ljava/lang/String;Z)Ljava/lang/String;",
                                                std::string("hi"), true),
              "hi!");
    EXPECT_EQ(JniHelper::callStaticStringMethod(kHost, "echo", "(Ljava/lang/String;Z)Ljava/lang/String;", "hi",
                                                false),
              "hi?");
    // argument strings and results are released; the class is looked up once
    EXPECT_EQ(m_fake->liveLocalRefs(), 0u);
    EXPECT_EQ(m_fake->findClassCalls, 1);
    EXPECT_FALSE(m_fake->exceptionPending());
}

TEST_F(JniHelperTest, MissingClassesMethodsAndThrownExceptionsAreLoggedAndCleared) {
    struct Case {
        const char* name;
        std::function<int()> call;
        const char* logFragment;
    };
    const Case cases[] = {
        {"missing class", [] { return JniHelper::callStaticIntMethod("com/nobody/Nothing", "twice", "(I)I", 1); },
         "JniHelper: class com/nobody/Nothing not found"},
        {"wrong signature", [] { return JniHelper::callStaticIntMethod(kHost, "twice", "(J)I", jlong(1)); },
         "JniHelper: static method com/qelt/vornpaw/DataCalculate.twice(J)I not found"},
        {"thrown",
         [] {
             JniHelper::callStaticVoidMethod(kHost, "boom", "()V");
             return 0;
         },
         "JniHelper: Java exception in boom: java.lang.IllegalStateException: boom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture;
        EXPECT_EQ(c.call(), 0);
        EXPECT_TRUE(capture.contains(c.logFragment)) << capture.text();
        EXPECT_FALSE(m_fake->exceptionPending());
        EXPECT_EQ(m_fake->liveLocalRefs(), 0u);
    }
    // a failed call leaves the helpers usable
    EXPECT_EQ(JniHelper::callStaticIntMethod(kHost, "twice", "(I)I", 2), 4);
}

TEST_F(JniHelperTest, ClassesComeFromTheApplicationLoaderOnceGiven) {
    jobject context = m_fake->newContext();
    ASSERT_TRUE(JniHelper::setClassLoaderFrom(context));
    m_fake->env.DeleteLocalRef(context);
    int findClassBefore = m_fake->findClassCalls;

    EXPECT_EQ(JniHelper::callStaticIntMethod(kHost, "twice", "(I)I", 5), 10);
    EXPECT_EQ(JniHelper::callStaticIntMethod(kHost, "twice", "(I)I", 6), 12);
    EXPECT_EQ(m_fake->loadClassNames, std::vector<std::string>{"com.qelt.vornpaw.DataCalculate"});
    EXPECT_EQ(m_fake->findClassCalls, findClassBefore);
    EXPECT_EQ(m_fake->liveLocalRefs(), 0u);

    engine::JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kHost, "isReady", "()Z"));
    EXPECT_EQ(info.env, &m_fake->env);
    EXPECT_EQ(info.classID, JniHelper::findClass(kHost));
    EXPECT_FALSE(JniHelper::getMethodInfo(info, kHost, "isReady", "()Z")) << "static method found as instance one";
    EXPECT_EQ(info.methodID, nullptr);
}

}  // namespace
