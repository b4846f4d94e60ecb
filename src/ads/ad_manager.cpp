// The ad manager's surface, start-up, consent and app-open ads.

#include "ads/ad_manager.hpp"

#include "ads/ad_retry.hpp"
#include "foundation/progress_keys.hpp"
#include "platform/adsdk/ad_service.hpp"
#include "platform/adsdk/app_state.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/clock.hpp"
#include "platform/services/links.hpp"

namespace zb {

// Runs the ad SDK's start-up, the consent question and app-open ads. Start-up configures the SDK,
// gathers consent and initializes. While a consent dialog is set and no answer is stored,
// initialization is held back, and answerConsent stores the answer and calls it again. A
// successful initialization requests the first banner, app-open, interstitial and rewarded ads.
// App-open ads then follow a cycle: load, show on the first load or on return to the foreground,
// and load again when closed. SDK callbacks hold a Ref to the manager and check it, since they may
// arrive after it is gone.
Ref<AdManager> AdManager::instance;
// These statics belong to the process, not to one component, so they keep their values across
// scene loads and would be shared by a second manager.
int AdManager::_isInitialized = -1;
bool AdManager::consent = false;
bool AdManager::firstOpen = false;

void AdManager::reflect(TypeBuilder<AdManager>& t) {
    t.field("privacyPolicyLink", &AdManager::privacyPolicyLink);
    t.field("consentDialog", &AdManager::consentDialog);
    t.field("appOpenAdIds", &AdManager::appOpenAdIds);
    t.field("appOpenindex", &AdManager::appOpenindex);
    t.field("appOpenFailedCounter", &AdManager::appOpenFailedCounter);
    t.field("bannerAdIds", &AdManager::bannerAdIds);
    t.field("bannerAdPositionMainMenu", &AdManager::bannerAdPositionMainMenu);
    t.field("mainMenuBannerType", &AdManager::mainMenuBannerType);
    t.field("gamePlayBannerAdPosition", &AdManager::gamePlayBannerAdPosition);
    t.field("gamePlayBannerType", &AdManager::gamePlayBannerType);
    t.field("rectangleAdId", &AdManager::rectangleAdId);
    t.field("rectangleAdPosition", &AdManager::rectangleAdPosition);
    t.field("useTestAds", &AdManager::useTestAds);
    t.field("rectangleFailedCounter", &AdManager::rectangleFailedCounter);
    t.field("isRectangleStopped", &AdManager::isRectangleStopped);
    t.field("interstitalAdIds", &AdManager::interstitalAdIds);
    t.field("rewardedAdIds", &AdManager::rewardedAdIds);
    t.field("onRewardedAdComplete", &AdManager::onRewardedAdComplete);
    t.field("initAdIndex", &AdManager::initAdIndex);
    t.field("rewardedIndex", &AdManager::rewardedIndex);
    t.field("interstitialFailedCounter", &AdManager::interstitialFailedCounter);
    t.field("rewardedFailedCounter", &AdManager::rewardedFailedCounter);
    t.field("initLoaded", &AdManager::initLoaded);
    t.field("isInterstitialStopped", &AdManager::isInterstitialStopped);
    t.field("isRewardedStopped", &AdManager::isRewardedStopped);
    t.staticField("instance", &AdManager::instance);
    t.staticField("_isInitialized", &AdManager::_isInitialized);
    t.staticField("consent", &AdManager::consent);
    t.staticField("firstOpen", &AdManager::firstOpen);

    t.op("RequestInterstitial", &AdManager::RequestInterstitial);
    t.op("CreateAndLoadRewardedAd", &AdManager::CreateAndLoadRewardedAd);
    t.op("ShowInterstitial", &AdManager::ShowInterstitial);
    t.op("ShowRewardedAd", &AdManager::ShowRewardedAd);
    t.op("RequestBannerAdMainMenu", &AdManager::RequestBannerAdMainMenu);
    t.op("RequestBannerAdGamePlay", &AdManager::RequestBannerAdGamePlay);
    t.op("RequestRectangleAd", &AdManager::RequestRectangleAd);
    t.op("HideRectangle", &AdManager::HideRectangle);
    t.op("ShowBanner", &AdManager::ShowBanner);
    t.op("IsRewardedAvailable", &AdManager::IsRewardedAvailable);
    t.op("ShowPrivacy", &AdManager::ShowPrivacy);
    t.op("AcceptGDPRConsent", &AdManager::AcceptGDPRConsent);
    t.op("DoNotAcceptGDPRConsenet", &AdManager::DoNotAcceptGDPRConsenet);
    t.op("IntializeMobileAds", &AdManager::IntializeMobileAds);
    t.op("PrintStatus", &AdManager::PrintStatus);
    t.op("LoadAppOpenAd", &AdManager::LoadAppOpenAd);
    t.op("ShowAppOpenAd", &AdManager::ShowAppOpenAd);
    t.op("DestroyAd", &AdManager::DestroyAd);
    t.op("LogResponseInfo", &AdManager::LogResponseInfo);
    // HandleRectangleAdFailedToLoad names this operation as a string for its delayed retry, so the
    // name here and the string there must stay the same.
    t.op("ReRequestRectangleAd", &AdManager::ReRequestRectangleAd);
    t.op("RequestInit", &AdManager::RequestInit);
    t.op("ReInitializeInit", &AdManager::ReInitializeInit);
    t.op("LoadRewardedAd", &AdManager::LoadRewardedAd);
    t.op("RequestRewarded", &AdManager::RequestRewarded);
}

// The cached Ref yields null once its manager is destroyed, and the next call then searches again.
// A failed search is not remembered: each call without a manager repeats the search and the log
// line, and callers must handle the null.
AdManager* AdManager::Instance(Engine& engine) {
    if (AdManager* cached = instance.get()) return cached;
    instance = refTo(engine.findFirst<AdManager>());
    if (!instance) engine.log().info("Cannot Find Object of TYpe AdManager");
    return instance.get();
}

ads::AdSdk& AdManager::sdk() {
    auto* service = engine().system<AdService>();
    static ads::NullAdSdk none;  // an engine without the ad service behaves as "no network"
    return service ? service->sdk() : none;
}

// Every request, whatever its format, asks for non-personalised ads unless a grown-up said yes in
// this run: this is a children's game.
ads::AdRequest AdManager::npaRequest() const {
    ads::AdRequest r;
    // The flag is the inverse of consent: "1" asks for non-personalised ads. It is read anew for
    // each request, so an answer affects later requests but not an ad already loaded.
    r.extras["npa"] = consent ? "0" : "1";
    return r;
}

// Queues the action instead of running it in place. The queued closure holds a Ref, not a raw
// pointer, so an action whose manager has been destroyed in the meantime is dropped.
void AdManager::onMainThread(std::function<void(AdManager&)> action) {
    engine().mainThread().post([self = refTo(this), action = std::move(action)] {
        if (AdManager* m = self.get()) action(*m);
    });
}

// The message is moved into the closure because it must live until the queue runs. Lines logged
// this way can therefore appear after lines that were written directly to the log later on.
void AdManager::PrintStatus(std::string message) {
    onMainThread([message = std::move(message)](AdManager& m) { m.engine().log().info(message); });
}

void AdManager::onCreate() {
    if (Instance(engine())) engine().markPersistent(gameObject());
    else gameObject().destroy();
    // The handle is kept for onDestroy; it stays 0 in an engine without an AppState system, which
    // means there is nothing to unsubscribe.
    if (auto* app = engine().system<AppState>())
        appStateHandle_ = app->subscribe([this](bool fg) { OnAppStateChanged(fg); }, this);
}

void AdManager::onDestroy() {
    // The subscribed lambda captures a raw this, so the subscription must not outlive the
    // component.
    if (auto* app = engine().system<AppState>(); app && appStateHandle_)
        app->unsubscribe(appStateHandle_);
    appStateHandle_ = 0;
}

// The SDK options are set first because IntializeMobileAds can be reached straight afterwards,
// either here, when the SDK already allows requests, or through gatherConsent. Handlers in this
// class log and call the manager directly, hence the request for events on the main thread.
void AdManager::onStart() {
    ads::AdSdk& s = sdk();
    s.setiOSAppPauseOnBackground(true);
    s.setRaiseAdEventsOnMainThread(true);
    s.setRequestConfiguration();
    if (s.canRequestAds()) IntializeMobileAds();
    gatherConsent();
}

void AdManager::gatherConsent() {
    engine().log().info("Gathering consent.");
    sdk().gatherConsent([self = refTo(this)](std::optional<std::string> error) {
        AdManager* m = self.get();
        if (!m) return;
        if (error) m->engine().log().error("Failed to gather consent with error: " + *error);
        else m->engine().log().info("Consent updated.");
        // Tested after an error as well, since a failed update need not mean that requests are
        // forbidden. The call does nothing if initialization is already running or done.
        if (m->sdk().canRequestAds()) m->IntializeMobileAds();
    });
    IntializeMobileAds();
}

// Only the presence of the key counts, not its value: a refusal is stored as 0 and ends the wait
// just as an acceptance does. Without a consentDialog there is nobody to ask, so nothing waits.
bool AdManager::awaitingConsent() {
    return consentDialog && !engine().prefs().hasKey(keys::kConsent);
}

bool AdManager::heldForConsent(const char* what) {
    if (!awaitingConsent()) return false;
    engine().log().info(std::string(what) + " waits for the consent answer.");
    return true;
}

// Several paths call this, so it must tolerate repeats. _isInitialized goes from -1 to 0 when a
// run starts and to 1 when it succeeds; any value but -1 turns the call away. For example, if
// onStart gets it to 0, the call at the end of gatherConsent returns at once.
void AdManager::IntializeMobileAds() {
    if (_isInitialized != -1) return;
    // Initialising requests the first ads; on a first launch that waits for the answer, which
    // calls here again.
    if (awaitingConsent()) {
        // Logged once per manager, as several callers can run into the same wait.
        if (!initHeldLogged_) engine().log().info("Ad SDK initialization waits for the consent answer.");
        initHeldLogged_ = true;
        return;
    }
    // Set before the SDK is called, so that a second call made while initialization is under way
    // cannot start another.
    _isInitialized = 0;
    engine().log().info("Initializing the ad SDK.");
    sdk().initialize([self = refTo(this)](std::optional<ads::InitializationStatus> status) {
        AdManager* m = self.get();
        if (!m) return;
        if (!status) {
            m->engine().log().error("Ad SDK initialization failed.");
            // Back to -1, so that a later call may try again instead of being turned away as
            // already running.
            _isInitialized = -1;
            return;
        }
        for (auto& [adapter, state] : status->adapters)
            m->engine().log().info("Adapter " + adapter + " is " +
                                   (state == ads::AdapterState::Ready ? "Ready" : "NotReady"));
        m->engine().log().info("Ad SDK initialization complete.");
        _isInitialized = 1;
        m->RequestBannerAdMainMenu();
        m->LoadAppOpenAd();
        m->RequestInit(m->initAdIndex);
        m->RequestRewarded();
    });
}

void AdManager::answerConsent(bool accepted) {
    if (consentDialog) consentDialog->setActive(false);
    // The key and the flag must both be written before IntializeMobileAds: awaitingConsent looks
    // for the key and would hold initialization back again, and npaRequest reads the flag for the
    // first requests.
    engine().prefs().setInt(keys::kConsent, accepted ? 1 : 0);
    consent = accepted;
    IntializeMobileAds();
    engine().loadSceneAsync(1);
}

void AdManager::AcceptGDPRConsent() { answerConsent(true); }
void AdManager::DoNotAcceptGDPRConsenet() { answerConsent(false); }
void AdManager::ShowPrivacy() { engine().links().open(privacyPolicyLink); }

void AdManager::DestroyAd() {
    if (!appOpenAd_) return;
    engine().log().info("Destroying app open ad.");
    appOpenAd_->destroy();
    appOpenAd_.reset();
}

void AdManager::LoadAppOpenAd() {
    // At most one app-open ad is held, so the old one is released before its successor is
    // requested.
    if (appOpenAd_) DestroyAd();
    engine().log().info("Loading app open ad.");
    // The test-ad switch does not apply to app-open ads.
    std::string problem;
    auto unit = adretry::unitFor(false, "", appOpenAdIds, appOpenindex, "appOpenAdIds", problem);
    // A missing unit id is a configuration problem, so this returns without counting a failure or
    // scheduling a retry.
    if (!unit) return engine().log().error("App open ad load needs " + problem);
    sdk().loadAppOpen(*unit, npaRequest(),
                      [self = refTo(this)](std::shared_ptr<ads::AppOpenAd> ad,
                                           std::optional<ads::AdError> error) {
        AdManager* m = self.get();
        if (!m) return;
        Log& log = m->engine().log();
        if (error) {
            log.error("App open ad failed to load an ad with error : " + error->fullText());
            // An empty delay means that retries are over. Otherwise the index is advanced before
            // the delayed call, so the next attempt uses the unit id chosen by adretry::advance.
            auto delay = adretry::countFailure(m->appOpenFailedCounter, adretry::Curve::Linear);
            if (!delay) return;
            m->appOpenindex = adretry::advance(m->appOpenindex, m->appOpenAdIds.size());
            m->invoke(&AdManager::LoadAppOpenAd, *delay);
            return;
        }
        if (!ad) {
            log.error("Unexpected error: App open ad load event fired with  null ad and null error.");
            return;
        }
        log.info("App open ad loaded with response : " + ad->responseInfo());
        m->appOpenAd_ = ad;
        m->appOpenFailedCounter = 0;
        // The ad may be shown for four hours by the local clock. Loaded at 10:00, it can be shown
        // until just before 14:00; at 14:00 exactly the strict comparison in ShowAppOpenAd refuses
        // it.
        m->expireTime_ = m->engine().clock().localNow() + std::chrono::hours(4);
        // The handlers are stored in the ad itself, so they capture the manager's Ref and not the
        // ad's shared pointer, which would make the ad keep itself alive.
        ad->events.paid = [self](int64_t value, const std::string& currency) {
            if (self) self->engine().log().info("App open ad paid " + std::to_string(value) + " " + currency + ".");
        };
        ad->events.impression = [self] {
            if (self) self->engine().log().info("App open ad recorded an impression.");
        };
        ad->events.clicked = [self] {
            if (self) self->engine().log().info("App open ad was clicked.");
        };
        ad->events.opened = [self] {
            if (self) self->engine().log().info("App open ad full screen content opened.");
        };
        ad->events.closed = [self] {
            if (!self) return;
            self->engine().log().info("App open ad full screen content closed.");
            self->LoadAppOpenAd();
        };
        ad->events.failedToShow = [self](const ads::AdError& e) {
            if (self)
                self->engine().log().error("App open ad failed to open full screen content with error : " +
                                           e.message);
        };
        // The first ad to load in a run is shown at once. firstOpen is set whatever ShowAppOpenAd
        // decides, so later loads wait for the app to return to the foreground.
        if (!firstOpen) {
            m->ShowAppOpenAd();
            firstOpen = true;
        }
    });
}

// Consent is tested first, then that an ad is held, still showable and not expired. An ad that
// fails a test stays held.
void AdManager::ShowAppOpenAd() {
    if (heldForConsent("App open ad")) return;
    if (appOpenAd_ && appOpenAd_->canShow() && engine().clock().localNow() < expireTime_) {
        engine().log().info("Showing app open ad.");
        appOpenAd_->show();
    } else {
        engine().log().error("App open ad is not ready yet.");
    }
}

void AdManager::LogResponseInfo() {
    if (appOpenAd_) engine().log().info(appOpenAd_->responseInfo());
}

void AdManager::OnAppStateChanged(bool foreground) {
    engine().log().info(std::string("App State changed to : ") + (foreground ? "Foreground" : "Background"));
    if (foreground) ShowAppOpenAd();
}

void ShowHideRectangleAds::onEnable() {
    if (auto* ads = AdManager::Instance(engine())) ads->RequestRectangleAd();
}

// The rectangle is hidden, not destroyed; the next onEnable requests a new one, which replaces it.
void ShowHideRectangleAds::onDisable() {
    if (auto* ads = AdManager::Instance(engine())) ads->HideRectangle();
}

void DemoADS::reflect(TypeBuilder<DemoADS>& t) {
    t.op("RequestBannerAd", &DemoADS::RequestBannerAd);
    t.op("RequestInterstial", &DemoADS::RequestInterstial);
    t.op("ShowInterstial", &DemoADS::ShowInterstial);
    t.op("RequestRewarded", &DemoADS::RequestRewarded);
    t.op("ShowRewarded", &DemoADS::ShowRewarded);
    t.op("ShowRecatngle", &DemoADS::ShowRecatngle);
}

// Defines one DemoADS method that forwards to an AdManager method and does nothing without a
// manager. The two names may differ: RequestRewarded calls CreateAndLoadRewardedAd.
#define ZB_DEMO(op, call)                                              \
    void DemoADS::op() {                                               \
        if (auto* ads = AdManager::Instance(engine())) ads->call();    \
    }
ZB_DEMO(RequestBannerAd, RequestBannerAdMainMenu)
ZB_DEMO(RequestInterstial, RequestInterstitial)
ZB_DEMO(ShowInterstial, ShowInterstitial)
ZB_DEMO(RequestRewarded, CreateAndLoadRewardedAd)
ZB_DEMO(ShowRewarded, ShowRewardedAd)
ZB_DEMO(ShowRecatngle, RequestRectangleAd)
#undef ZB_DEMO

}  // namespace zb
