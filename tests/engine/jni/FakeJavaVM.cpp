#include "FakeJavaVM.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace testsupport {

struct FakeJavaVM::Object {
    enum class Kind { Plain, String, Class, Throwable, Loader } kind = Kind::Plain;
    std::u16string text;    // String; Throwable's description
    std::string className;  // Class
};

struct FakeJavaVM::Method {
    std::string className;
    std::string name;
    std::string signature;
    bool isStatic;
};

namespace {

FakeJavaVM* g_fake = nullptr;
thread_local bool t_attached = false;
uintptr_t g_nextHandle = 0x1000;

const char* const kHost = "com/qelt/vornpaw/DataCalculate";

std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

FakeJavaVM* fake() { return FakeJavaVM::current(); }

// --- invocation interface ----------------------------------------------

jint JNICALL getEnv(JavaVM*, void** env, jint) {
    if (!t_attached) {
        *env = nullptr;
        return JNI_EDETACHED;
    }
    *env = &fake()->env;
    return JNI_OK;
}
jint JNICALL attachCurrentThread(JavaVM*, void** env, void*) {
    t_attached = true;
    ++fake()->attaches;
    *env = &fake()->env;
    return JNI_OK;
}
jint JNICALL detachCurrentThread(JavaVM*) {
    t_attached = false;
    ++fake()->detaches;
    return JNI_OK;
}

// --- native interface --------------------------------------------------

jclass JNICALL findClass(JNIEnv*, const char* name) {
    ++fake()->findClassCalls;
    return fake()->findClass(name);
}
jobject JNICALL newGlobalRef(JNIEnv*, jobject ref) { return fake()->newGlobal(ref); }
void JNICALL deleteGlobalRef(JNIEnv*, jobject ref) { fake()->deleteRef(ref, true); }
void JNICALL deleteLocalRef(JNIEnv*, jobject ref) { fake()->deleteRef(ref, false); }
jclass JNICALL getObjectClass(JNIEnv*, jobject ref) {
    auto object = fake()->deref(ref);
    if (object->kind == FakeJavaVM::Object::Kind::Throwable) return fake()->findClass("java/lang/Throwable");
    if (object->kind == FakeJavaVM::Object::Kind::Loader) return fake()->findClass("java/lang/ClassLoader");
    return fake()->findClass("android/content/Context");
}
jmethodID JNICALL getMethodID(JNIEnv*, jclass cls, const char* name, const char* sig) {
    return fake()->findMethod(cls, name, sig, false);
}
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass cls, const char* name, const char* sig) {
    return fake()->findMethod(cls, name, sig, true);
}
void JNICALL callStaticVoidMethodV(JNIEnv*, jclass cls, jmethodID m, va_list args) { fake()->call(cls, m, args); }
jboolean JNICALL callStaticBooleanMethodV(JNIEnv*, jclass cls, jmethodID m, va_list args) {
    return fake()->call(cls, m, args).z;
}
jint JNICALL callStaticIntMethodV(JNIEnv*, jclass cls, jmethodID m, va_list args) {
    return fake()->call(cls, m, args).i;
}
jobject JNICALL callStaticObjectMethodV(JNIEnv*, jclass cls, jmethodID m, va_list args) {
    return fake()->call(cls, m, args).l;
}
jobject JNICALL callObjectMethodV(JNIEnv*, jobject obj, jmethodID m, va_list args) {
    return fake()->call(obj, m, args).l;
}
jboolean JNICALL exceptionCheck(JNIEnv*) { return fake()->exceptionPending() ? JNI_TRUE : JNI_FALSE; }
jthrowable JNICALL exceptionOccurred(JNIEnv*) { return fake()->takePending(true); }
void JNICALL exceptionClear(JNIEnv*) { fake()->takePending(false); }
jstring JNICALL newString(JNIEnv*, const jchar* chars, jsize length) {
    return fake()->newString(std::u16string(reinterpret_cast<const char16_t*>(chars), size_t(length)));
}
jsize JNICALL getStringLength(JNIEnv*, jstring s) { return jsize(fake()->deref(s)->text.size()); }
const jchar* JNICALL getStringChars(JNIEnv*, jstring s, jboolean* isCopy) {
    const std::u16string& text = fake()->deref(s)->text;
    auto* copy = new jchar[text.size() + 1];
    std::memcpy(copy, text.data(), text.size() * sizeof(jchar));
    copy[text.size()] = 0;
    if (isCopy) *isCopy = JNI_TRUE;
    return copy;
}
void JNICALL releaseStringChars(JNIEnv*, jstring, const jchar* chars) { delete[] chars; }

