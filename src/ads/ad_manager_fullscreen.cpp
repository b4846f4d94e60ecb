// Interstitial and rewarded ads: loads with rotation over the ad units, exponential back-off
// capped at 64 s, a stop after 20 retries, and the reward event.

#include "ads/ad_manager.hpp"
#include "ads/ad_retry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/time.hpp"
#include "platform/services/text.hpp"
#include "platform/services/toast.hpp"

namespace zb {

std::string AdManager::paidLine(const std::string& what, int64_t value, const std::string& currency) {
    return what + " (currency: " + currency + ", value: " + std::to_string(value);
}

// Shared failure path of both formats. The FailureBook names, through member pointers, which flags
// and counter of the manager to use, so one body serves interstitial and rewarded. The book and
// log line are captured by value because the step may run after the caller's temporaries are gone.
void AdManager::failedLoad(const FailureBook& book, std::string logLine) {
    onMainThread([book, logLine = std::move(logLine)](AdManager& m) {
        // Once a format has stopped, a late failure is dropped whole: no count, no retry, no log
        // line.
        if (m.*book.stopped) return;
        if (book.loaded) m.*book.loaded = false;
        // The counter goes up inside countFailure, so the third failure in a count retries after
        // 2^3 = 8 s. The retry is invoked by method name, so renaming ReInitializeInit or
        // RequestRewarded means changing the strings in the books below too.
        if (auto delay = adretry::countFailure(m.*book.counter, adretry::Curve::Exponential)) {
            m.invoke(book.retry, *delay);
        } else {
            if (!book.giveUp.empty()) m.PrintStatus(book.giveUp);
            m.*book.stopped = true;
        }
        m.engine().log().info(logLine);
    });
}

// The loaded-or-not part of a full-screen load and the status lines of the loaded ad's events,
// the same for both formats apart from what a close and a failed show do.
template <class Ad>
void AdManager::loadedFullScreen(const std::string& kind, std::shared_ptr<Ad> ad,
                                 std::optional<ads::AdError> error, const FullScreenReactions& react) {
    if (error) return react.failedToLoad(*this, error->message);
    if (!ad) return PrintStatus(kind + " ad failed to load.");
    PrintStatus(kind + " ad loaded.");
    // The manager takes hold of the ad before its events are wired. The handlers below capture the
    // manager reference and copies of the reactions, but not the ad itself, which would otherwise
    // own a reference to itself through its events. Each tests self first, since an event can
    // arrive after the manager is gone.
    react.hold(*this, ad);
    auto self = refTo(this);
    auto& ev = ad->events;
    ev.opened = [self, kind] { if (self) self->PrintStatus(kind + " ad opening."); };
    ev.closed = [self, kind, closed = react.closed] {
        if (!self) return;
        self->PrintStatus(kind + " ad closed.");
        closed(*self);
    };
    ev.impression = [self, kind] { if (self) self->PrintStatus(kind + " ad recorded an impression."); };
    ev.clicked = [self, kind] { if (self) self->PrintStatus(kind + " ad recorded a click."); };
    // What follows a failed show differs by format: the interstitial reaction only prints the
    // line, the rewarded one also starts a new load.
    ev.failedToShow = [self, kind, failed = react.failedToShow](const ads::AdError& e) {
        if (self) failed(*self, kind + " ad failed to show with error: " + e.message);
    };
    ev.paid = [self, kind](int64_t value, const std::string& currency) {
        if (self) self->PrintStatus(paidLine(kind + " ad received a paid event.", value, currency));
    };
}

void AdManager::RequestInterstitial() { RequestInit(initAdIndex); }

// Loads the unit at initIndex without moving the rotation; ReInitializeInit does that. With no
// usable unit it logs the problem and stops there, so no failure is counted and no retry is
// scheduled.
void AdManager::RequestInit(int initIndex) {
    ads::AdRequest request = npaRequest();
    std::string problem;
    auto unit = adretry::unitFor(useTestAds, sdk().testInterstitialId(), interstitalAdIds, initIndex,
                                 "interstitalAdIds", problem);
    if (!unit) return engine().log().error("Interstitial load needs " + problem);
    sdk().loadInterstitial(*unit, request, [self = refTo(this)](std::shared_ptr<ads::InterstitialAd> ad,
                                                                std::optional<ads::AdError> error) {
        // The reactions capture nothing and get the manager as an argument, so one static table
        // serves every load. The downcast in the hold step is sound because this table is only
        // passed along with an InterstitialAd.
        static const FullScreenReactions react{
            [](AdManager& m, const std::string& message) { m.HandleInterstitialFailedToLoad(message); },
            [](AdManager& m, const std::shared_ptr<ads::FullScreenAd>& ad) {
                m.interstitial_ = std::static_pointer_cast<ads::InterstitialAd>(ad);
                m.HandleInterstitialLoaded();
            },
            [](AdManager& m) { m.ReInitializeInit(); },
            [](AdManager& m, const std::string& line) { m.PrintStatus(line); },
        };
        if (AdManager* m = self.get()) m->loadedFullScreen("Interstitial", ad, error, react);
    });
}

void AdManager::HandleInterstitialLoaded() {
    onMainThread([](AdManager& m) {
        // A success restarts the back-off: after five failures and a load, the next failure waits
        // 2 s again, not 64 s.
        m.interstitialFailedCounter = 0;
        m.initLoaded = true;
        m.engine().log().info("HandleInterstitialLoaded event received");
    });
}

void AdManager::HandleInterstitialFailedToLoad(std::string msg) {
    failedLoad({&AdManager::isInterstitialStopped, &AdManager::interstitialFailedCounter,
                &AdManager::initLoaded, "ReInitializeInit", "Interstitail is not available Right Now"},
               "HandleInterstitialFailedToLoad event received with message: " + msg);
}

void AdManager::ShowInterstitial() {
    // The null test comes first, so the consent check is not reached when there is no ad to show.
    if (!interstitial_ || heldForConsent("Interstitial ad")) return;
    if (interstitial_->canShow()) return interstitial_->show();
    engine().log().error("Interstital is Not Avaliable Requesting Again*****");
    RequestInit(initAdIndex);
}

// Runs both when an interstitial closes and when a back-off delay ends. Once the format has
// stopped, neither starts another load.
void AdManager::ReInitializeInit() {
    if (isInterstitialStopped) return;
    if (interstitial_) {
        // Once one has loaded, reloads stay with the unit that worked.
        interstitial_->destroy();
        return RequestInit(initAdIndex);
    }
    // Reached only with no interstitial held, so each failed first load tries the next unit: with
    // three ids the index goes 0, 1, 2, then 0 again.
    initAdIndex = adretry::advance(initAdIndex, interstitalAdIds.size());
    RequestInit(initAdIndex);
}

void AdManager::CreateAndLoadRewardedAd() { LoadRewardedAd(); }

// Loads the unit at the current rewardedIndex. A close or a failed show comes straight here and so
// keeps the unit, while a retry after a failed load goes through RequestRewarded, which moves to
// the next one.
void AdManager::LoadRewardedAd() {
    std::string problem;
    auto unit = adretry::unitFor(useTestAds, sdk().testRewardedId(), rewardedAdIds, rewardedIndex,
                                 "rewardedAdIds", problem);
    if (!unit) return engine().log().error("Rewarded load needs " + problem);
    sdk().loadRewarded(*unit, npaRequest(), [self = refTo(this)](std::shared_ptr<ads::RewardedAd> ad,
                                                                 std::optional<ads::AdError> error) {
        static const FullScreenReactions react{
            [](AdManager& m, const std::string& message) {
                // Every failed rewarded load shows a status line here; the interstitial shows one
                // only when it gives up.
                m.PrintStatus("Rewarded ad failed to load with error: " + message);
                m.HandleRewardedAdFailedToLoad(message);
            },
            [](AdManager& m, const std::shared_ptr<ads::FullScreenAd>& ad) {
                m.rewardedAd_ = std::static_pointer_cast<ads::RewardedAd>(ad);
                m.HandleRewardedAdLoaded();
            },
            [](AdManager& m) { m.LoadRewardedAd(); },
            [](AdManager& m, const std::string& line) {
                m.LoadRewardedAd();
                m.PrintStatus(line);
            },
        };
        if (AdManager* m = self.get()) m->loadedFullScreen("Rewarded", ad, error, react);
    });
}

void AdManager::HandleRewardedAdLoaded() {
    onMainThread([](AdManager& m) { m.engine().log().info("HandleRewardedAdLoaded event received"); });
}

void AdManager::HandleRewardedAdFailedToLoad(std::string args) {
    // The null stands for the loaded flag, which this format does without: IsRewardedAvailable
    // asks the ad itself.
    failedLoad({&AdManager::isRewardedStopped, &AdManager::rewardedFailedCounter, nullptr, "RequestRewarded",
                "Rewarded is not available Right Now"},
               "HandleRewardedAdFailedToLoad event received with message: " + args);
}

void AdManager::RequestRewarded() {
    if (rewardedAd_) rewardedAd_->destroy();
    rewardedIndex = adretry::advance(rewardedIndex, rewardedAdIds.size());
    LoadRewardedAd();
}

void AdManager::ShowRewardedAd() { ShowRewardedAdFor({}); }

// Shows the held ad and settles the offer when the reward arrives. The offer is moved into the
// callback because the reward comes after this call has returned.
void AdManager::ShowRewardedAdFor(RewardedOffer offer) {
    if (heldForConsent("Rewarded ad")) return;
    if (rewardedAd_) {
        // No can-show test: a spent ad goes to the SDK again, whose show failure reloads.
        return rewardedAd_->show([self = refTo(this), offer = std::move(offer)](double amount) {
            AdManager* m = self.get();
            if (!m) return;
            // Whether the offer's own listener is registered is settled before the event fires,
            // since a listener may unsubscribe while handling it. If it was registered, the event
            // does the paying; if not, offer.pay runs after the event. Either way the offer is
            // paid by one route, not both. An offer without a pay step relies on the event alone.
            bool heard = !offer.pay ||
                         m->onRewardedAdComplete.hasListener(offer.listenerType, offer.listenerOperation);
            m->onRewardedAdComplete.invoke(m->engine().log());
            if (!heard) offer.pay();
            m->PrintStatus("Rewarded ad granted a reward: " + doubleText(amount));
        });
    }
    engine().toast().showLong("Sorry! No Video is available. Kindly Try Again Later or Check Your Internet.",
                              engine().time().unscaledTime);
    PrintStatus("Rewarded ad is not ready yet.");
    LoadRewardedAd();
}

bool AdManager::IsRewardedAvailable() { return rewardedAd_ && rewardedAd_->canShow(); }

}  // namespace zb
