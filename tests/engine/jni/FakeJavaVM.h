// A stand-in for a Java VM, enough for the JNI helpers: threads attach and
// detach, strings are UTF-16, references are counted, and one host class
// "com/qelt/vornpaw/DataCalculate" has a few static methods:
//
//   login (Ljava/lang/String;)V          records its argument
//   isReady ()Z                          true
//   twice (I)I                           its argument times two
//   echo (Ljava/lang/String;Z)Ljava/lang/String;   the text plus "!" or "?"
//   boom ()V                             throws IllegalStateException("boom")
//
// Unknown classes and methods leave a pending exception, as a VM does.
#pragma once

#include <jni.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

class FakeJavaVM {
public:
    FakeJavaVM();
    ~FakeJavaVM();
    FakeJavaVM(const FakeJavaVM&) = delete;
    FakeJavaVM& operator=(const FakeJavaVM&) = delete;

    JavaVM* vm() { return &m_vm; }

    // A local reference to a plain object whose getClassLoader() gives a
    // loader that the fake answers for.
    jobject newContext();

    std::atomic<int> attaches{0};
    std::atomic<int> detaches{0};
    int findClassCalls = 0;
    std::vector<std::string> loadClassNames;  // names asked of the loader
    std::vector<std::string> loginArguments;
    size_t liveLocalRefs() const;
    size_t liveGlobalRefs() const;
    bool exceptionPending() const { return m_pending != nullptr; }

    // --- used by the function table -----------------------------------
    struct Object;
    struct Method;
    static FakeJavaVM* current();
    jobject newLocal(std::shared_ptr<Object> object);
    jobject newGlobal(jobject ref);
    void deleteRef(jobject ref, bool global);
    std::shared_ptr<Object> deref(jobject ref) const;
    jstring newString(const std::u16string& text);
    void throwNew(const std::string& description);
    jclass findClass(const std::string& name);
    jmethodID findMethod(jclass cls, const char* name, const char* signature, bool isStatic);
    jvalue call(jobject target, jmethodID method, va_list args);
    jthrowable takePending(bool keep);

private:
    JavaVM m_vm;
    JNIInvokeInterface_ m_invoke{};
    JNINativeInterface_ m_native{};
    std::map<jobject, std::pair<std::shared_ptr<Object>, bool>> m_refs;  // ref -> (object, global)
    std::vector<std::unique_ptr<Method>> m_methods;
    std::map<std::string, std::shared_ptr<Object>> m_classes;
    std::shared_ptr<Object> m_pending;

public:
    // one environment for every thread; only the main thread calls through it
    JNIEnv env;
};

}  // namespace testsupport
