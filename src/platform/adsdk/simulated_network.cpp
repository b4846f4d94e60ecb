/*
 * Imitates an ad network in memory: loads wait out a configured latency, then fill or fail as
 * scripted, fixed or drawn at random. One shared State holds the clock, the queue of pending
 * completions, the banners and the single full-screen ad on show; ads and banners point back to it
 * weakly. Loads, consent and initialisation only queue work, and step() moves the clock and runs
 * what is due, so without regular steps no load completes and no reward is paid. Clicks, the back
 * key and tapClose act at once, against the time of the last step.
 */
#include "platform/adsdk/simulated_network.hpp"
#include "platform/engine/object.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace zb::ads {

namespace {

// The position in the table is cast to the enum, so the names must stay in the order of the
// Outcome values.
constexpr const char* kOutcomeNames[] = {"fill", "nofill", "fail", "null"};
// Indexed by Format both ways, name to value and value to name; a new format needs its name here
// at the matching position.
constexpr const char* kFormatNames[] = {"banner", "rectangle", "interstitial", "rewarded", "appopen"};

// How long a full-screen ad keeps its close button back, and when a rewarded ad pays.
constexpr double kInterstitialCloseAfter = 2;
// Shared by the payout, the close button and the countdown in the view, which keeps the three in
// agreement.
constexpr double kRewardedCountdown = 5;
// Headless runs have no one to tap the close button, so the ad closes itself this long after it
// could be closed: an interstitial at 2 + 1 = 3 seconds, a rewarded ad at 5 + 1 = 6.
constexpr double kHeadlessCloseDelay = 1;
// 1500 micro-units are 0.0015 of the currency.
constexpr int64_t kPaidValue = 1500;  // micro-units, as SDKs report ad revenue
constexpr const char* kPaidCurrency = "USD";

}  // namespace

// The match is exact, including case; an unknown name gives nullopt, which the configuration
// reader turns into its error message.
std::optional<Outcome> outcomeNamed(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kOutcomeNames[i]) return Outcome(i);
    return std::nullopt;
}

std::optional<Format> formatNamed(const std::string& name) {
    for (int i = 0; i < kFormatCount; ++i)
        if (name == kFormatNames[i]) return Format(i);
    return std::nullopt;
}

const char* formatName(Format f) { return kFormatNames[int(f)]; }

// ---- the shared state -------------------------------------------------------------------------

struct SimulatedAdNetwork::State : std::enable_shared_from_this<State> {
    NetworkConfig config;
    bool headless = false;
    std::mt19937_64 random;
    // Moved only by step(), so delays and viewing times are measured from the last step, not from
    // the moment of the call.
    double now = 0;
    int screenWidth = 1280, screenHeight = 720;
    float pixelsPerDp = 2;

    struct Due {
        double at;
        uint64_t serial;
        std::function<void()> run;
    };
    std::vector<Due> due;
    // Numbers the queued work so that entries due at the same time run in the order they were
    // queued.
    uint64_t serial = 0;
    std::vector<Request> requests;
    std::function<void(const std::string&)> log;
    std::function<void(bool up)> fullScreenChanged;

    struct Banner;
    // Weak on purpose: the caller owns a banner, and dropping the last reference removes it from
    // the screen without a destroy().
    std::vector<std::weak_ptr<Banner>> banners;

    // The full-screen ad on show.
    std::shared_ptr<FullScreenAd> showing;
    Format showingFormat = Format::Interstitial;
    std::string showingUnit;
    double shownAt = 0;
    bool rewardPaid = false;
    std::function<void(double)> onReward;

    // Never runs the work on the spot. Even a delay of 0 waits for a step, so a callback cannot
    // fire inside the call that asked for it.
    void later(double delay, std::function<void()> run) {
        due.push_back({now + delay, serial++, std::move(run)});
    }

    double latencyOf(Format f) const { return config.formats[int(f)].latency.value_or(config.latency); }

    // Decides one load: the scripted sequence first, one entry per load, then a fixed outcome,
    // then chance. The draw lies in [0, 1), so with the strict comparison a fillRate of 1 fills
    // each time and 0 does not fill at all.
    Outcome next(Format f) {
        FormatConfig& c = config.formats[int(f)];
        if (!c.sequence.empty()) {
            Outcome o = c.sequence.front();
            c.sequence.pop_front();
            return o;
        }
        if (c.fixed) return *c.fixed;
        return std::uniform_real_distribution<double>(0, 1)(random) < c.fillRate ? Outcome::Fill
                                                                                  : Outcome::NoFill;
    }

