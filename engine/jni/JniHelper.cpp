/*
 * Connects native threads to a Java VM, finds classes and methods through it, and converts strings
 * between UTF-8 and UTF-16. setJavaVM has to run first, because getEnv gives null until a VM is
 * stored and the lookups then report failure. A method lookup goes from findMethod through
 * findClass to a process-wide cache, whose mutex guards the class map, the loader and its method
 * id. Lookup errors pass through checkException, which clears the pending Java exception, since
 * most JNI calls are forbidden while one is pending.
 */
#include "engine/jni/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
// Non-null only on threads that getEnv attached; pthread runs the destructor just for non-null
// values, so it does not detach threads the VM started itself.
pthread_key_t g_envKey;
std::once_flag g_keyOnce;

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
struct ClassCache {
    // Keyed by the name as the caller wrote it. Local references are bound to one thread and one
    // native call, so a shared cache has to hold global ones.
    std::unordered_map<std::string, jclass> classes;  // global references
    jobject loader = nullptr;                         // global reference
    // A method id is not a reference, so nothing has to delete it.
    jmethodID loadClass = nullptr;
};
ClassCache& cache() {
    static ClassCache c;
    return c;
}

// Runs when a thread that getEnv() attached ends.
void detachThread(void*) {
    JavaVM* vm = g_vm.load();
    if (vm) vm->DetachCurrentThread();
}

jint attach(JavaVM* vm, JNIEnv** env) {
#if defined(__ANDROID__)
    // Android's jni.h declares the first parameter as JNIEnv**, the JDK's as void**, so one form
    // cannot compile for both.
    return vm->AttachCurrentThread(env, nullptr);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

const char16_t kReplacement = 0xFFFD;

}  // namespace

// A native thread that attached itself has no return to Java that would free its local references;
// without this they would pile up until it detaches.
JniHelper::LocalRefs::~LocalRefs() {
    for (jobject ref : m_refs) m_env->DeleteLocalRef(ref);
}

void JniHelper::setJavaVM(JavaVM* vm) {
    // The key is made before the VM is published, so a thread that sees a VM in getEnv also finds
    // the key created. call_once keeps a repeated setJavaVM from making another key.
    std::call_once(g_keyOnce, [] { pthread_key_create(&g_envKey, detachThread); });
    g_vm = vm;
}

JavaVM* JniHelper::getJavaVM() { return g_vm.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    // JNI_OK means the thread is attached already, by the VM or by an earlier call here, and its
    // key is left alone. Only JNI_EDETACHED leads on to attaching.
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        log("JniHelper: GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (attach(vm, &env) != JNI_OK || !env) {
        log("JniHelper: could not attach the thread to the VM");
        return nullptr;
    }
    // a thread attached here must be detached before it ends, or the VM
    // waits for it forever at shutdown
    pthread_setspecific(g_envKey, env);
    return env;
}

