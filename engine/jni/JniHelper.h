// Calling into the Java side of the Android host, and converting strings.
//
// Built only when a JDK's jni.h is found (ENGINE_HAS_JNI). The host hands the
// VM over once (setJavaVM, from JNI_OnLoad); after that any thread may call
// getEnv(), which attaches the thread to the VM when needed and detaches it
// again when the thread ends.
//
// Classes are looked up through the application's class loader when one was
// given (setClassLoaderFrom): FindClass on a thread the VM did not start sees
// only the system classes. Found classes are cached as global references, so
// JniMethodInfo::classID never needs deleting.
//
//   engine::JniHelper::callStaticVoidMethod("com/qelt/vornpaw/DataCalculate", "login",
//                                           "(Ljava/lang/String;)V", std::string("facebook"));
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a cached global reference: do not delete
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when it is not
    // attached yet; null without a VM or when attaching fails.
    static JNIEnv* getEnv();

    // Remembers `context.getClassLoader()` for later class lookups.
    static bool setClassLoaderFrom(jobject context);
    // A global reference to the class ("com/qelt/vornpaw/DataCalculate"),
    // cached; null with a log line when not found.
    static jclass findClass(const char* className);
    // Drops the cached classes and the class loader (tests, VM shutdown).
    static void clearCache();

    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature);

    // UTF-16 from the VM to UTF-8, surrogate pairs joined; "" for null.
    static std::string jstring2string(jstring text);
    // A new local reference; null without a VM.
    static jstring string2jstring(const std::string& text);
    static jstring string2jstring(JNIEnv* env, const std::string& text);

    // The conversions behind the two above. Broken input becomes U+FFFD.
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const char16_t* text, size_t length);

    // When a Java exception is pending: logs it with `where`, clears it and
    // returns true.
    static bool checkException(JNIEnv* env, const char* where);

    // Static calls with argument conversion: std::string and const char*
    // become Java strings (deleted after the call), bool becomes jboolean,
    // everything else is passed as it is. A missing class or method, or an
    // exception thrown by the method, is logged and gives the default.
    template <class... Ts>
    static void callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     const Ts&... args);
    template <class... Ts>
    static bool callStaticBooleanMethod(const char* className, const char* methodName, const char* signature,
                                        const Ts&... args);
    template <class... Ts>
    static int callStaticIntMethod(const char* className, const char* methodName, const char* signature,
                                   const Ts&... args);
    template <class... Ts>
    static std::string callStaticStringMethod(const char* className, const char* methodName,
                                              const char* signature, const Ts&... args);
    // A new local reference to the object the static method returns (delete
    // it); null when the method gave null or failed.
    template <class... Ts>
    static jobject callStaticObjectMethod(const char* className, const char* methodName, const char* signature,
                                          const Ts&... args);

    // Instance calls on `object` (an instance of `className`), converting as
    // above; a null object does nothing and gives the default.
    template <class... Ts>
    static void callVoidMethod(jobject object, const char* className, const char* methodName,
                               const char* signature, const Ts&... args);
    template <class... Ts>
    static int callIntMethod(jobject object, const char* className, const char* methodName, const char* signature,
                             const Ts&... args);
    // The returned Java string as UTF-8, through getStringBytes.
    template <class... Ts>
    static std::string callStringMethod(jobject object, const char* className, const char* methodName,
                                        const char* signature, const Ts&... args);
    // A new local reference (delete it), or null.
    template <class... Ts>
    static jobject callObjectMethod(jobject object, const char* className, const char* methodName,
                                    const char* signature, const Ts&... args);

    // The string's bytes as the VM encodes them with getBytes("UTF-8"): the
    // host's own conversion, so what the host shows and what the game gets
    // agree (a lone surrogate half becomes '?'). "" for null or on failure.
    static std::string getStringBytes(JNIEnv* env, jstring text);

private:
    // The lookup both method-info calls share; isStatic picks the kind.
    static bool findMethod(JniMethodInfo& info, const char* className, const char* methodName, const char* signature,
                           bool isStatic);

    // Local references made for one call's arguments, deleted when it ends.
    class LocalRefs {
    public:
        explicit LocalRefs(JNIEnv* env) : m_env(env) {}
        ~LocalRefs();
        LocalRefs(const LocalRefs&) = delete;
        LocalRefs& operator=(const LocalRefs&) = delete;
        jstring add(jstring ref) {
            if (ref) m_refs.push_back(ref);
            return ref;
        }
        JNIEnv* env() const { return m_env; }

    private:
        JNIEnv* m_env;
        std::vector<jobject> m_refs;
    };

    template <class T>
    static T convert(LocalRefs&, const T& value) {
        return value;
    }
    static jstring convert(LocalRefs& refs, const std::string& value) {
        return refs.add(string2jstring(refs.env(), value));
    }
    static jstring convert(LocalRefs& refs, const char* value) {
        return refs.add(string2jstring(refs.env(), value ? value : ""));
    }
    static jboolean convert(LocalRefs&, const bool& value) { return value ? JNI_TRUE : JNI_FALSE; }
};

