/*
 * Drives the ad manager against an SDK that answers only when a test tells it to. FakeSdk records
 * the unit of each full-screen request and keeps its completion callback; the test then calls that
 * callback with an ad or an error and watches what the manager does next. Rewards and toasts
 * happen inside the call that causes them, while status lines and retry bookkeeping wait for a
 * later frame, so tests step frames between a completion and those checks. The fixture attaches
 * the fake and fills in the unit ids before it activates the manager's object.
 */
#include <gtest/gtest.h>

#include "ads_fixture.hpp"

namespace zb {
namespace {

// An SDK that records loads and lets the test complete them.
class FakeSdk : public ads::NullAdSdk {
public:
    // Units in the order requested: the size is the number of requests so far and back() is the
    // latest one.
    std::vector<std::string> interstitialUnits, rewardedUnits;
    int initializations = 0;
    // The completion callback is dropped, so initialisation never finishes here and the loads that
    // would follow it never come; a test sees only the requests it causes itself.
    void initialize(std::function<void(std::optional<ads::InitializationStatus>)>) override { ++initializations; }
    // Holds just the latest request's callback; a newer request of the same format replaces it.
    ads::LoadCallback<ads::RewardedAd> rewardedDone;
    ads::LoadCallback<ads::InterstitialAd> interstitialDone;
    void loadInterstitial(const std::string& unit, const ads::AdRequest&,
                          ads::LoadCallback<ads::InterstitialAd> done) override {
        interstitialUnits.push_back(unit);
        interstitialDone = std::move(done);
    }
    void loadRewarded(const std::string& unit, const ads::AdRequest&,
                      ads::LoadCallback<ads::RewardedAd> done) override {
        rewardedUnits.push_back(unit);
        rewardedDone = std::move(done);
    }
};

// Pays inside show(), so the listeners have already run when ShowRewardedAd returns. It stays
// showable afterwards, which lets a test show the same ad twice without a second load.
class PayingRewarded : public ads::RewardedAd {
public:
    bool canShow() const override { return true; }
    void destroy() override {}
    std::string responseInfo() const override { return ""; }
    void show(std::function<void(double)> onReward) override { onReward(1); }
};

// The test keeps its own shared pointer to the ad it hands over, so it can read the count while
// the manager holds it.
class CountingInterstitial : public ads::InterstitialAd {
public:
    int shows = 0;
    bool canShow() const override { return true; }
    void destroy() override {}
    std::string responseInfo() const override { return ""; }
    void show() override { ++shows; }
};

// Stands in for a screen that pays rewards. Offers find it by its type name and op name, so the
// strings passed to ShowRewardedAdFor must match the ones registered here.
class Listener : public Component {
    ZB_COMPONENT(Listener)
public:
    // Must be set before any op runs, as the ops write through it unchecked.
    std::vector<std::string>* calls = nullptr;
    static void reflect(TypeBuilder<Listener>& t) {
        t.op("AddFreeCash", &Listener::AddFreeCash);
        t.op("GetFreeBike", &Listener::GetFreeBike);
    }
    void AddFreeCash() { calls->push_back("AddFreeCash"); }
    void GetFreeBike() { calls->push_back("GetFreeBike"); }
};

struct AdManagerTest : ::testing::Test, test::AdsEngine {
    // Not owned: the ad service owns the fake, so the pointer is taken before ownership moves.
    FakeSdk* sdk;