    std::string responseInfo(const std::string& unit) const {
        return "simulated ad network, test ad for ad unit " + unit;
    }

    // Called when the load is requested, before its latency, so loads that later fail or are
    // dropped are listed too. With the extra "npa" set to "1" the log line ends in ", extras
    // npa=1".
    void record(Format f, const std::string& unit, const AdRequest& request) {
        requests.push_back({f, unit, request, now});
        if (!log) return;
        std::string extras;
        for (auto& [k, v] : request.extras) extras += (extras.empty() ? "" : ", ") + k + "=" + v;
        log(std::string("ads: ") + formatName(f) + " load for " + unit +
            (extras.empty() ? ", no extras" : ", extras " + extras));
    }

    // Shows a full-screen ad, or tells it why not.
    void present(const std::shared_ptr<FullScreenAd>& ad, Format format, const std::string& unit,
                 bool& shown, bool destroyed, std::function<void(double)> reward) {
        std::weak_ptr<FullScreenAd> weak = ad;
        // Refusals are queued like other events, so failedToShow arrives on a later step and not
        // inside show(). The weak pointer lets the caller drop the ad meanwhile; the message is
        // then discarded.
        auto failWith = [&](std::string message) {
            later(0, [weak, message] {
                if (auto a = weak.lock(); a && a->events.failedToShow) a->events.failedToShow(AdError{message});
            });
        };
        if (destroyed) return failWith("The ad has been destroyed.");
        if (shown) return failWith("The ad has already been shown.");
        if (showing) return failWith("Another full-screen ad is showing.");
        // This is the ad's own flag, passed by reference. It is set only after the three checks,
        // so an ad refused because another one was up can still be shown later.
        shown = true;
        // The strong reference keeps the ad alive while it is on screen, even if the caller lets
        // go of it.
        showing = ad;
        showingFormat = format;
        showingUnit = unit;
        shownAt = now;
        rewardPaid = false;
        onReward = std::move(reward);
        // The listener is told at once, whereas opened, impression and paid follow on a later
        // step: the game can pause before another frame runs.
        if (fullScreenChanged) fullScreenChanged(true);
        later(0, [weak] {
            auto a = weak.lock();
            if (!a) return;
            if (a->events.opened) a->events.opened();
            if (a->events.impression) a->events.impression();
            if (a->events.paid) a->events.paid(kPaidValue, kPaidCurrency);
        });
    }

    // Seconds from showing until the ad may be closed. An app-open ad takes the default and can be
    // closed immediately.
    double closeAfter() const {
        switch (showingFormat) {
            case Format::Interstitial: return kInterstitialCloseAfter;
            case Format::Rewarded: return kRewardedCountdown;
            default: return 0;
        }
    }

    bool closable() const { return showing && now - shownAt >= closeAfter(); }

    void close() {
        // Taken out of the state before the callbacks run, so a closed handler can show the next
        // ad straight away without being told that another one is showing. The local pointer keeps
        // the closing ad alive until its handler returns.
        auto ad = std::move(showing);
        showing.reset();
        onReward = nullptr;
        if (fullScreenChanged) fullScreenChanged(false);
        if (ad && ad->events.closed) ad->events.closed();
    }

    AdBox closeBox() const {
        // At least 12 mm (76 dp at 160 dp an inch): a small child's fingertip finds it.
        float side = 80 * pixelsPerDp, margin = 16 * pixelsPerDp;
        // Top right corner. On a 1280 pixel wide screen at 2 pixels per dp the side is 160 and the
        // margin 32, so the box starts at x = 1280 - 160 - 32 = 1088, y = 32.
        return {float(screenWidth) - side - margin, margin, side, side};
    }
};

// ---- full-screen ads ---------------------------------------------------------------------------

