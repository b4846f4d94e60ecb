// The ad manager on the simulated network: what each format asks for, and when, as the network
// answers; the retry tables are the network's outcomes against the times of the requests.

#include <gtest/gtest.h>

#include "ads_fixture.hpp"
#include "platform/engine/log.hpp"

namespace zb {
namespace {

constexpr float kFrame = 0.05f;  // coarse frames keep a 1000 s run quick; times are checked to one

struct AdRun : test::AdsEngine {
    // Owned by the ad service. A test that attaches another network must point this at the new
    // one.
    ads::SimulatedAdNetwork* net = nullptr;

    // A manager that does not start on its own: the test calls what it tests.
    AdRun() {
        ads::NetworkConfig config;
        // With no latency, the gap between two requests is the retry delay plus a few frames.
        config.latency = 0;
        config.canRequestAds = false;
        auto network = std::make_unique<ads::SimulatedAdNetwork>(config, true, 7);
        net = network.get();
        service.attach(std::move(network));
        ads->interstitalAdIds = {"i0", "i1", "i2"};
        ads->rewardedAdIds = {"r0", "r1", "r2"};
        ads->appOpenAdIds = {"a0", "a1", "a2"};
        ads->rectangleAdId = "rect";
        ads->bannerAdIds = {"menu", "game"};
    }

    void run(float seconds) { f.seconds(seconds, kFrame); }