    AdManagerTest() {
        auto fake = std::make_unique<FakeSdk>();
        sdk = fake.get();
        service.attach(std::unique_ptr<ads::AdSdk>(std::move(fake)));
        ads->rewardedAdIds = {"r0", "r1", "r2"};
        ads->interstitalAdIds = {"i0", "i1"};
        // Comes last, so that the start step on the first frame finds the SDK and the unit ids in
        // place.
        ads->gameObject().setActive(true);
    }
};

TEST_F(AdManagerTest, ShowInterstitialWithNothingLoadedDoesNothing) {
    f.frames(1);  // the start step's consent and initialisation lines
    size_t lines = f.log.size();
    ads->ShowInterstitial();
    f.frames(2);
    EXPECT_TRUE(sdk->interstitialUnits.empty());
    // Comparing the whole line count catches any message at all, including one written a frame
    // late.
    EXPECT_EQ(f.log.size(), lines);
}

TEST_F(AdManagerTest, ShowRewardedWithNoneHeldToastsLogsAndLoadsWithTheCurrentUnit) {
    ads->ShowRewardedAd();
    ASSERT_TRUE(toast->current(f.engine->time().unscaledTime));
    EXPECT_EQ(*toast->current(f.engine->time().unscaledTime),
              "Sorry! No Video is available. Kindly Try Again Later or Check Your Internet.");
    // This path loads the current unit, r0, without advancing; RequestRewarded in the retry test
    // advances first and starts at r1.
    EXPECT_EQ(sdk->rewardedUnits, std::vector<std::string>{"r0"});
    EXPECT_FALSE(f.logged("Rewarded ad is not ready yet.")) << "the status line comes a frame later";
    f.frames(1);
    EXPECT_TRUE(f.logged("Rewarded ad is not ready yet."));
}

TEST_F(AdManagerTest, AnEarnedRewardRunsEveryListenerOnceInOrderBeforeTheStatusLine) {
    std::vector<std::string> calls;
    auto* l = f.make("Bikes")->addComponent<Listener>();
    l->calls = &calls;
    ads->onRewardedAdComplete.addListener(*l, &Listener::AddFreeCash);
    ads->onRewardedAdComplete.addListener(*l, &Listener::GetFreeBike);
    ads->CreateAndLoadRewardedAd();
    // An ad with no error means a successful load; a failure passes a null ad with an error.
    sdk->rewardedDone(std::make_shared<PayingRewarded>(), std::nullopt);
    ads->ShowRewardedAd();
    EXPECT_EQ(calls, (std::vector<std::string>{"AddFreeCash", "GetFreeBike"}));
    EXPECT_FALSE(f.logged("Rewarded ad granted a reward: 1"));
    f.frames(1);
    EXPECT_TRUE(f.logged("Rewarded ad granted a reward: 1"));

    // Removal takes one op of the listener, not the whole component: the second showing adds only
    // GetFreeBike, making 2 + 1 = 3 calls.
    ads->onRewardedAdComplete.removeListener(*l, &Listener::AddFreeCash);
    ads->ShowRewardedAd();
    EXPECT_EQ(calls.back(), "GetFreeBike");
    EXPECT_EQ(calls.size(), 3u);
}

// A first launch: the consent question has no answer yet, so the SDK is not started and no
// full-screen ad goes over the question, even one loaded by hand; the answer lifts both.
TEST_F(AdManagerTest, WhileTheConsentQuestionWaitsTheSdkWaitsAndNothingShowsFullScreen) {
    // Set before the first frame, so the start step already finds a question waiting for its
    // answer.
    ads->consentDialog = refTo(f.make("ConsentDialog"));
    f.frames(2);  // the start step and the consent gathering's completion
    EXPECT_EQ(sdk->initializations, 0);
    EXPECT_TRUE(f.logged("Ad SDK initialization waits for the consent answer."));

    std::vector<std::string> calls;
    auto* l = f.make("Bikes")->addComponent<Listener>();
    l->calls = &calls;
    ads->onRewardedAdComplete.addListener(*l, &Listener::AddFreeCash);
    auto interstitial = std::make_shared<CountingInterstitial>();
    ads->RequestInterstitial();
    sdk->interstitialDone(interstitial, std::nullopt);
    ads->CreateAndLoadRewardedAd();
    sdk->rewardedDone(std::make_shared<PayingRewarded>(), std::nullopt);
    ads->ShowInterstitial();
    ads->ShowRewardedAd();
    EXPECT_EQ(interstitial->shows, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(toast->current(f.engine->time().unscaledTime)) << "no 'no video' toast over the question";

    // The answer starts the SDK within this call, as no frame runs before the check. The ads
    // loaded earlier are still held and can now be shown without another request.
    ads->DoNotAcceptGDPRConsenet();
    EXPECT_EQ(sdk->initializations, 1);
    ads->ShowInterstitial();
    ads->ShowRewardedAd();
    EXPECT_EQ(interstitial->shows, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"AddFreeCash"});
}

// The offer's own payment runs only when its screen's listener is not there to pay.
TEST_F(AdManagerTest, AnOfferIsPaidByItsListenerOrElseByTheAdManagerButNeverTwice) {
    struct Case {
        const char* name;
        void (Listener::*listening)();  // what the screen listens with; null: not listening
        bool destroyed;         // the screen's object destroyed (its scene unloaded) first
        int listenerCalls, offerPays;
    };
    // The last row pays on both sides: the listener is called for GetFreeBike, but the offer names
    // AddFreeCash, which nobody listens with, so the offer also pays itself.
    const Case cases[] = {
        {"the screen still listens", &Listener::AddFreeCash, false, 1, 0},
        {"the screen closed", nullptr, false, 0, 1},
        {"its scene unloaded", &Listener::AddFreeCash, true, 0, 1},
        {"another listener of that screen type does not count", &Listener::GetFreeBike, false, 1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        auto* screen = f.make("Bikes")->addComponent<Listener>();
        screen->calls = &calls;
        if (c.listening) ads->onRewardedAdComplete.addListener(*screen, c.listening);
        int paid = 0;
        ads->CreateAndLoadRewardedAd();
        sdk->rewardedDone(std::make_shared<PayingRewarded>(), std::nullopt);
        if (c.destroyed) {
            screen->gameObject().destroy();
            f.frames(1);
        }
        // Names the component type and the op expected to pay, then the payment to make if no such
        // listener is present.
        ads->ShowRewardedAdFor({"Listener", "AddFreeCash", [&paid] { ++paid; }});
        EXPECT_EQ(int(calls.size()), c.listenerCalls);
        EXPECT_EQ(paid, c.offerPays);
        // The listener points at this round's calls vector and is still registered, so it has to
        // go before the next round starts.
        if (!c.destroyed) screen->gameObject().destroy();
        f.frames(1);
    }
}

TEST_F(AdManagerTest, RewardedRetriesBackOffAndRotateThenStopAfterTwentyOne) {
    ads->RequestRewarded();  // as the initialisation does: advances first
    EXPECT_EQ(sdk->rewardedUnits.back(), "r1");
    std::vector<std::string> expectedUnits{"r2", "r0", "r1"};
    for (int failure = 1; failure <= 3; ++failure) {
        sdk->rewardedDone(nullptr, ads::AdError{"no fill"});
        f.frames(1);  // bookkeeping runs on the next frame
        // The delay doubles with each failure: 2, 4, then 8 s. The checks straddle the due time,
        // with no request 0.05 s before it and one 0.05 s after it.
        float delay = std::pow(2.0f, float(failure));
        f.seconds(delay - 0.05f);
        EXPECT_EQ(sdk->rewardedUnits.size(), size_t(failure)) << "retry " << failure << " too early";
        f.seconds(0.1f);
        ASSERT_EQ(sdk->rewardedUnits.size(), size_t(failure + 1));
        EXPECT_EQ(sdk->rewardedUnits.back(), expectedUnits[size_t(failure - 1)]);
    }
    // Jumps to the end of the table: the pending load's failure becomes the twenty-first, which
    // stops the retries instead of scheduling another.
    ads->rewardedFailedCounter = 20;
    sdk->rewardedDone(nullptr, ads::AdError{"no fill"});
    f.frames(2);  // the bookkeeping, then its status line
    EXPECT_TRUE(ads->isRewardedStopped);
    EXPECT_TRUE(f.logged("Rewarded is not available Right Now"));
}

TEST_F(AdManagerTest, InstanceIsCachedAndSearchedAgainOnceGone) {
    EXPECT_EQ(AdManager::Instance(*f.engine), ads);
    ads->gameObject().destroy();
    f.frames(1);
    // The cached manager is not returned once its object is destroyed; the new search finds none
    // and logs that.
    EXPECT_EQ(AdManager::Instance(*f.engine), nullptr);
    EXPECT_TRUE(f.logged("Cannot Find Object of TYpe AdManager"));
}

TEST_F(AdManagerTest, ASecondManagerSurvivesButTheLookupKeepsTheFirst) {
    auto* second = f.scene->createObject("Ads2")->addComponent<AdManager>();
    // No frame has run since the component was added, so the object is made persistent at that
    // moment and not in the start step.
    EXPECT_TRUE(second->gameObject().persistent());
    EXPECT_EQ(AdManager::Instance(*f.engine), ads);
}

}  // namespace
}  // namespace zb