namespace {

// The part common to all full-screen ads: one showing per ad, and a weak link to the network. An
// ad that outlives the network stays usable but inert: show() does nothing and responseInfo() is
// empty.
template <class Base>
class SimFullScreen : public Base, public std::enable_shared_from_this<SimFullScreen<Base>> {
public:
    SimFullScreen(std::weak_ptr<SimulatedAdNetwork::State> state, Format format, std::string unit)
        : state_(std::move(state)), format_(format), unit_(std::move(unit)) {}
    // Looks only at this ad's own flags. While another ad is on screen it can still return true,
    // and show() then ends in failedToShow.
    bool canShow() const override { return !shown_ && !destroyed_; }
    // Only blocks a later show(); an ad already on screen stays up until it is closed.
    void destroy() override { destroyed_ = true; }
    std::string responseInfo() const override {
        auto s = state_.lock();
        return s ? s->responseInfo(unit_) : "";
    }

protected:
    // Needs the ad to be owned by a shared_ptr, as loadFullScreen creates it, because the state
    // keeps a reference while the ad is up.
    void present(std::function<void(double)> reward) {
        if (auto s = state_.lock())
            s->present(this->shared_from_this(), format_, unit_, shown_, destroyed_, std::move(reward));
    }

private:
    std::weak_ptr<SimulatedAdNetwork::State> state_;
    Format format_;
    std::string unit_;
    bool shown_ = false;
    bool destroyed_ = false;
};

// Serves the interstitial and app-open interfaces, whose show() takes no reward callback, so a
// null one is passed on.
template <class Base>
class Plain : public SimFullScreen<Base> {
public:
    using SimFullScreen<Base>::SimFullScreen;
    void show() override { this->present(nullptr); }
};

class Rewarded : public SimFullScreen<RewardedAd> {
public:
    using SimFullScreen::SimFullScreen;
    void show(std::function<void(double)> onRewardEarned) override { present(std::move(onRewardEarned)); }
};

}  // namespace

// ---- banner views -------------------------------------------------------------------------------

struct SimulatedAdNetwork::State::Banner : BannerView, std::enable_shared_from_this<Banner> {
    std::weak_ptr<State> state;
    std::string unit;
    AdSize size;
    // Worked out once in createBanner, in pixels; a later change of screen size does not move the
    // banner.
    AdBox box;
    bool loaded = false, visible = false, destroyed = false;

    Format format() const { return size == AdSize::MediumRectangle ? Format::Rectangle : Format::Banner; }

    // Records the request now and settles it after the latency. A fill makes the banner visible by
    // itself, even if hide() was called while it was loading; a reload that does not fill leaves
    // an earlier ad in place.
    void load(const AdRequest& request) override {
        auto s = state.lock();
        if (!s || destroyed) return;
        s->record(format(), unit, request);
        std::weak_ptr<Banner> weak = shared_from_this();
        // The state's own queue holds this closure, so a shared pointer to the state would keep it
        // alive in a cycle. The raw pointer is enough because only the state's step runs the
        // closure.
        s->later(s->latencyOf(format()), [weak, s = s.get()] {
            auto b = weak.lock();
            if (!b || b->destroyed) return;
            switch (s->next(b->format())) {
                case Outcome::Fill:
                    b->loaded = b->visible = true;
                    if (b->events.loaded) b->events.loaded();
                    if (b->events.impression) b->events.impression();
                    if (b->events.paid) b->events.paid(kPaidValue, kPaidCurrency);
                    break;
                case Outcome::NoFill:
                    if (b->events.failed) b->events.failed(AdError{kNoFillMessage});
                    break;
                case Outcome::Fail:
                    if (b->events.failed) b->events.failed(AdError{kNetworkErrorMessage});
                    break;
                // Neither loaded nor failed is raised, so the caller gets no answer to this load.
                case Outcome::Null:
                    break;
            }
        });
    }
    // Before the first fill this leaves the banner hidden, and the call is not remembered.
    void show() override { visible = loaded && !destroyed; }
    void hide() override { visible = false; }
    void destroy() override {
        destroyed = true;
        visible = false;
    }
};

// ---- the network ------------------------------------------------------------------------------

SimulatedAdNetwork::SimulatedAdNetwork(NetworkConfig config, bool headless, uint64_t seed)
    : state_(std::make_shared<State>()) {
    state_->config = std::move(config);
    state_->headless = headless;
    // The same seed and the same order of completed loads repeat the same random outcomes.
    state_->random.seed(seed);
}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