bool JniHelper::setClassLoaderFrom(jobject context) {
    JNIEnv* env = getEnv();
    if (!env || !context) return false;
    jclass contextClass = env->GetObjectClass(context);
    jmethodID getLoader =
        contextClass ? env->GetMethodID(contextClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    // checkException stands first in the condition so that it runs even when the id is null: a
    // failed GetMethodID leaves an exception pending that must be cleared.
    if (checkException(env, "getClassLoader") || !getLoader) {
        if (contextClass) env->DeleteLocalRef(contextClass);
        log("JniHelper: the context has no getClassLoader");
        return false;
    }
    jobject loader = env->CallObjectMethod(context, getLoader);
    env->DeleteLocalRef(contextClass);
    if (checkException(env, "getClassLoader") || !loader) return false;

    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    // DeleteLocalRef is one of the few JNI calls allowed with an exception pending, so it may come
    // before the check.
    if (loaderClass) env->DeleteLocalRef(loaderClass);
    if (checkException(env, "loadClass") || !loadClass) {
        env->DeleteLocalRef(loader);
        return false;
    }
    std::lock_guard<std::mutex> lock(cacheMutex());
    if (cache().loader) env->DeleteGlobalRef(cache().loader);
    // The local reference is deleted below, so the cache takes a global one. Loader and method id
    // change under one lock, so that findClass reads a matching pair.
    cache().loader = env->NewGlobalRef(loader);
    cache().loadClass = loadClass;
    env->DeleteLocalRef(loader);
    return true;
}

// Looks in the cache, loads on a miss, then locks again to store the result. Failures are not
// stored, so a missing class is searched for and logged on each call. The returned reference
// belongs to the cache and ends with clearCache.
jclass JniHelper::findClass(const char* className) {
    JNIEnv* env = getEnv();
    if (!env || !className) return nullptr;
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard<std::mutex> lock(cacheMutex());
        auto hit = cache().classes.find(className);
        if (hit != cache().classes.end()) return hit->second;
        loader = cache().loader;
        loadClass = cache().loadClass;
    }
    // not under the lock: loading runs static initialisers, which may call
    // back into native code that looks up classes
    jclass local = nullptr;
    if (loader) {
        // the loader wants "com.qelt.vornpaw.DataCalculate"
        std::string dotted = className;
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = string2jstring(env, dotted);
        local = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
        if (name) env->DeleteLocalRef(name);
    } else {
        local = env->FindClass(className);
    }
    if (checkException(env, className) || !local) {
        log("JniHelper: class %s not found", className);
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    std::lock_guard<std::mutex> lock(cacheMutex());
    // Two threads can both miss and both load the class, as the lock is free meanwhile. The later
    // emplace leaves the map unchanged; that thread drops its own reference and returns the stored
    // one.
    auto inserted = cache().classes.emplace(className, global);
    if (!inserted.second) {
        // another thread was faster
        env->DeleteGlobalRef(global);
        return inserted.first->second;
    }
    return global;
}

void JniHelper::clearCache() {
    JNIEnv* env = getEnv();
    std::lock_guard<std::mutex> lock(cacheMutex());
    // Without an environment the references cannot be deleted and are only forgotten. A classID
    // handed out earlier is no longer valid after this, and later lookups use FindClass until a
    // loader is set again.
    if (env) {
        for (auto& entry : cache().classes) env->DeleteGlobalRef(entry.second);
        if (cache().loader) env->DeleteGlobalRef(cache().loader);
    }
    cache().classes.clear();
    cache().loader = nullptr;
    cache().loadClass = nullptr;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    return findMethod(info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
    return findMethod(info, className, methodName, signature, false);
}

bool JniHelper::findMethod(JniMethodInfo& info, const char* className, const char* methodName, const char* signature,
                           bool isStatic) {
    // Reset first, so a failed lookup leaves no ids from an earlier use of the same struct.
    info = JniMethodInfo();
    JNIEnv* env = getEnv();
    if (!env) {
        log("JniHelper: no VM for %s.%s", className ? className : "?", methodName ? methodName : "?");
        return false;
    }
    if (!methodName || !signature) return false;
    jclass cls = findClass(className);
    if (!cls) return false;
    // JNI keeps the two kinds apart: a static method is not found by GetMethodID, nor an instance
    // method by GetStaticMethodID.
    jmethodID method = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                                : env->GetMethodID(cls, methodName, signature);
    if (checkException(env, methodName) || !method) {
        log("JniHelper: %s %s.%s%s not found", isStatic ? "static method" : "method", className, methodName,
            signature);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

bool JniHelper::checkException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck()) return false;
    // The throwable is fetched before clearing, which would discard it, and cleared before
    // toString, because Java methods must not be called with an exception pending.
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(no description)";
    if (error) {
        // Throwable.toString gives the class and the message
        jclass errorClass = env->GetObjectClass(error);
        jmethodID toString =
            errorClass ? env->GetMethodID(errorClass, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto described = static_cast<jstring>(env->CallObjectMethod(error, toString));
            // toString may itself throw. That second exception is cleared without a recursive
            // call, and the text stays "(no description)".
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else if (described) {
                text = jstring2string(described);
            }
            if (described) env->DeleteLocalRef(described);
        } else if (env->ExceptionCheck()) {
            env->ExceptionClear();
        }
        if (errorClass) env->DeleteLocalRef(errorClass);
        env->DeleteLocalRef(error);
    }
    log("JniHelper: Java exception in %s: %s", where ? where : "?", text.c_str());
    return true;
}

std::string JniHelper::jstring2string(jstring text) {
    if (!text) return "";
    JNIEnv* env = getEnv();
    if (!env) return "";
    // the UTF-16 form: the VM's own UTF-8 is "modified" (characters outside
    // the BMP as two 3-byte halves, NUL as two bytes)
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return "";
    // The length counts UTF-16 units and must be passed along, as GetStringChars does not promise
    // a terminating NUL. The result is a copy, so the characters can be released right after.
    std::string out = utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

std::string JniHelper::getStringBytes(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    jclass stringClass = env->GetObjectClass(text);
    jmethodID getBytes =
        stringClass ? env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B") : nullptr;
    if (stringClass) env->DeleteLocalRef(stringClass);
    if (checkException(env, "getBytes") || !getBytes) return "";
    jstring charset = env->NewStringUTF("UTF-8");
    if (checkException(env, "getBytes") || !charset) return "";
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset));
    env->DeleteLocalRef(charset);
    if (checkException(env, "getBytes") || !bytes) {
        if (bytes) env->DeleteLocalRef(bytes);
        return "";
    }
    std::string out(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    if (!out.empty()) env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(&out[0]));
    env->DeleteLocalRef(bytes);
    return out;
}

jstring JniHelper::string2jstring(const std::string& text) {
    JNIEnv* env = getEnv();
    return env ? string2jstring(env, text) : nullptr;
}

jstring JniHelper::string2jstring(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    std::u16string wide = utf8ToUtf16(text);
    // NewString takes an explicit length, so embedded NULs survive; NewStringUTF would expect the
    // modified UTF-8 form instead.
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
}

std::u16string JniHelper::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // An upper bound: a byte never yields more than one unit, and a four-byte sequence yields two.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        char32_t cp;
        size_t extra;
        // The smallest code point that needs this many bytes. It exposes overlong forms: C0 AF
        // decodes to 0x2F, below 0x80, and is replaced.
        char32_t minimum;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            // A stray continuation byte or a lead of F8 and above costs one replacement, and
            // decoding resumes at the next byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = 1;
        // j ends as the number of bytes used, lead included. For E2 82 41 it stops at 2 because 41
        // is no continuation byte, so one replacement is written and the "A" is still decoded.
        for (; j <= extra && i + j < n && (s[i + j] & 0xC0) == 0x80; ++j) cp = (cp << 6) | (s[i + j] & 0x3F);
        if (j <= extra) {
            // cut short: one replacement for the broken sequence
            out.push_back(kReplacement);
            i += j;
            continue;
        }
        i += j;
        // Surrogate values are not characters in UTF-8: ED A0 80 gives D800 and becomes one
        // replacement for all three bytes.
        bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        if (cp < minimum || cp > 0x10FFFF || surrogate) {
            out.push_back(kReplacement);
        } else if (cp >= 0x10000) {
            // For F0 9F 98 80, cp is 1F600; less 10000 it is F600, whose upper bits give D83D and
            // whose lower ten give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    // Writes one code point in its shortest form: 20AC is below 10000 and becomes E2 82 AC.
    auto put = [&out](char32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        // The length test comes before the look at the next unit, so a high half at the end is
        // treated as lone. D83D DE00 joins to 10000 + F400 + 200 = 1F600, and the extra ++i skips
        // the second half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            put(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            put(kReplacement);  // a lone half
        } else {
            put(c);
        }
    }
    return out;
}

}  // namespace engine
