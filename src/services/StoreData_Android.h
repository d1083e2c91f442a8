// The bridge to the Android application's Java layer. Every call first asks
// the host class "com/qelt/vornpaw/DataCalculate" for its object (static
// "getInstance" "()Lcom/qelt/vornpaw/DataCalculate;") and then calls the
// instance method named in the table below; without a host object the call
// does nothing (getShareContent gives "").
//
//   showAd              "showAd" "()V"
//   login               "login" "(Ljava/lang/String;)V"
//   showRewardMovieAd   "showMovieAd" "()V"
//   showRate            "gameRate" "()V"
//   getShareContent     "getShareContent" "()Ljava/lang/String;"
//   initPlatform        "initPlatform" "()V"
//   uploadEfficiency    "uploadEfficiency" "(I)V"
//   querySelfEfficiency "querySelfEfficiency" "()V"
//   queryGlobalEfficiency "queryGlobalEfficiency" "()V"
//   shareLevelComplete  "shareCompleteLevel" "()V"
//   appInvite           "invite" "()V"
//   openShareSdk(11)    "share" "(Ljava/lang/String;)V" with "facebook"
//
// Built only where a Java VM's headers exist (ENGINE_HAS_JNI).
#pragma once

#include <jni.h>

#include <memory>
#include <mutex>

#include "services/AnalyticsKit.h"
#include "services/PlatformSettings.h"
#include "services/ShareKit.h"
#include "services/StoreData.h"

class StoreData_Android : public StoreData {
public:
    static constexpr const char* kHostClass = "com/qelt/vornpaw/DataCalculate";
    static constexpr const char* kShareImage = "res/drawable/caticon.png";
    // the share kit's platform numbers the game uses
    static constexpr int kPlatformFacebook = 11;

    // The settings are read by init() (PlatformSettings::load()).
    StoreData_Android();
    ~StoreData_Android() override;

    void openShareSdk(int platform) override;
    void showAd() override;
    void login(const char* platformName) override;
    void showRewardMovieAd(std::function<void()> onReward) override;
    void showRate() override;
    std::string getShareContent() override;
    void init() override;
    void initPlatform() override;
    void uploadEfficiency(int score) override;
    void querySelfEfficiency() override;
    void queryGlobalEfficiency() override;
    void shareLevelComplete() override;
    void appInvite() override;

    // Installed by the platform build (or a test); null: not available.
    void setShareKit(std::unique_ptr<ShareKit> kit);
    void setAnalyticsKit(std::unique_ptr<AnalyticsKit> kit);
    void setSettings(const PlatformSettings& settings);

private:
    // A local reference to the host object (delete it), or null.
    static jobject hostObject();
    template <class... Ts>
    static void callHost(const char* method, const char* signature, const Ts&... args);

    std::mutex m_kitLock;
    std::unique_ptr<ShareKit> m_shareKit;
    std::unique_ptr<AnalyticsKit> m_analyticsKit;
    PlatformSettings m_settings;
};
