#pragma once
// The one ad manager of the run: it lives on a persistent object of the first scene and every
// screen reaches it through AdManager::Instance(). It loads, retries, rotates and shows every
// ad format and raises onRewardedAdComplete when a rewarded video pays out.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/ad_sdk.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

class AdManager : public Component {
    ZB_COMPONENT(AdManager)
public:
    enum class BannerAdType { SimpleBanner = 0, SmartBanner = 1 };

    // Consent and app-open ads.
    std::string privacyPolicyLink;
    Ref<GameObject> consentDialog;
    std::vector<std::string> appOpenAdIds;
    int appOpenindex = 0;
    int appOpenFailedCounter = 0;
    // Banners and the rectangle.
    std::vector<std::string> bannerAdIds;
    int bannerAdPositionMainMenu = int(ads::AdPosition::Bottom);
    BannerAdType mainMenuBannerType = BannerAdType::SimpleBanner;
    int gamePlayBannerAdPosition = int(ads::AdPosition::Top);
    BannerAdType gamePlayBannerType = BannerAdType::SimpleBanner;
    std::string rectangleAdId;
    int rectangleAdPosition = int(ads::AdPosition::Center);
    bool useTestAds = false;
    int rectangleFailedCounter = 0;
    bool isRectangleStopped = false;
    // Interstitial and rewarded ads.
    std::vector<std::string> interstitalAdIds;
    std::vector<std::string> rewardedAdIds;
    Event onRewardedAdComplete;
    int initAdIndex = 0;
    int rewardedIndex = 0;
    int interstitialFailedCounter = 0;
    int rewardedFailedCounter = 0;
    bool initLoaded = false;
    bool isInterstitialStopped = false;
    bool isRewardedStopped = false;

    static Ref<AdManager> instance;
    // Run flags: initialisation (-1 none, 0 running, 1 done), consent, first app-open shown.
    static int _isInitialized;
    static bool consent;
    static bool firstOpen;

    // A rewarded offer's own payment, for a reward that arrives once the offer's screen no longer
    // listens (it was closed, or its scene unloaded, during the video): the ad manager pays it
    // instead, so an earned reward is paid exactly once whatever screen is up.
    struct RewardedOffer {
        std::string listenerType;       // the listener the offer's screen adds while enabled
        std::string listenerOperation;
        std::function<void()> pay;      // what that listener pays; must not need the screen
    };

    static void reflect(TypeBuilder<AdManager>& t);

    // The manager of the run: the cached one while it exists, else the first active one in
    // the loaded scenes; null (after a log line) when there is none.
    static AdManager* Instance(Engine& engine);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // What screens call.
    void RequestInterstitial();
    void CreateAndLoadRewardedAd();
    void ShowInterstitial();
    void ShowRewardedAd();
    void ShowRewardedAdFor(RewardedOffer offer);
    void RequestBannerAdMainMenu();
    void RequestBannerAdGamePlay();
    void RequestRectangleAd();
    void HideRectangle();
    void ShowBanner();
    bool IsRewardedAvailable();
    void ShowPrivacy();
    void AcceptGDPRConsent();
    void DoNotAcceptGDPRConsenet();

    // Start-up, consent, app-open ads.
    void IntializeMobileAds();
    void PrintStatus(std::string message);
    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void DestroyAd();
    void LogResponseInfo();
    void OnAppStateChanged(bool foreground);

    // Banner and rectangle internals.
    void CreateBannerView(int idIndex, BannerAdType type, int position);
    void HandleRectangleAdLoaded();
    void HandleRectangleAdFailedToLoad(std::string err);
    void ReRequestRectangleAd();

    // Interstitial and rewarded internals.
    void RequestInit(int initIndex);
    void ReInitializeInit();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(std::string msg);
    void LoadRewardedAd();
    void RequestRewarded();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(std::string args);

    // For tests and tools: what is held.
    bool holdsInterstitial() const { return bool(interstitial_); }
    bool holdsRewarded() const { return bool(rewardedAd_); }

private:
    // Which fields a format's failed-load bookkeeping moves, and what it calls or writes.
    struct FailureBook {
        bool AdManager::*stopped;
        int AdManager::*counter;
        bool AdManager::*loaded;  // cleared on failure; null when the format has no such flag
        std::string retry;        // the delayed call by name
        std::string giveUp;       // status line when retries stop; empty for none
    };
    // What differs between the interstitial and the rewarded ad once a load completes.
    struct FullScreenReactions {
        std::function<void(AdManager&, const std::string& message)> failedToLoad;
        std::function<void(AdManager&, const std::shared_ptr<ads::FullScreenAd>&)> hold;
        std::function<void(AdManager&)> closed;
        std::function<void(AdManager&, const std::string& line)> failedToShow;
    };
    // The bookkeeping, a frame later: count, schedule the back-off retry or stop, log.
    void failedLoad(const FailureBook& book, std::string logLine);
    template <class Ad>
    void loadedFullScreen(const std::string& kind, std::shared_ptr<Ad> ad,
                          std::optional<ads::AdError> error, const FullScreenReactions& react);
    static std::string paidLine(const std::string& what, int64_t value, const std::string& currency);

    ads::AdSdk& sdk();
    ads::AdRequest npaRequest() const;
    // A first launch whose consent question has no answer yet: nothing is requested and no
    // full-screen ad is shown until it has one.
    bool awaitingConsent();
    bool heldForConsent(const char* what);  // awaitingConsent(), with a log line naming what waits
    void gatherConsent();
    void onMainThread(std::function<void(AdManager&)> action);
    void answerConsent(bool accepted);

    std::shared_ptr<ads::AppOpenAd> appOpenAd_;
    std::chrono::system_clock::time_point expireTime_{};
    std::shared_ptr<ads::BannerView> bannerView_;
    std::shared_ptr<ads::BannerView> rectangleView_;
    std::shared_ptr<ads::InterstitialAd> interstitial_;
    std::shared_ptr<ads::RewardedAd> rewardedAd_;
    int appStateHandle_ = 0;
    bool initHeldLogged_ = false;
};

// On a panel: asks for the medium rectangle while the panel is enabled, hides it when disabled.
class ShowHideRectangleAds : public Component {
    ZB_COMPONENT(ShowHideRectangleAds)
public:
    static void reflect(TypeBuilder<ShowHideRectangleAds>&) {}
    void onEnable() override;
    void onDisable() override;
};

// A test panel whose buttons call the ad manager directly.
class DemoADS : public Component {
    ZB_COMPONENT(DemoADS)
public:
    static void reflect(TypeBuilder<DemoADS>& t);
    void RequestBannerAd();
    void RequestInterstial();
    void ShowInterstial();
    void RequestRewarded();
    void ShowRewarded();
    void ShowRecatngle();
};

}  // namespace zb

ZB_ENUM(zb::AdManager::BannerAdType, {"SimpleBanner", 0}, {"SmartBanner", 1})
