/*
 * Carries calls from the host's threads into the game. The exported JNI functions turn Java
 * arguments into plain C++ values and pass them to NativeInvoke's methods, which therefore also
 * work without a Java VM. Ranking lists, login ids, the online flag and the language are posted to
 * the game thread with captured copies, while isGameOnline waits for an answer, up to
 * kAnswerLimit. The award notices end in the log.
 */
#include "services/NativeInvoke.h"

#include <utility>

#include "app/GameGlobal.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "services/GameThread.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"
#if ENGINE_HAS_JNI
#include "engine/jni/JniHelper.h"
#endif

void NativeInvoke::rewardMovieAdCB() {
    engine::log("rewardMovieAdCB");
    StoreData::getInstance()->onRewardMovieAdCB();
}

void NativeInvoke::efficiencyCB(bool self, std::vector<EfficiencyDelegate::EfficiencyValue> values) {
    // Cut before ranking. Each rank is then overwritten with the position plus one, so the third
    // entry gets 3 whatever the caller put there. The cap is repeated here because a host may call
    // this without going through readList.
    if (values.size() > StoreData::kMaxRankingEntries) values.resize(StoreData::kMaxRankingEntries);
    for (size_t i = 0; i < values.size(); ++i) values[i].rank = static_cast<int>(i) + 1;
    GameThread::post([self, values = std::move(values)] { StoreData::getInstance()->queryEffOver(self, values); });
}

void NativeInvoke::facebookloginCB(const std::string& userId, const std::string&) {
    // The id is captured by value because the lambda may run after the host's call has returned.
    // An empty id leaves the current one as it is, but loginSuccessful still runs.
    GameThread::post([userId] {
        if (!userId.empty()) GameGlobal::getInstance()->setSelfId(userId);
        StoreData::getInstance()->loginSuccessful();
    });
}

bool NativeInvoke::isGameOnline() {
    engine::log("isGameOnline");
    // An empty optional means no answer within the limit, so a stalled game thread cannot hold the
    // host's thread for good. The lambda captures nothing, so if it runs late it touches no
    // variable of this call.
    std::optional<bool> online =
        GameThread::call<bool>([] { return GameConfig::getInstance()->isGameOnLine(); }, kAnswerLimit);
    if (!online) {
        engine::log("isGameOnline: the game thread did not answer; false");
        return false;
    }
    return *online;
}

void NativeInvoke::setGameOnLine(bool online) {
    engine::log("setGameOnLine");
    GameThread::post([online] { GameConfig::getInstance()->setGameOnLine(online); });
}

// Only the folder name changes here; no table is read again.
void NativeInvoke::initLocale(const std::string& language) {
    GameThread::post([language] { LocaleManager::getInstance()->setLocaleLanguage(language); });
}

void NativeInvoke::sendMovieAward(int code, const std::string&) { engine::log("ReturnCode:%d", code); }

void NativeInvoke::sendShareAward(int code, const std::string&) { engine::log("ReturnCode:%d", code); }

void NativeInvoke::sendMovieShare(int code, const std::string&) {
    engine::log("sendMovieShareAward");
    engine::log("ReturnCode:%d", code);
}

#if ENGINE_HAS_JNI

// ------------------------------------------------------------------ the exported entry points