    // The requests of one format, oldest first, as pointers into the network's own record. It is a
    // snapshot: call it again after running more frames.
    std::vector<const ads::SimulatedAdNetwork::Request*> requests(ads::Format format) const {
        std::vector<const ads::SimulatedAdNetwork::Request*> out;
        for (auto& r : net->requests())
            if (r.format == format) out.push_back(&r);
        return out;
    }
    // Counts lines that contain the text anywhere, so a short text such as "Banner ad" matches
    // several different messages.
    int logged(std::string_view text) const {
        int n = 0;
        for (auto& l : f.log.lines()) n += l.text.find(text) != std::string::npos;
        return n;
    }
};

struct OnTheNetwork : ::testing::Test, AdRun {};

struct RetryCase {
    const char* name;
    ads::Format format;
    std::function<void(AdManager&)> start;
    // May cover only the first gaps; the total checks the rest.
    std::vector<float> gaps;             // seconds from each request to the next
    std::vector<std::string> units;      // of the requests, in order
    // Includes the first request: 21 is one load and twenty retries, 11 is one load and ten.
    size_t total;                        // requests in all, once the retries have stopped
    const char* stopLine;                // status line at the stop, or none
};

TEST(AdRetries, FailedLoadsAreRetriedByTheTableOfEachFormat) {
    using O = ads::Outcome;
    // Doubles up to 64 s and then stays there, so the seventh gap equals the sixth.
    std::vector<float> exponential{2, 4, 8, 16, 32, 64, 64};
    // The first unit depends on the entry point: RequestInterstitial and LoadAppOpenAd begin with
    // the first id, while RequestRewarded advances before loading and begins with r1.
    const RetryCase cases[] = {
        {"interstitial: the next unit while none has loaded", ads::Format::Interstitial,
         [](AdManager& m) { m.RequestInterstitial(); }, exponential,
         {"i0", "i1", "i2", "i0", "i1"}, 21, "Interstitail is not available Right Now"},
        {"rewarded from the start-up: rotates on every retry", ads::Format::Rewarded,
         [](AdManager& m) { m.RequestRewarded(); }, exponential,
         {"r1", "r2", "r0", "r1"}, 21, "Rewarded is not available Right Now"},
        {"rectangle", ads::Format::Rectangle, [](AdManager& m) { m.RequestRectangleAd(); },
         exponential, {"rect", "rect"}, 21, nullptr},
        {"app-open: linear, rotating, ten retries", ads::Format::AppOpen, [](AdManager& m) { m.LoadAppOpenAd(); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {"a0", "a1", "a2", "a0"}, 11, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdRun t;  // a fresh run for each format
        t.net->setOutcome(std::nullopt, O::Fail);
        t.f.frames(1, kFrame);
        c.start(*t.ads);
        // Twenty exponential delays take 62 + 15 * 64 = 1022 s. One more retry would be due near
        // 1086 s, so this run is long enough to show that it never comes.
        t.run(1100);
        auto got = t.requests(c.format);
        ASSERT_EQ(got.size(), c.total);
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            // A retry may not be early, but may be up to three frames late, since the answer, the
            // bookkeeping and the delayed call all fall on frames: a 2 s gap passes from 1.999 to
            // 2.151 s.
            double gap = got[i + 1]->at - got[i]->at;
            EXPECT_GE(gap, c.gaps[i] - 0.001) << "retry " << i + 1;
            EXPECT_LE(gap, c.gaps[i] + 3 * kFrame + 0.001) << "retry " << i + 1;
        }
        for (size_t i = 0; i < c.units.size(); ++i) EXPECT_EQ(got[i]->unitId, c.units[i]) << "request " << i + 1;
        if (c.stopLine) {
            // Exactly one line: the stop is reported once and not repeated during the rest of the
            // run.
            EXPECT_EQ(t.logged(c.stopLine), 1);
        }
    }
}

TEST_F(OnTheNetwork, AfterAnInterstitialHasLoadedReloadsKeepItsUnitAndTheCounterStartsAgain) {
    using O = ads::Outcome;
    // The scripted outcomes are used up first; after the fill, every later load gets this failure.
    net->setOutcome(ads::Format::Interstitial, O::Fail);
    net->script(ads::Format::Interstitial, {O::Fail, O::Fail, O::Fill});
    f.frames(1, kFrame);
    ads->RequestInterstitial();
    run(7);  // i0 fails, 2 s: i1 fails, 4 s: i2 loads
    ASSERT_TRUE(ads->holdsInterstitial());
    EXPECT_EQ(ads->interstitialFailedCounter, 0);
    EXPECT_TRUE(ads->initLoaded);
    ads->ShowInterstitial();  // closes by itself 3 s later, and the close reloads
    // The close comes at about 3 s and its reload fails, so retries follow at about 5, 9 and 17 s.
    // That gives at least the six requests compared below.
    run(20);
    auto got = requests(ads::Format::Interstitial);
    ASSERT_GE(got.size(), 6u);
    std::vector<std::string> units;
    for (auto* r : got) units.push_back(r->unitId);
    EXPECT_EQ(std::vector<std::string>(units.begin(), units.begin() + 6),
              (std::vector<std::string>{"i0", "i1", "i2", "i2", "i2", "i2"}));
    // Had the counter gone on from the two earlier failures, this gap would be 8 s instead of 2.
    EXPECT_NEAR(got[4]->at - got[3]->at, 2, 3 * kFrame) << "the counter started again";
    EXPECT_NEAR(got[5]->at - got[4]->at, 4, 3 * kFrame);
}

TEST_F(OnTheNetwork, TheRewardedCounterRunsAcrossASuccessAndStopsAtTheTwentyFirstFailure) {
    using O = ads::Outcome;
    // Ten failures cost 62 + 5 * 64 = 382 s of delays before the fill, well within the 600 s run.
    std::deque<O> first(10, O::Fail);
    first.push_back(O::Fill);
    net->setOutcome(ads::Format::Rewarded, O::Fail);
    net->script(ads::Format::Rewarded, first);
    f.frames(1, kFrame);
    ads->CreateAndLoadRewardedAd();
    run(600);
    ASSERT_TRUE(ads->holdsRewarded());
    // Unlike the interstitial counter, this one is not cleared by a successful load.
    EXPECT_EQ(ads->rewardedFailedCounter, 10);
    ads->ShowRewardedAd();  // its close reloads, and the next failures go on counting from 10
    run(800);
    // Eleven requests up to the fill, then the reload on close and ten retries, which bring the
    // counter from 10 to 21. Those ten delays at 64 s take 640 of the 800 s.
    EXPECT_EQ(requests(ads::Format::Rewarded).size(), 22u);
    EXPECT_EQ(ads->rewardedFailedCounter, 21);
    EXPECT_TRUE(ads->isRewardedStopped);
    EXPECT_EQ(logged("Rewarded is not available Right Now"), 1);
}

TEST_F(OnTheNetwork, InitialisationRunsOnceHoweverManyTriggersAndAgainAfterAFailure) {
    // Applies to ad loads only; initialisation has its own outcome and still succeeds.
    net->setOutcome(std::nullopt, ads::Outcome::NoFill);
    f.frames(1, kFrame);
    ads->gameObject().setActive(true);  // the start step: can-request, gathering start and end
    f.frames(3, kFrame);
    // One more trigger on top of those from the start step; it must not start a second
    // initialisation.
    ads->IntializeMobileAds();
    run(2);
    EXPECT_EQ(logged("Initializing the ad SDK."), 1);
    EXPECT_EQ(logged("Ad SDK initialization complete."), 1);
    EXPECT_EQ(AdManager::_isInitialized, 1);
}

TEST_F(OnTheNetwork, AFailedInitialisationLetsTheNextTriggerTryAgain) {
    ads::NetworkConfig config;
    config.latency = 0;
    config.canRequestAds = false;  // only the gathering start triggers it, once
    // One result for each attempt, in order: the first fails and the second succeeds.
    config.initializations = {false, true};
    auto network = std::make_unique<ads::SimulatedAdNetwork>(config, true, 7);
    net = network.get();
    service.attach(std::move(network));
    // The outcome belongs to the network object, so it is set again on the new one.
    net->setOutcome(std::nullopt, ads::Outcome::NoFill);
    ads->gameObject().setActive(true);
    run(1);
    EXPECT_EQ(logged("Initializing the ad SDK."), 1) << "one start however many triggers";
    EXPECT_EQ(logged("Ad SDK initialization failed."), 1);
    // A failure leaves -1 and a success 1; after the -1 another trigger may start the SDK again.
    EXPECT_EQ(AdManager::_isInitialized, -1);
    ads->IntializeMobileAds();
    // Short enough that no failed load has been retried yet: the earliest retry, app-open's, is
    // due a full second after its failure. Each format below therefore shows just its first
    // request.
    run(1);
    EXPECT_EQ(logged("Initializing the ad SDK."), 2);
    EXPECT_EQ(AdManager::_isInitialized, 1);
    // Its completion asks for the first banner, app-open, interstitial and rewarded ads.
    EXPECT_EQ(requests(ads::Format::Banner).size(), 1u);
    EXPECT_EQ(requests(ads::Format::AppOpen).size(), 1u);
    EXPECT_EQ(requests(ads::Format::Interstitial).size(), 1u);
    ASSERT_EQ(requests(ads::Format::Rewarded).size(), 1u);
    EXPECT_EQ(requests(ads::Format::Rewarded)[0]->unitId, "r1") << "the start-up load advances first";
}

TEST(AdRetries, ABannerIsNeverRetriedWhateverTheNetworkAnswers) {
    struct Case {
        ads::Outcome outcome;
        const char* status;  // the status line it writes, or none
        bool visible;
    };
    const Case cases[] = {
        {ads::Outcome::Fill, "Banner ad loaded.", true},
        {ads::Outcome::NoFill, "Banner ad failed to load with error: No fill.", false},
        {ads::Outcome::Fail, "Banner ad failed to load with error: Network error", false},
        {ads::Outcome::Null, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        AdRun t;
        t.net->setOutcome(ads::Format::Banner, c.outcome);
        t.f.frames(1, kFrame);
        t.ads->RequestBannerAdGamePlay();
        // 100 s would hold five retries on the exponential table, so a single request shows that
        // there are none.
        t.run(100);
        auto got = t.requests(ads::Format::Banner);
        ASSERT_EQ(got.size(), 1u);
        // The gameplay banner uses the second of the two banner ids.
        EXPECT_EQ(got[0]->unitId, "game");
        EXPECT_EQ(got[0]->request.extras, (std::map<std::string, std::string>{{"npa", "1"}}));
        EXPECT_EQ(t.logged("Creating banner view*********"), 1);
        if (c.status) {
            EXPECT_EQ(t.logged(c.status), 1);
        }
        // A filled banner writes 1 + 2 = 3 matching lines, a refused one only its error, and a
        // null answer none.
        EXPECT_EQ(t.logged("Banner ad"), c.status ? 1 + 2 * c.visible : 0) << "with an impression and a paid event when it shows";
        EXPECT_EQ(t.net->visibleBanners().size(), size_t(c.visible));
    }
}

TEST_F(OnTheNetwork, ThePanelsRectangleHidesWithItAndComesBackFreshlyLoaded) {
    net->setOutcome(std::nullopt, ads::Outcome::NoFill);
    net->setOutcome(ads::Format::Rectangle, ads::Outcome::Fill);
    // Long enough for the checks to fall on both sides of the load: nothing is visible after 0.2
    // s, and the rectangle is there after 0.7 s.
    net->setLatency(0.5);
    ads->gameObject().setActive(true);
    f.frames(1, kFrame);
    auto* panel = f.make("PausePanel");
    // Inactive while the component is added, so that the activation below is what brings up the
    // first rectangle.
    panel->setActive(false);
    panel->addComponent<ShowHideRectangleAds>();
    panel->setActive(true);
    run(0.2f);
    EXPECT_TRUE(net->visibleBanners().empty()) << "visible once loaded";
    run(0.5f);
    ASSERT_EQ(net->visibleBanners().size(), 1u);
    EXPECT_EQ(net->visibleBanners()[0].size, ads::AdSize::MediumRectangle);
    panel->setActive(false);
    f.frames(1, kFrame);
    EXPECT_TRUE(net->visibleBanners().empty());
    panel->setActive(true);
    f.frames(1, kFrame);
    EXPECT_TRUE(net->visibleBanners().empty()) << "the hidden one is gone, the new one still loading";
    run(0.6f);
    EXPECT_EQ(net->visibleBanners().size(), 1u);
    auto got = requests(ads::Format::Rectangle);
    // One request for each time the panel was activated: the hidden rectangle is replaced, not
    // shown again.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1]->request.extras.at("npa"), "1");
}

}  // namespace
}  // namespace zb
