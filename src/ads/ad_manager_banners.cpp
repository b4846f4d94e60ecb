// The banner (recreated on every request) and the medium rectangle (retried with back-off).

#include "ads/ad_manager.hpp"
#include "ads/ad_retry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"

namespace zb {

// Creates and loads the banner and the medium rectangle, each held in its own view. A banner
// request picks a unit id, size and position, replaces the held view, attaches the event handlers
// and only then loads. The rectangle follows the same path, but a failed load also goes to
// failedLoad, which can call ReRequestRectangleAd after a delay. Handlers check their Ref to the
// manager, as a view's events may come after it is destroyed.
void AdManager::RequestBannerAdMainMenu() {
    CreateBannerView(0, mainMenuBannerType, bannerAdPositionMainMenu);
    if (bannerView_) bannerView_->load(npaRequest());
}

// Uses entry 1 of bannerAdIds, where the main menu uses entry 0, so the order of that list
// matters. Both share bannerView_, so this request replaces the menu's banner.
void AdManager::RequestBannerAdGamePlay() {
    CreateBannerView(1, gamePlayBannerType, gamePlayBannerAdPosition);
    if (bannerView_) bannerView_->load(npaRequest());
}

// Builds the view without loading it; the callers load afterwards, when the handlers are in place,
// so that no load event is missed.
void AdManager::CreateBannerView(int idIndex, BannerAdType type, int position) {
    PrintStatus("Creating banner view*********");
    std::string problem;
    auto unit = adretry::unitFor(useTestAds, sdk().testBannerId(), bannerAdIds, idIndex, "bannerAdIds", problem);
    // Returns before the destroy below, so bannerView_ keeps whatever it held.
    if (!unit) return engine().log().error("Banner request needs " + problem);
    if (bannerView_) bannerView_->destroy();
    auto size = type == BannerAdType::SmartBanner ? ads::AdSize::AnchoredAdaptive : ads::AdSize::Banner;
    bannerView_ = sdk().createBanner(*unit, size, ads::AdPosition(position));
    auto self = refTo(this);
    auto& ev = bannerView_->events;
    ev.loaded = [self] { if (self) self->PrintStatus("Banner ad loaded."); };
    ev.failed = [self](const ads::AdError& e) {
        if (self) self->PrintStatus("Banner ad failed to load with error: " + e.message);
    };
    ev.impression = [self] { if (self) self->PrintStatus("Banner ad recorded an impression."); };
    ev.clicked = [self] { if (self) self->PrintStatus("Banner ad recorded a click."); };
    ev.opened = [self] { if (self) self->PrintStatus("Banner ad opening."); };
    ev.closed = [self] { if (self) self->PrintStatus("Banner ad closed."); };
    ev.paid = [self](int64_t value, const std::string& currency) {
        if (self) self->PrintStatus(paidLine("Banner ad received a paid event.", value, currency));
    };
}

void AdManager::ShowBanner() {
    if (bannerView_) bannerView_->show();
}

// The rectangle is a banner view of another size, which is why test mode uses the banner test id.
// Unlike ReRequestRectangleAd, this does not look at isRectangleStopped, so a panel being enabled
// still makes a request after retries have stopped.
void AdManager::RequestRectangleAd() {
    std::string unit = useTestAds ? sdk().testBannerId() : rectangleAdId;
    if (rectangleView_) rectangleView_->destroy();
    rectangleView_ = sdk().createBanner(unit, ads::AdSize::MediumRectangle,
                                        ads::AdPosition(rectangleAdPosition));
    auto self = refTo(this);
    auto& ev = rectangleView_->events;
    ev.loaded = [self] {
        if (!self) return;
        self->PrintStatus("**************Rectangle Loaded*************");
        self->HandleRectangleAdLoaded();
    };
    ev.failed = [self](const ads::AdError& e) {
        if (!self) return;
        self->PrintStatus("Rectangle ad failed to load with error: " + e.message);
        self->HandleRectangleAdFailedToLoad(e.message);
    };
    ev.opened = [self] { if (self) self->PrintStatus("Rectangle ad opening."); };
    ev.closed = [self] { if (self) self->PrintStatus("Rectangle ad closed."); };
    ev.paid = [self](int64_t value, const std::string& currency) {
        if (self) self->PrintStatus(paidLine("Rectangle ad received a paid event.", value, currency));
    };
    rectangleView_->load(npaRequest());
}

void AdManager::HandleRectangleAdLoaded() {
    onMainThread([](AdManager& m) { m.engine().log().info("HandleAdLoaded event received"); });
}

void AdManager::HandleRectangleAdFailedToLoad(std::string err) {
    // The null pointer says that the rectangle has no loaded flag to clear, and the empty string
    // that no status line is written when retries stop.
    failedLoad({&AdManager::isRectangleStopped, &AdManager::rectangleFailedCounter, nullptr,
                "ReRequestRectangleAd", ""},
               "HandleFailedToReceiveAd event received with message: " + err);
}

void AdManager::ReRequestRectangleAd() {
    // Checked when the delayed call runs, so a retry that was scheduled before the flag was set
    // ends here.
    if (isRectangleStopped) return;
    if (rectangleView_) rectangleView_->destroy();
    // With the pointer cleared, RequestRectangleAd does not destroy the same view a second time.
    rectangleView_.reset();
    RequestRectangleAd();
}

void AdManager::HideRectangle() {
    if (rectangleView_) rectangleView_->hide();
}

}  // namespace zb