template <class... Ts>
void JniHelper::callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     const Ts&... args) {
    JniMethodInfo t;
    if (!getStaticMethodInfo(t, className, methodName, signature)) return;
    LocalRefs refs(t.env);
    t.env->CallStaticVoidMethod(t.classID, t.methodID, convert(refs, args)...);
    checkException(t.env, methodName);
}

template <class... Ts>
bool JniHelper::callStaticBooleanMethod(const char* className, const char* methodName, const char* signature,
                                        const Ts&... args) {
    JniMethodInfo t;
    if (!getStaticMethodInfo(t, className, methodName, signature)) return false;
    LocalRefs refs(t.env);
    jboolean result = t.env->CallStaticBooleanMethod(t.classID, t.methodID, convert(refs, args)...);
    if (checkException(t.env, methodName)) return false;
    return result == JNI_TRUE;
}

template <class... Ts>
int JniHelper::callStaticIntMethod(const char* className, const char* methodName, const char* signature,
                                   const Ts&... args) {
    JniMethodInfo t;
    if (!getStaticMethodInfo(t, className, methodName, signature)) return 0;
    LocalRefs refs(t.env);
    jint result = t.env->CallStaticIntMethod(t.classID, t.methodID, convert(refs, args)...);
    if (checkException(t.env, methodName)) return 0;
    return static_cast<int>(result);
}

template <class... Ts>
std::string JniHelper::callStaticStringMethod(const char* className, const char* methodName,
                                              const char* signature, const Ts&... args) {
    JniMethodInfo t;
    if (!getStaticMethodInfo(t, className, methodName, signature)) return "";
    LocalRefs refs(t.env);
    auto result = static_cast<jstring>(t.env->CallStaticObjectMethod(t.classID, t.methodID, convert(refs, args)...));
    if (checkException(t.env, methodName)) return "";
    std::string text = jstring2string(result);
    if (result) t.env->DeleteLocalRef(result);
    return text;
}

template <class... Ts>
jobject JniHelper::callStaticObjectMethod(const char* className, const char* methodName, const char* signature,
                                          const Ts&... args) {
    JniMethodInfo t;
    if (!getStaticMethodInfo(t, className, methodName, signature)) return nullptr;
    LocalRefs refs(t.env);
    jobject result = t.env->CallStaticObjectMethod(t.classID, t.methodID, convert(refs, args)...);
    if (checkException(t.env, methodName)) {
        if (result) t.env->DeleteLocalRef(result);
        return nullptr;
    }
    return result;
}

template <class... Ts>
void JniHelper::callVoidMethod(jobject object, const char* className, const char* methodName,
                               const char* signature, const Ts&... args) {
    JniMethodInfo t;
    if (!object || !getMethodInfo(t, className, methodName, signature)) return;
    LocalRefs refs(t.env);
    t.env->CallVoidMethod(object, t.methodID, convert(refs, args)...);
    checkException(t.env, methodName);
}

template <class... Ts>
int JniHelper::callIntMethod(jobject object, const char* className, const char* methodName, const char* signature,
                             const Ts&... args) {
    JniMethodInfo t;
    if (!object || !getMethodInfo(t, className, methodName, signature)) return 0;
    LocalRefs refs(t.env);
    jint result = t.env->CallIntMethod(object, t.methodID, convert(refs, args)...);
    if (checkException(t.env, methodName)) return 0;
    return static_cast<int>(result);
}

template <class... Ts>
std::string JniHelper::callStringMethod(jobject object, const char* className, const char* methodName,
                                        const char* signature, const Ts&... args) {
    jobject result = callObjectMethod(object, className, methodName, signature, args...);
    if (!result) return "";
    JNIEnv* env = getEnv();
    std::string text = getStringBytes(env, static_cast<jstring>(result));
    env->DeleteLocalRef(result);
    return text;
}

template <class... Ts>
jobject JniHelper::callObjectMethod(jobject object, const char* className, const char* methodName,
                                    const char* signature, const Ts&... args) {
    JniMethodInfo t;
    if (!object || !getMethodInfo(t, className, methodName, signature)) return nullptr;
    LocalRefs refs(t.env);
    jobject result = t.env->CallObjectMethod(object, t.methodID, convert(refs, args)...);
    if (checkException(t.env, methodName)) {
        if (result) t.env->DeleteLocalRef(result);
        return nullptr;
    }
    return result;
}

}  // namespace engine
