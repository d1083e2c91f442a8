/*
 * Runs one Java VM inside the test process and wraps the JNI calls that the bridge tests need. The
 * first call of env() creates the VM and has the host class load the game's library; later calls
 * hand out the same environment. The helpers for the call record, the host switch and the share
 * text look up DataCalculate through it and work on its static members. A pending Java exception
 * becomes a test failure. A JNIEnv is valid just on the thread it was made for, so these helpers
 * belong to the thread that first called env().
 */
#include "JavaHost.h"

#include <gtest/gtest.h>

#include "engine/jni/JniHelper.h"

namespace bridgetest {

namespace {

// Null means not started; a failed start puts both back to null, so the next env() tries again.
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

void start() {
    // The options below hold pointers into these two strings, so they must stay alive until the VM
    // is created.
    std::string classPath = std::string("-Djava.class.path=") + VORNPAW_TEST_JAVA_CLASSES;
    std::string library = std::string("-Dvornpaw.library=") + VORNPAW_TEST_LIBRARY;
    // -Xrs: the VM leaves the process's signals alone (sanitizers own them);
    // no attach listener: a thread of the VM's own that nothing here uses
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>(library.c_str()), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr},
                              {const_cast<char*>("-XX:+DisableAttachMechanism"), nullptr},
                              {const_cast<char*>("-Xmx256m"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // A VM that does not know one of the options refuses to start instead of running without it.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args) != JNI_OK) {
        g_vm = nullptr;
        g_env = nullptr;
        return;
    }
    // loading the class loads the library, whose JNI_OnLoad hands the VM over
    jclass invoke = g_env->FindClass("com/qelt/vornpaw/NativeInvoke");
    // A failed lookup gives null and leaves an exception pending; the call is then skipped and the
    // check below prints the cause.
    jmethodID back = invoke ? g_env->GetStaticMethodID(invoke, "invokeBack", "()I") : nullptr;
    if (back) g_env->CallStaticIntMethod(invoke, back);
    if (g_env->ExceptionCheck()) {
        g_env->ExceptionDescribe();
        g_env->ExceptionClear();
    }
    if (invoke) g_env->DeleteLocalRef(invoke);
}

}  // namespace

JNIEnv* JavaHost::env() {
    if (!g_vm) start();
    EXPECT_NE(g_env, nullptr) << "no Java VM";
    // Neither check is fatal, so callers still get the pointer, which may be null.
    EXPECT_EQ(engine::JniHelper::getJavaVM(), g_vm) << "the library did not take the VM (JNI_OnLoad)";
    return g_env;
}

void JavaHost::failOnException(const char* where) {
    if (!g_env || !g_env->ExceptionCheck()) return;
    g_env->ExceptionDescribe();
    // Cleared so that later JNI calls may run, since most are not allowed while an exception is
    // pending.
    g_env->ExceptionClear();
    ADD_FAILURE() << "Java exception in " << where;
}

jstring JavaHost::newString(const std::string& utf8) { return engine::JniHelper::string2jstring(env(), utf8); }

std::vector<std::string> JavaHost::takeCalls() {
    JNIEnv* e = env();
    std::vector<std::string> out;
    jclass cls = e->FindClass("com/qelt/vornpaw/DataCalculate");
    jmethodID take = cls ? e->GetStaticMethodID(cls, "takeCalls", "()[Ljava/lang/String;") : nullptr;
    auto calls = take ? static_cast<jobjectArray>(e->CallStaticObjectMethod(cls, take)) : nullptr;
    failOnException("takeCalls");
    if (calls) {
        for (jsize i = 0; i < e->GetArrayLength(calls); ++i) {
            auto s = static_cast<jstring>(e->GetObjectArrayElement(calls, i));
            out.push_back(engine::JniHelper::getStringBytes(e, s));
            // This thread does not return to Java, so local references would pile up if they were
            // not deleted.
            e->DeleteLocalRef(s);
        }
        e->DeleteLocalRef(calls);
    }
    if (cls) e->DeleteLocalRef(cls);
    return out;
}

void JavaHost::setHostPresent(bool present) {
    JNIEnv* e = env();
    jclass cls = e->FindClass("com/qelt/vornpaw/DataCalculate");
    jfieldID field = cls ? e->GetStaticFieldID(cls, "present", "Z") : nullptr;
    if (field) e->SetStaticBooleanField(cls, field, present ? JNI_TRUE : JNI_FALSE);
    failOnException("present");
    if (cls) e->DeleteLocalRef(cls);
}

void JavaHost::setShareContent(const std::string& utf8) {
    JNIEnv* e = env();
    jclass cls = e->FindClass("com/qelt/vornpaw/DataCalculate");
    jfieldID field = cls ? e->GetStaticFieldID(cls, "shareContent", "Ljava/lang/String;") : nullptr;
    jstring text = newString(utf8);
    if (field) e->SetStaticObjectField(cls, field, text);
    failOnException("shareContent");
    e->DeleteLocalRef(text);
    if (cls) e->DeleteLocalRef(cls);
}

}  // namespace bridgetest