std::unique_ptr<SimulatedAdNetwork> SimulatedAdNetwork::fromFile(const std::string& file, bool headless,
                                                                 uint64_t seed, std::string& error) {
    std::error_code ec;
    // The error_code overload does not throw; a path that does not exist gives false here and is
    // reported by the read check below.
    if (std::filesystem::is_directory(file, ec)) {
        error = "the ad network configuration " + file + " is a directory, not a file";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    // One byte past the cap tells a file that is too large without reading all of it.
    std::string text(kMaxConfigBytes + 1, '\0');
    if (in) in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer ends the read with both the fail and the end-of-file flags,
    // which is the normal case. Failure without end-of-file means the file could not be opened or
    // read.
    if (!in && !in.eof()) {
        error = "cannot read the ad network configuration " + file;
        return nullptr;
    }
    text.resize(size_t(in.gcount()));
    // The buffer is one byte longer than the cap, so a file of exactly kMaxConfigBytes passes and
    // the extra byte gives a larger one away.
    if (text.size() > kMaxConfigBytes) {
        error = file + ": larger than " + std::to_string(kMaxConfigBytes) +
                " bytes; an ad network configuration is a small JSON file";
        return nullptr;
    }
    auto config = NetworkConfig::parse(text, file, error);
    if (!config) return nullptr;
    return std::make_unique<SimulatedAdNetwork>(std::move(*config), headless, seed);
}

void SimulatedAdNetwork::setLog(std::function<void(const std::string&)> log) { state_->log = std::move(log); }

void SimulatedAdNetwork::setFullScreenListener(std::function<void(bool up)> listener) {
    state_->fullScreenChanged = std::move(listener);
}

const std::vector<SimulatedAdNetwork::Request>& SimulatedAdNetwork::requests() const {
    return state_->requests;
}

// Advances the clock, completes what is due, then looks after the ad on screen: pays the reward
// once and, in headless runs, closes the ad.
void SimulatedAdNetwork::step(double unscaledNow) {
    State& s = *state_;
    s.now = unscaledNow;
    // Only what was due before this step runs now; what it queues waits for the next one.
    std::vector<State::Due> ready;
    for (auto it = s.due.begin(); it != s.due.end();) {
        if (it->at <= s.now) {
            ready.push_back(std::move(*it));
            it = s.due.erase(it);
        } else {
            ++it;
        }
    }
    // The queue is in order of request, not of due time. A load queued first with 3 seconds of
    // latency must finish after one queued second with 1 second; equal times fall back to the
    // serial number.
    std::sort(ready.begin(), ready.end(),
              [](const State::Due& a, const State::Due& b) { return a.at != b.at ? a.at < b.at : a.serial < b.serial; });
    auto keep = state_;  // a completion may drop the last outside reference to the network
    for (auto& d : ready) d.run();

    if (!s.showing) return;
    double shownFor = s.now - s.shownAt;
    if (s.showingFormat == Format::Rewarded && !s.rewardPaid && shownFor >= kRewardedCountdown) {
        // Set before the callback, so a handler that re-enters the network cannot cause a second
        // payout.
        s.rewardPaid = true;
        // Calls a copy, because the handler may close the ad, and close() clears onReward while it
        // would still be running.
        if (auto pay = s.onReward) pay(1);
    }
    // showing is tested again since the reward handler may have closed the ad.
    if (s.headless && s.showing && shownFor >= s.closeAfter() + kHeadlessCloseDelay) s.close();
}

// Without a format the outcome applies to all of them. The scripted sequence is cleared because
// next() would otherwise prefer it to the fixed outcome.
void SimulatedAdNetwork::setOutcome(std::optional<Format> format, Outcome outcome) {
    for (int i = 0; i < kFormatCount; ++i) {
        if (format && int(*format) != i) continue;
        state_->config.formats[i].sequence.clear();
        state_->config.formats[i].fixed = outcome;
    }
}

void SimulatedAdNetwork::script(Format format, std::deque<Outcome> outcomes) {
    // Replaces what was left of the old script. Once it runs out, the format returns to its fixed
    // outcome if it has one, else to its fillRate.
    state_->config.formats[int(format)].sequence = std::move(outcomes);
}

void SimulatedAdNetwork::setLatency(double seconds) {
    state_->config.latency = seconds;
    // A format's own latency would win over the new value, so those are removed. Work already
    // queued keeps its due time.
    for (auto& f : state_->config.formats) f.latency.reset();
}

void SimulatedAdNetwork::setScreen(int width, int height, float pixelsPerDp) {
    state_->screenWidth = std::max(width, 1);
    state_->screenHeight = std::max(height, 1);
    // createBanner divides by this value, so zero and negative densities become 1.
    state_->pixelsPerDp = pixelsPerDp > 0 ? pixelsPerDp : 1;
}

std::optional<FullScreenView> SimulatedAdNetwork::fullScreen() const {
    const State& s = *state_;
    if (!s.showing) return std::nullopt;
    FullScreenView v;
    v.format = s.showingFormat;
    v.unitId = s.showingUnit;
    v.shownFor = s.now - s.shownAt;
    v.closeAfter = s.closeAfter();
    v.rewarded = s.showingFormat == Format::Rewarded;
    // Whole seconds left, rounded up: after 0.2 seconds 4.8 shows as 5, after 4.5 it shows 1, and
    // from 5 seconds on it stays at 0.
    if (v.rewarded) v.countdown = std::max(0, int(std::ceil(kRewardedCountdown - v.shownFor)));
    v.closable = s.closable();
    return v;
}

bool SimulatedAdNetwork::fullScreenUp() const { return bool(state_->showing); }

std::vector<BannerPlaceholder> SimulatedAdNetwork::visibleBanners() const {
    std::vector<BannerPlaceholder> out;
    auto& list = state_->banners;
    // Banners whose owners have let go are cleared out here, so the list does not keep growing
    // with dead entries.
    std::erase_if(list, [](const std::weak_ptr<State::Banner>& w) { return w.expired(); });
    for (auto& w : list)
        if (auto b = w.lock(); b && b->visible) out.push_back({b->box, b->size, b->unit});
    return out;
}

AdBox SimulatedAdNetwork::closeButton() const { return state_->closeBox(); }

// Returns true when an ad took the tap. A full-screen ad takes them all, so nothing beneath it
// reacts, and a tap on the close box before the ad is closable counts as a click on the ad. Among
// overlapping banners the one created first gets the tap.
bool SimulatedAdNetwork::click(float x, float y) {
    State& s = *state_;
    if (s.showing) {
        if (s.closable() && s.closeBox().contains(x, y)) s.close();
        else if (s.showing->events.clicked) s.showing->events.clicked();
        return true;
    }
    for (auto& w : s.banners)
        if (auto b = w.lock(); b && b->visible && b->box.contains(x, y)) {
            if (b->events.clicked) b->events.clicked();
            return true;
        }
    return false;
}

bool SimulatedAdNetwork::back() {
    if (!state_->showing) return false;
    if (state_->closable()) state_->close();
    return true;  // before the close button is up the back key does nothing, as on a phone
}

// Closes without coordinates. Unlike back(), it returns false while the ad is still held open, so
// the caller learns whether it closed.
bool SimulatedAdNetwork::tapClose() {
    if (!state_->closable()) return false;
    state_->close();
    return true;
}

bool SimulatedAdNetwork::canRequestAds() const { return state_->config.canRequestAds; }

void SimulatedAdNetwork::gatherConsent(std::function<void(std::optional<std::string>)> done) {
    // Answers on the next step, whatever the configured latency. The error is copied at the time
    // of the call.
    state_->later(0, [done = std::move(done), error = state_->config.consentError] { done(error); });
}

void SimulatedAdNetwork::initialize(std::function<void(std::optional<InitializationStatus>)> done) {
    State& s = *state_;
    bool ok = true;
    // The result is taken at the call and not at completion, so overlapping attempts use the list
    // in the order they were made. An empty list means success.
    if (!s.config.initializations.empty()) {
        ok = s.config.initializations.front();
        s.config.initializations.pop_front();
    }
    s.later(s.config.latency, [done = std::move(done), ok] {
        if (!ok) return done(std::nullopt);
        InitializationStatus status;
        status.adapters["zb.ads.SimulatedAdNetwork"] = AdapterState::Ready;
        done(status);
    });
}

namespace {

// The common path of the three full-screen loads: Ad is the interface the caller sees, Made the
// class created on a fill. If the network is gone when the load falls due, done is not called.
template <class Ad, class Made>
void loadFullScreen(const std::shared_ptr<SimulatedAdNetwork::State>& s, Format format,
                    const std::string& unit, const AdRequest& request, LoadCallback<Ad> done) {
    s->record(format, unit, request);
    std::weak_ptr<SimulatedAdNetwork::State> weak = s;
    s->later(s->latencyOf(format), [weak, format, unit, done = std::move(done)] {
        auto state = weak.lock();
        if (!state) return;
        // The outcome is drawn only now, so a setOutcome or script call made while the load was
        // waiting still decides it.
        switch (state->next(format)) {
            case Outcome::Fill: return done(std::make_shared<Made>(weak, format, unit), std::nullopt);
            case Outcome::NoFill: return done(nullptr, AdError{kNoFillMessage});
            case Outcome::Fail: return done(nullptr, AdError{kNetworkErrorMessage});
            // Neither an ad nor an error: a caller that takes a missing error for success would
            // dereference null.
            case Outcome::Null: return done(nullptr, std::nullopt);
        }
    });
}

}  // namespace

void SimulatedAdNetwork::loadAppOpen(const std::string& unitId, const AdRequest& request,
                                     LoadCallback<AppOpenAd> done) {
    loadFullScreen<AppOpenAd, Plain<AppOpenAd>>(state_, Format::AppOpen, unitId, request, std::move(done));
}

void SimulatedAdNetwork::loadInterstitial(const std::string& unitId, const AdRequest& request,
                                          LoadCallback<InterstitialAd> done) {
    loadFullScreen<InterstitialAd, Plain<InterstitialAd>>(state_, Format::Interstitial, unitId, request,
                                                          std::move(done));
}

void SimulatedAdNetwork::loadRewarded(const std::string& unitId, const AdRequest& request,
                                      LoadCallback<RewardedAd> done) {
    loadFullScreen<RewardedAd, Rewarded>(state_, Format::Rewarded, unitId, request, std::move(done));
}

std::shared_ptr<BannerView> SimulatedAdNetwork::createBanner(const std::string& unitId, AdSize size,
                                                             AdPosition position) {
    State& s = *state_;
    auto b = std::make_shared<State::Banner>();
    b->state = state_;
    b->unit = unitId;
    b->size = size;
    float dp = s.pixelsPerDp, w = 0, h = 0;
    float screenW = float(s.screenWidth), screenH = float(s.screenHeight);
    switch (size) {
        // Sizes are given in dp and turned into pixels: at 2 pixels per dp this banner is 640 by
        // 100.
        case AdSize::Banner: w = 320 * dp, h = 50 * dp; break;
        case AdSize::MediumRectangle: w = 300 * dp, h = 250 * dp; break;
        case AdSize::AnchoredAdaptive:
            // Full width; 15 % of the screen height in the orientation of this moment, 50 to 90 dp.
            w = screenW;
            // A 720 pixel high screen at 2 pixels per dp is 360 dp, and 15 % of that is 54 dp, or
            // 108 pixels. At 1 pixel per dp the result would be 108 dp and is capped at 90.
            h = std::clamp(std::round(screenH / dp * 0.15f), 50.0f, 90.0f) * dp;
            break;
    }
    // Coordinates run from the top left corner. A 640 pixel wide banner on a 1280 pixel screen is
    // centred at x = 320 and right-aligned at x = 640.
    float left = 0, centreX = (screenW - w) / 2, right = screenW - w;
    float top = 0, centreY = (screenH - h) / 2, bottom = screenH - h;
    switch (position) {
        case AdPosition::Top: b->box = {centreX, top, w, h}; break;
        case AdPosition::Bottom: b->box = {centreX, bottom, w, h}; break;
        case AdPosition::TopLeft: b->box = {left, top, w, h}; break;
        case AdPosition::TopRight: b->box = {right, top, w, h}; break;
        case AdPosition::BottomLeft: b->box = {left, bottom, w, h}; break;
        case AdPosition::BottomRight: b->box = {right, bottom, w, h}; break;
        case AdPosition::Center: b->box = {centreX, centreY, w, h}; break;
    }
    // Stored as a weak reference, so the caller has to keep the returned pointer for as long as
    // the banner should exist.
    s.banners.push_back(b);
    return b;
}

}  // namespace zb::ads
