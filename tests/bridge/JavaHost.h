// A real Java VM inside the test process, with the test's host classes
// (tests/bridge/java) on its class path and the game's shared library loaded
// by the host class NativeInvoke, as the phone's app loads it.
//
// One VM per process (a VM cannot be made twice); it starts on first use.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace bridgetest {

class JavaHost {
public:
    // Starts the VM and loads the library; null (with a test failure) when
    // that is not possible.
    static JNIEnv* env();

    // DataCalculate's record of calls, oldest first; forgets them.
    static std::vector<std::string> takeCalls();
    // Whether DataCalculate.getInstance() gives its object.
    static void setHostPresent(bool present);
    static void setShareContent(const std::string& utf8);

    // A static void method of a test host class, by name and signature.
    template <class... Ts>
    static void call(const char* className, const char* method, const char* signature, Ts... args) {
        JNIEnv* e = env();
        jclass cls = e->FindClass(className);
        jmethodID id = cls ? e->GetStaticMethodID(cls, method, signature) : nullptr;
        if (id) e->CallStaticVoidMethod(cls, id, args...);
        failOnException(method);
        if (cls) e->DeleteLocalRef(cls);
    }
    static jstring newString(const std::string& utf8);
    static void failOnException(const char* where);
};

}  // namespace bridgetest