namespace {

using engine::JniHelper;

std::string text(JNIEnv* env, jstring s) { return JniHelper::getStringBytes(env, s); }

// One entry of the host's ranking list; false when the host's object does not
// answer as a ranking entry should.
bool readEntry(JNIEnv* env, jobject entry, EfficiencyDelegate::EfficiencyValue& out) {
    jclass cls = env->GetObjectClass(entry);
    // Each lookup runs only if the one before it succeeded: a failed GetMethodID leaves a Java
    // exception pending, and JNI forbids further lookups in that state. A non-null getScore thus
    // means that all three ids are valid.
    jmethodID getName = cls ? env->GetMethodID(cls, "getName", "()Ljava/lang/String;") : nullptr;
    jmethodID getId = getName ? env->GetMethodID(cls, "getId", "()Ljava/lang/String;") : nullptr;
    jmethodID getScore = getId ? env->GetMethodID(cls, "getScore", "()I") : nullptr;
    // Method ids are not references: they hold as long as the class stays loaded, which the live
    // entry ensures. DeleteLocalRef is one of the calls allowed while an exception is pending.
    if (cls) env->DeleteLocalRef(cls);
    if (JniHelper::checkException(env, "efficiencyCB") || !getScore) return false;
    auto name = static_cast<jstring>(env->CallObjectMethod(entry, getName));
    if (JniHelper::checkException(env, "getName")) return false;
    auto id = static_cast<jstring>(env->CallObjectMethod(entry, getId));
    if (JniHelper::checkException(env, "getId")) {
        if (name) env->DeleteLocalRef(name);
        return false;
    }
    jint score = env->CallIntMethod(entry, getScore);
    const bool failed = JniHelper::checkException(env, "getScore");
    out.name = text(env, name);
    out.userId = text(env, id);
    out.efficiency = failed ? 0 : static_cast<int>(score);
    if (name) env->DeleteLocalRef(name);
    if (id) env->DeleteLocalRef(id);
    return !failed;
}

std::vector<EfficiencyDelegate::EfficiencyValue> readList(JNIEnv* env, jobject list) {
    std::vector<EfficiencyDelegate::EfficiencyValue> values;
    if (!list) {
        engine::log("efficiencyCB: no list from the host; an empty one");
        return values;
    }
    jclass cls = env->GetObjectClass(list);
    jmethodID size = cls ? env->GetMethodID(cls, "size", "()I") : nullptr;
    jmethodID get = size ? env->GetMethodID(cls, "get", "(I)Ljava/lang/Object;") : nullptr;
    if (cls) env->DeleteLocalRef(cls);
    if (JniHelper::checkException(env, "efficiencyCB") || !get) {
        engine::log("efficiencyCB: the host's answer is not a list; an empty one");
        return values;
    }
    jint count = env->CallIntMethod(list, size);
    if (JniHelper::checkException(env, "size")) return values;
    engine::log("arrayList's size is : %d", static_cast<int>(count));
    const jint wanted = count < jint(StoreData::kMaxRankingEntries) ? count : jint(StoreData::kMaxRankingEntries);
    for (jint i = 0; i < wanted; ++i) {
        jobject entry = env->CallObjectMethod(list, get, i);
        if (JniHelper::checkException(env, "get")) break;
        if (!entry) {
            engine::log("efficiencyCB: entry %d is null; skipped", static_cast<int>(i));
            continue;
        }
        EfficiencyDelegate::EfficiencyValue v;
        const bool ok = readEntry(env, entry, v);
        // Released in each round, since local references otherwise pile up until the native method
        // returns, and the VM has limited room for them.
        env->DeleteLocalRef(entry);
        if (!ok) {
            engine::log("efficiencyCB: entry %d is not a ranking entry; skipped", static_cast<int>(i));
            continue;
        }
        // Counted from the accepted entries: if entry 1 of 0, 1 and 2 is skipped, the other two
        // are ranked 1 and 2.
        v.rank = static_cast<int>(values.size()) + 1;
        engine::log("effvalue:%s,effid:%s,effscore:%d", v.name.c_str(), v.userId.c_str(), v.efficiency);
        values.push_back(std::move(v));
    }
    return values;
}

}  // namespace

extern "C" {

// The VM calls this when it loads the library, and refuses the library if it does not support the
// version returned.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

// The VM can find these functions by their names, made of the Java package, class and method, so a
// rename on one side alone breaks the link. The jclass parameter belongs to a static Java method.
JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_rewardMovieAdCB(JNIEnv*, jclass) {
    NativeInvoke::rewardMovieAdCB();
}

JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_efficiencyCB(JNIEnv* env, jclass, jboolean self,
                                                                       jobject list) {
    // The list is read here, before anything is posted, because env belongs to this thread and the
    // list's local reference ends with this call.
    NativeInvoke::efficiencyCB(self == JNI_TRUE, readList(env, list));
}

JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_facebookloginCB(JNIEnv* env, jclass, jstring userId,
                                                                          jstring token) {
    NativeInvoke::facebookloginCB(text(env, userId), text(env, token));
}

JNIEXPORT jboolean JNICALL Java_com_qelt_vornpaw_NativeInvoke_isGameOnline(JNIEnv*, jclass) {
    return NativeInvoke::isGameOnline() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_setGameOnLine(JNIEnv*, jclass, jboolean online) {
    NativeInvoke::setGameOnLine(online == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_initLocale(JNIEnv* env, jclass, jstring language) {
    NativeInvoke::initLocale(text(env, language));
}

JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_sendMovieAward(JNIEnv* env, jclass, jint code,
                                                                         jstring message) {
    NativeInvoke::sendMovieAward(static_cast<int>(code), text(env, message));
}

JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_sendShareAward(JNIEnv* env, jclass, jint code,
                                                                         jstring message) {
    NativeInvoke::sendShareAward(static_cast<int>(code), text(env, message));
}

JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_sendMovieShare(JNIEnv* env, jclass, jint code,
                                                                         jstring message) {
    NativeInvoke::sendMovieShare(static_cast<int>(code), text(env, message));
}

JNIEXPORT jint JNICALL Java_com_qelt_vornpaw_NativeInvoke_invokeBack(JNIEnv*, jclass) {
    return NativeInvoke::invokeBack();
}

// The empty body keeps the Java method linked; calling it has no effect.
JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_setYoumengInfo(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_com_qelt_vornpaw_NativeInvoke_initVersion(JNIEnv*, jclass) {}

}  // extern "C"

#endif  // ENGINE_HAS_JNI