// parameter letters of a signature: "(Ljava/lang/String;Z)V" -> "LZ"
std::string parameterKinds(const std::string& signature) {
    std::string kinds;
    for (size_t i = 1; i < signature.size() && signature[i] != ')'; ++i) {
        char c = signature[i];
        while (c == '[') c = signature[++i];
        kinds += c;
        if (c == 'L') i = signature.find(';', i);
    }
    return kinds;
}

}  // namespace

FakeJavaVM* FakeJavaVM::current() {
    if (!g_fake) throw std::logic_error("no fake VM");
    return g_fake;
}

FakeJavaVM::FakeJavaVM() {
    g_fake = this;
    m_invoke.GetEnv = getEnv;
    m_invoke.AttachCurrentThread = attachCurrentThread;
    m_invoke.DetachCurrentThread = detachCurrentThread;
    m_vm.functions = &m_invoke;

    m_native.FindClass = testsupport::findClass;
    m_native.NewGlobalRef = newGlobalRef;
    m_native.DeleteGlobalRef = deleteGlobalRef;
    m_native.DeleteLocalRef = deleteLocalRef;
    m_native.GetObjectClass = getObjectClass;
    m_native.GetMethodID = getMethodID;
    m_native.GetStaticMethodID = getStaticMethodID;
    m_native.CallStaticVoidMethodV = callStaticVoidMethodV;
    m_native.CallStaticBooleanMethodV = callStaticBooleanMethodV;
    m_native.CallStaticIntMethodV = callStaticIntMethodV;
    m_native.CallStaticObjectMethodV = callStaticObjectMethodV;
    m_native.CallObjectMethodV = callObjectMethodV;
    m_native.ExceptionCheck = exceptionCheck;
    m_native.ExceptionOccurred = exceptionOccurred;
    m_native.ExceptionClear = exceptionClear;
    m_native.NewString = testsupport::newString;
    m_native.GetStringLength = getStringLength;
    m_native.GetStringChars = getStringChars;
    m_native.ReleaseStringChars = releaseStringChars;
    env.functions = &m_native;

    for (const char* name : {kHost, "java/lang/ClassLoader", "java/lang/Throwable", "android/content/Context"}) {
        auto cls = std::make_shared<Object>();
        cls->kind = Object::Kind::Class;
        cls->className = name;
        m_classes[name] = cls;
    }
    t_attached = false;
}

FakeJavaVM::~FakeJavaVM() {
    t_attached = false;
    g_fake = nullptr;
}

jobject FakeJavaVM::newContext() { return newLocal(std::make_shared<Object>()); }

size_t FakeJavaVM::liveLocalRefs() const {
    size_t n = 0;
    for (const auto& entry : m_refs) n += entry.second.second ? 0 : 1;
    return n;
}

size_t FakeJavaVM::liveGlobalRefs() const { return m_refs.size() - liveLocalRefs(); }

jobject FakeJavaVM::newLocal(std::shared_ptr<Object> object) {
    auto ref = reinterpret_cast<jobject>(g_nextHandle += 16);
    m_refs[ref] = {std::move(object), false};
    return ref;
}

jobject FakeJavaVM::newGlobal(jobject ref) {
    auto global = reinterpret_cast<jobject>(g_nextHandle += 16);
    m_refs[global] = {deref(ref), true};
    return global;
}

void FakeJavaVM::deleteRef(jobject ref, bool global) {
    if (!ref) return;
    auto it = m_refs.find(ref);
    if (it == m_refs.end()) throw std::logic_error("delete of a dead reference");
    if (it->second.second != global) throw std::logic_error("reference deleted as the wrong kind");
    m_refs.erase(it);
}

