#pragma once
// The ad SDK as the ad manager sees it: consent, initialisation, full-screen ads (app-open,
// interstitial, rewarded), banner views, request extras and the main-thread executor. The
// simulated ad network implements it on the desktop; NullAdSdk stands in where no network is
// attached: nothing ever loads.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zb::ads {

struct AdRequest {
    std::map<std::string, std::string> extras;  // e.g. "npa" → "1"
};

struct AdError {
    std::string message;
    std::string fullText() const { return message; }
};

enum class AdapterState { NotReady, Ready };
struct InitializationStatus {
    std::map<std::string, AdapterState> adapters;  // adapter class name → state
};

// Events of a loaded full-screen ad; each is optional.
struct FullScreenEvents {
    std::function<void(int64_t value, const std::string& currency)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToShow;
};

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool canShow() const = 0;
    virtual void destroy() = 0;
    virtual std::string responseInfo() const = 0;
    FullScreenEvents events;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    virtual void show(std::function<void(double amount)> onRewardEarned) = 0;
};

// Our own test ad units: a load for one of these always serves a test ad, never a paid one.
inline constexpr const char* kTestBannerId = "zembrala-TEST-banner";
inline constexpr const char* kTestInterstitialId = "zembrala-TEST-interstitial";
inline constexpr const char* kTestRewardedId = "zembrala-TEST-rewarded";

// Positions as the SDK numbers them.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4,
                        BottomRight = 5, Center = 6 };
enum class AdSize { Banner, AnchoredAdaptive, MediumRectangle };

struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failed;
    std::function<void(int64_t value, const std::string& currency)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    BannerEvents events;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class AdSdk {
public:
    virtual ~AdSdk() = default;

    // Consent.
    virtual bool canRequestAds() const = 0;
    virtual void gatherConsent(std::function<void(std::optional<std::string> error)> done) = 0;

    // Start-up.
    virtual void setiOSAppPauseOnBackground(bool) {}
    virtual void setRaiseAdEventsOnMainThread(bool) {}
    virtual void setRequestConfiguration() {}
    virtual void initialize(std::function<void(std::optional<InitializationStatus>)> done) = 0;

    // Loads; completions arrive on the main thread.
    virtual void loadAppOpen(const std::string& unitId, const AdRequest& request,
                             LoadCallback<AppOpenAd> done) = 0;
    virtual void loadInterstitial(const std::string& unitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> done) = 0;
    virtual void loadRewarded(const std::string& unitId, const AdRequest& request,
                              LoadCallback<RewardedAd> done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) = 0;

    // The published test ad units.
    virtual std::string testBannerId() const = 0;
    virtual std::string testInterstitialId() const = 0;
    virtual std::string testRewardedId() const = 0;
};

// No network: consent never allows requests, initialisation and loads never complete.
class NullAdSdk : public AdSdk {
public:
    bool canRequestAds() const override { return false; }
    void gatherConsent(std::function<void(std::optional<std::string>)>) override {}
    void initialize(std::function<void(std::optional<InitializationStatus>)>) override {}
    void loadAppOpen(const std::string&, const AdRequest&, LoadCallback<AppOpenAd>) override {}
    void loadInterstitial(const std::string&, const AdRequest&,
                          LoadCallback<InterstitialAd>) override {}
    void loadRewarded(const std::string&, const AdRequest&, LoadCallback<RewardedAd>) override {}
    std::shared_ptr<BannerView> createBanner(const std::string&, AdSize, AdPosition) override;
    std::string testBannerId() const override { return kTestBannerId; }
    std::string testInterstitialId() const override { return kTestInterstitialId; }
    std::string testRewardedId() const override { return kTestRewardedId; }
};

}  // namespace zb::ads
