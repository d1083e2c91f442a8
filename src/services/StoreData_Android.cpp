// built where a Java VM's headers exist
#if ENGINE_HAS_JNI

#include "services/StoreData_Android.h"

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

using engine::JniHelper;

StoreData_Android::StoreData_Android() = default;

StoreData_Android::~StoreData_Android() = default;

jobject StoreData_Android::hostObject() {
    // no VM: nothing to call, and nothing worth a log line on every call
    if (!JniHelper::getJavaVM()) return nullptr;
    // The return type in the signature repeats the class in kHostClass; change both together, or
    // JNI finds no such method.
    return JniHelper::callStaticObjectMethod(kHostClass, "getInstance", "()Lcom/qelt/vornpaw/DataCalculate;");
}

// The arguments go to the JNI call as they are, so their number, order and types must match the
// signature; a Java string is passed as std::string and an "I" as jint.
template <class... Ts>
void StoreData_Android::callHost(const char* method, const char* signature, const Ts&... args) {
    jobject host = hostObject();
    if (!host) return;
    JniHelper::callVoidMethod(host, kHostClass, method, signature, args...);
    // A native thread attached to the VM has no Java frame whose return would free local
    // references, so each call deletes its own or the reference table would fill up.
    if (JNIEnv* env = JniHelper::getEnv()) env->DeleteLocalRef(host);
}

// Null takes the kit away. The replaced kit is destroyed while the lock is held, so its destructor
// must not call back into a method that takes m_kitLock.
void StoreData_Android::setShareKit(std::unique_ptr<ShareKit> kit) {
    std::lock_guard<std::mutex> lock(m_kitLock);
    m_shareKit = std::move(kit);
}

void StoreData_Android::setAnalyticsKit(std::unique_ptr<AnalyticsKit> kit) {
    std::lock_guard<std::mutex> lock(m_kitLock);
    m_analyticsKit = std::move(kit);
}

// init() overwrites these settings with the loaded ones, so values set here last only when set
// after it.
void StoreData_Android::setSettings(const PlatformSettings& settings) {
    std::lock_guard<std::mutex> lock(m_kitLock);
    m_settings = settings;
}

void StoreData_Android::showAd() { callHost("showAd", "()V"); }

void StoreData_Android::login(const char* platformName) {
    // Building a std::string from a null pointer is undefined, so null is sent as an empty name.
    callHost("login", "(Ljava/lang/String;)V", std::string(platformName ? platformName : ""));
}

void StoreData_Android::showRewardMovieAd(std::function<void()> onReward) {
    // Stored before the host is asked, because the completion can arrive on another thread before
    // callHost returns.
    StoreData::showRewardMovieAd(std::move(onReward));
    callHost("showMovieAd", "()V");
}

void StoreData_Android::showRate() { callHost("gameRate", "()V"); }

std::string StoreData_Android::getShareContent() {
    jobject host = hostObject();
    if (!host) return "";
    std::string text = JniHelper::callStringMethod(host, kHostClass, "getShareContent", "()Ljava/lang/String;");
    if (JNIEnv* env = JniHelper::getEnv()) env->DeleteLocalRef(host);
    return text;
}

void StoreData_Android::initPlatform() { callHost("initPlatform", "()V"); }

void StoreData_Android::uploadEfficiency(int score) { callHost("uploadEfficiency", "(I)V", jint(score)); }

void StoreData_Android::querySelfEfficiency() { callHost("querySelfEfficiency", "()V"); }

void StoreData_Android::queryGlobalEfficiency() { callHost("queryGlobalEfficiency", "()V"); }

void StoreData_Android::shareLevelComplete() { callHost("shareCompleteLevel", "()V"); }

void StoreData_Android::appInvite() { callHost("invite", "()V"); }

void StoreData_Android::init() {
    StoreData::init();
    engine::log("--------------------------------StoreData_Android  init----------------------");
    // read here, on the game thread: the instance itself may be made on a
    // host thread, before the game's files are set up
    PlatformSettings settings = PlatformSettings::load();
    // Held to the end of the method, so the analytics kit cannot be replaced between the two calls
    // on it.
    std::lock_guard<std::mutex> lock(m_kitLock);
    m_settings = settings;
    const std::string deviceId = m_analyticsKit ? m_analyticsKit->getDeviceId() : std::string();
    // Device id "ab12" gives the account "userab12"; without an analytics kit it is just "user",
    // which is logged but not registered.
    const std::string account = "user" + deviceId;
    engine::log("--------------------------------userid:%s----------------------", account.c_str());
    if (!m_analyticsKit) {
        engine::log("StoreData_Android: no analytics kit; the account is not registered");
        return;
    }
    m_analyticsKit->registerAccount(account, AnalyticsKit::kAnonymous, account);
}

// Platform 11 goes to the Java host's own share when there is a host object; without one it falls
// through to the share kit, as the other numbers do at once. The kit path needs both a kit and an
// application key.
void StoreData_Android::openShareSdk(int platform) {
    if (platform == kPlatformFacebook) {
        jobject host = hostObject();
        if (host) {
            engine::log("share to facebook");
            JniHelper::callVoidMethod(host, kHostClass, "share", "(Ljava/lang/String;)V", std::string("facebook"));
            if (JNIEnv* env = JniHelper::getEnv()) env->DeleteLocalRef(host);
            return;
        }
    }
    // the share text comes from the host, which may call back in: not under
    // the kit's lock
    const std::string content = getShareContent();
    std::lock_guard<std::mutex> lock(m_kitLock);
    if (!m_shareKit) {
        engine::log("StoreData_Android: no share kit; platform %d not shared", platform);
        return;
    }
    if (m_settings.shareAppKey.empty()) {
        engine::log("StoreData_Android: the share kit has no application key; platform %d not shared", platform);
        return;
    }
    // The kit is started again for each share, so a key changed by setSettings takes effect on the
    // next one.
    m_shareKit->start(m_settings.shareAppKey, true);
    // Platforms 1 and 2 use the same messaging id and secret, and 11 has an id alone. Other
    // numbers are shared without credentials being set.
    if (platform == 1 || platform == 2) {
        m_shareKit->setPlatformConfig(platform, m_settings.messagingAppId, m_settings.messagingAppSecret);
    } else if (platform == kPlatformFacebook) {
        m_shareKit->setPlatformConfig(platform, m_settings.socialAppId, "");
    }
    m_shareKit->setPlatforms({platform});
    engine::log("share content:%s", content.c_str());
    // The completion looks up the installed instance when it runs instead of capturing this one,
    // which may have been replaced by then.
    m_shareKit->shareDirectly(platform, content, kShareImage,
                              [](int p, int code, const std::string& message) { StoreData::getInstance()->shareCB(p, code, message); });
}

#endif  // ENGINE_HAS_JNI