std::shared_ptr<FakeJavaVM::Object> FakeJavaVM::deref(jobject ref) const {
    auto it = m_refs.find(ref);
    if (it == m_refs.end()) throw std::logic_error("use of a dead reference");
    return it->second.first;
}

jstring FakeJavaVM::newString(const std::u16string& text) {
    auto s = std::make_shared<Object>();
    s->kind = Object::Kind::String;
    s->text = text;
    return static_cast<jstring>(newLocal(s));
}

void FakeJavaVM::throwNew(const std::string& description) {
    m_pending = std::make_shared<Object>();
    m_pending->kind = Object::Kind::Throwable;
    m_pending->text = ascii(description);
}

jthrowable FakeJavaVM::takePending(bool keep) {
    if (!m_pending) return nullptr;
    if (keep) return static_cast<jthrowable>(newLocal(m_pending));
    m_pending = nullptr;
    return nullptr;
}

jclass FakeJavaVM::findClass(const std::string& name) {
    auto it = m_classes.find(name);
    if (it == m_classes.end()) {
        throwNew("java.lang.NoClassDefFoundError: " + name);
        return nullptr;
    }
    return static_cast<jclass>(newLocal(it->second));
}

jmethodID FakeJavaVM::findMethod(jclass cls, const char* name, const char* signature, bool isStatic) {
    static const Method known[] = {
        {kHost, "login", "(Ljava/lang/String;)V", true},
        {kHost, "isReady", "()Z", true},
        {kHost, "twice", "(I)I", true},
        {kHost, "echo", "(Ljava/lang/String;Z)Ljava/lang/String;", true},
        {kHost, "boom", "()V", true},
        {"android/content/Context", "getClassLoader", "()Ljava/lang/ClassLoader;", false},
        {"java/lang/ClassLoader", "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;", false},
        {"java/lang/Throwable", "toString", "()Ljava/lang/String;", false},
    };
    std::string className = deref(cls)->className;
    for (const Method& m : known) {
        if (m.className == className && m.name == name && m.signature == signature && m.isStatic == isStatic) {
            m_methods.push_back(std::make_unique<Method>(m));
            return reinterpret_cast<jmethodID>(m_methods.back().get());
        }
    }
    throwNew("java.lang.NoSuchMethodError: " + std::string(name));
    return nullptr;
}

jvalue FakeJavaVM::call(jobject target, jmethodID id, va_list args) {
    const Method& m = *reinterpret_cast<const Method*>(id);
    jvalue result{};
    // read the arguments the way a VM does: by the signature
    std::vector<jvalue> values;
    for (char kind : parameterKinds(m.signature)) {
        jvalue v{};
        switch (kind) {
            case 'Z': v.z = static_cast<jboolean>(va_arg(args, int)); break;
            case 'I': v.i = va_arg(args, jint); break;
            case 'J': v.j = va_arg(args, jlong); break;
            case 'D': v.d = va_arg(args, double); break;
            default: v.l = va_arg(args, jobject); break;
        }
        values.push_back(v);
    }
    auto text = [&](size_t i) {
        const std::u16string& t = deref(values[i].l)->text;
        return std::string(t.begin(), t.end());
    };
    if (m.name == "login") {
        loginArguments.push_back(text(0));
    } else if (m.name == "isReady") {
        result.z = JNI_TRUE;
    } else if (m.name == "twice") {
        result.i = values[0].i * 2;
    } else if (m.name == "echo") {
        std::u16string t = deref(values[0].l)->text + (values[1].z ? u"!" : u"?");
        result.l = newString(t);
    } else if (m.name == "boom") {
        throwNew("java.lang.IllegalStateException: boom");
    } else if (m.name == "getClassLoader") {
        auto loader = std::make_shared<Object>();
        loader->kind = Object::Kind::Loader;
        result.l = newLocal(loader);
    } else if (m.name == "loadClass") {
        std::string dotted = text(0);
        loadClassNames.push_back(dotted);
        std::string slashed = dotted;
        for (char& c : slashed)
            if (c == '.') c = '/';
        result.l = findClass(slashed);
    } else if (m.name == "toString") {
        result.l = newString(deref(target)->text);
    }
    return result;
}

}  // namespace testsupport
