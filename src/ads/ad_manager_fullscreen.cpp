// Interstitial and rewarded ads: loads with rotation over the ad units, exponential back-off
// capped at 64 s, a stop after 20 retries, and the reward event.

#include <cmath>

#include "ads/ad_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/services/text.hpp"
#include "platform/services/toast.hpp"

namespace zb {

namespace {

float backOff(int failures) { return std::pow(2.0f, float(std::min(6, failures))); }

int advance(int index, size_t count) { return count ? int((size_t(index) + 1) % count) : 0; }

std::string paidLine(const std::string& what, int64_t value, const std::string& currency) {
    return what + " (currency: " + currency + ", value: " + std::to_string(value);
}

}  // namespace

void AdManager::RequestInterstitial() { RequestInit(initAdIndex); }

void AdManager::RequestInit(int initIndex) {
    ads::AdRequest request = npaRequest();
    std::string unit;
    if (useTestAds) {
        unit = sdk().testInterstitialId();
    } else if (initIndex >= 0 && size_t(initIndex) < interstitalAdIds.size()) {
        unit = interstitalAdIds[size_t(initIndex)];
    } else {
        engine().log().error("Interstitial load needs interstitalAdIds[" + std::to_string(initIndex) +
                             "], which is not set.");
        return;
    }
    sdk().loadInterstitial(unit, request, [self = refTo(this)](std::shared_ptr<ads::InterstitialAd> ad,
                                                               std::optional<ads::AdError> error) {
        AdManager* m = self.get();
        if (!m) return;
        if (error) {
            m->HandleInterstitialFailedToLoad(error->message);
            return;
        }
        if (!ad) {
            m->PrintStatus("Interstitial ad failed to load.");
            return;
        }
        m->PrintStatus("Interstitial ad loaded.");
        m->interstitial_ = ad;
        m->HandleInterstitialLoaded();
        auto& ev = ad->events;
        ev.opened = [self] { if (self) self->PrintStatus("Interstitial ad opening."); };
        ev.closed = [self] {
            if (!self) return;
            self->PrintStatus("Interstitial ad closed.");
            self->ReInitializeInit();
        };
        ev.impression = [self] { if (self) self->PrintStatus("Interstitial ad recorded an impression."); };
        ev.clicked = [self] { if (self) self->PrintStatus("Interstitial ad recorded a click."); };
        ev.failedToShow = [self](const ads::AdError& e) {
            if (self) self->PrintStatus("Interstitial ad failed to show with error: " + e.message);
        };
        ev.paid = [self](int64_t value, const std::string& currency) {
            if (self) self->PrintStatus(paidLine("Interstitial ad received a paid event.", value, currency));
        };
    });
}

void AdManager::HandleInterstitialLoaded() {
    onMainThread([](AdManager& m) {
        m.interstitialFailedCounter = 0;
        m.initLoaded = true;
        m.engine().log().info("HandleInterstitialLoaded event received");
    });
}

void AdManager::HandleInterstitialFailedToLoad(std::string msg) {
    onMainThread([msg = std::move(msg)](AdManager& m) {
        if (m.isInterstitialStopped) return;
        m.initLoaded = false;
        int k = m.interstitialFailedCounter;
        m.interstitialFailedCounter = k + 1;
        if (k < 20) {
            m.invoke("ReInitializeInit", backOff(k + 1));
        } else {
            m.PrintStatus("Interstitail is not available Right Now");
            m.isInterstitialStopped = true;
        }
        m.engine().log().info("HandleInterstitialFailedToLoad event received with message: " + msg);
    });
}

void AdManager::ShowInterstitial() {
    if (!interstitial_) return;
    if (interstitial_->canShow()) {
        interstitial_->show();
        return;
    }
    engine().log().error("Interstital is Not Avaliable Requesting Again*****");
    RequestInit(initAdIndex);
}

void AdManager::ReInitializeInit() {
    if (isInterstitialStopped) return;
    if (interstitial_) {
        interstitial_->destroy();
        RequestInit(initAdIndex);
        return;
    }
    initAdIndex = advance(initAdIndex, interstitalAdIds.size());
    RequestInit(initAdIndex);
}

void AdManager::CreateAndLoadRewardedAd() { LoadRewardedAd(); }

void AdManager::LoadRewardedAd() {
    std::string unit;
    if (useTestAds) {
        unit = sdk().testRewardedId();
    } else if (rewardedIndex >= 0 && size_t(rewardedIndex) < rewardedAdIds.size()) {
        unit = rewardedAdIds[size_t(rewardedIndex)];
    } else {
        engine().log().error("Rewarded load needs rewardedAdIds[" + std::to_string(rewardedIndex) +
                             "], which is not set.");
        return;
    }
    sdk().loadRewarded(unit, npaRequest(), [self = refTo(this)](std::shared_ptr<ads::RewardedAd> ad,
                                                                std::optional<ads::AdError> error) {
        AdManager* m = self.get();
        if (!m) return;
        if (error) {
            m->PrintStatus("Rewarded ad failed to load with error: " + error->message);
            m->HandleRewardedAdFailedToLoad(error->message);
            return;
        }
        if (!ad) {
            m->PrintStatus("Rewarded ad failed to load.");
            return;
        }
        m->PrintStatus("Rewarded ad loaded.");
        m->rewardedAd_ = ad;
        m->HandleRewardedAdLoaded();
        auto& ev = ad->events;
        ev.opened = [self] { if (self) self->PrintStatus("Rewarded ad opening."); };
        ev.closed = [self] {
            if (!self) return;
            self->PrintStatus("Rewarded ad closed.");
            self->LoadRewardedAd();
        };
        ev.impression = [self] { if (self) self->PrintStatus("Rewarded ad recorded an impression."); };
        ev.clicked = [self] { if (self) self->PrintStatus("Rewarded ad recorded a click."); };
        ev.failedToShow = [self](const ads::AdError& e) {
            if (!self) return;
            self->LoadRewardedAd();
            self->PrintStatus("Rewarded ad failed to show with error: " + e.message);
        };
        ev.paid = [self](int64_t value, const std::string& currency) {
            if (self) self->PrintStatus(paidLine("Rewarded ad received a paid event.", value, currency));
        };
    });
}

void AdManager::HandleRewardedAdLoaded() {
    onMainThread([](AdManager& m) { m.engine().log().info("HandleRewardedAdLoaded event received"); });
}

void AdManager::HandleRewardedAdFailedToLoad(std::string args) {
    onMainThread([args = std::move(args)](AdManager& m) {
        if (m.isRewardedStopped) return;
        int k = m.rewardedFailedCounter;
        m.rewardedFailedCounter = k + 1;
        if (k < 20) {
            m.invoke("RequestRewarded", backOff(k + 1));
        } else {
            m.PrintStatus("Rewarded is not available Right Now");
            m.isRewardedStopped = true;
        }
        m.engine().log().info("HandleRewardedAdFailedToLoad event received with message: " + args);
    });
}

void AdManager::RequestRewarded() {
    if (rewardedAd_) rewardedAd_->destroy();
    rewardedIndex = advance(rewardedIndex, rewardedAdIds.size());
    LoadRewardedAd();
}

void AdManager::ShowRewardedAd() {
    if (rewardedAd_) {
        rewardedAd_->show([self = refTo(this)](double amount) {
            AdManager* m = self.get();
            if (!m) return;
            m->onRewardedAdComplete.invoke(m->engine().log());
            m->PrintStatus("Rewarded ad granted a reward: " + doubleText(amount));
        });
        return;
    }
    engine().toast().showLong("Sorry! No Video is available. Kindly Try Again Later or Check Your Internet.",
                              engine().time().unscaledTime);
    PrintStatus("Rewarded ad is not ready yet.");
    LoadRewardedAd();
}

bool AdManager::IsRewardedAvailable() { return rewardedAd_ && rewardedAd_->canShow(); }

}  // namespace zb
