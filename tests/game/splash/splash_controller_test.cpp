/*
 * Runs the splash screen against in-memory services and a hand-moved clock, and checks what its
 * start sets up and when it moves on to Home. SplashWorld builds the engine and services; launch
 * then creates an ad manager in a boot scene and a splash scene with a bar and a text, and runs
 * one frame. From there the tests move time with frames or seconds, which keep the clock and the
 * engine in step, and read the results from the services, the widgets and the active scene.
 */
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "splash/splash_controller.hpp"

#include <gtest/gtest.h>

#include <set>

#include "ads/ad_manager.hpp"
#include "splash/splash_types.hpp"
#include "platform/adsdk/ad_service.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/notifications.hpp"
#include "platform/services/screen.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_types.hpp"

namespace zb {
namespace {

// Notes every load the ad manager asks for, in order.
class RecordingSdk : public ads::NullAdSdk {
public:
    std::vector<std::string> loads;
    // The callback is dropped, so no load ever completes or fails; only the request is noted.
    void loadInterstitial(const std::string& unit, const ads::AdRequest&,
                          ads::LoadCallback<ads::InterstitialAd>) override {
        loads.push_back("interstitial " + unit);
    }
    void loadRewarded(const std::string& unit, const ads::AdRequest&,
                      ads::LoadCallback<ads::RewardedAd>) override {
        loads.push_back("rewarded " + unit);
    }
};

const std::vector<std::string> kTexts = {"Ride today!", "A reward waits.", "Ramps ahead!",
                                         "Come back!"};

// The engine holds plain pointers to the services, so they are declared before it and outlive it.
struct SplashWorld {
    static constexpr float kDt = 1.0f / 60.0f;

    Log log;
    MemoryPrefs prefs;
    Analytics analytics;
    Notifications notifications{log};
    Screen screen;
    ManualClock clock;
    AdService ads;
    RecordingSdk* sdk = nullptr;
    std::unique_ptr<Engine> engine;
    SplashController* splash = nullptr;
    Slider* bar = nullptr;
    Text* text = nullptr;

    explicit SplashWorld(TimePoint utc = *parseIso8601("2026-03-01T06:00:00Z"))
        : clock(utc, std::chrono::minutes(60)) {
        log.setEcho(false);
        registerUiTypes();
        registerSplashTypes();
        Services s;
        s.prefs = &prefs;
        s.analytics = &analytics;
        s.notifications = &notifications;
        s.screen = &screen;
        s.clock = &clock;
        engine = std::make_unique<Engine>(
            log, s, std::filesystem::path(ZB_SOURCE_DIR) / "tests" / "game" / "splash" / "assets");
        engine->addSystem(ads);
        auto fake = std::make_unique<RecordingSdk>();
        // The raw pointer is taken before ownership moves to the ad service, so that the tests can
        // still read the recorded loads.
        sdk = fake.get();
        ads.attach(std::move(fake));
        // The controller goes on to Home, which no test creates, so the scene index from the test
        // assets has to be loaded.
        EXPECT_TRUE(engine->loadSceneIndex());
    }
    // Scenes are unloaded while the engine still exists, then the engine goes, and static
    // component fields are reset last so that the next world in the same process does not see
    // objects of this one.
    ~SplashWorld() {
        engine->unloadAll();
        engine.reset();
        Registry::global().resetStatics();
    }

    // The boot scene's ad manager, then a splash scene built as the scene data builds it.
    void launch(std::vector<std::string> texts, float delay, float barMax = 100) {
        Scene& boot = engine->createScene("Boot");
        GameObject* adsObject = boot.createObject("AdManager");
        // Kept inactive until the ad ids are filled in, so the manager does not start with empty
        // lists.
        adsObject->setActive(false);
        auto* manager = adsObject->addComponent<AdManager>();
        manager->interstitalAdIds = {"zembrala-interstitial-0"};
        manager->rewardedAdIds = {"zembrala-rewarded-0"};
        adsObject->setActive(true);

        Scene& scene = engine->createScene("Splash");
        GameObject* root = scene.createObject("Splash");
        // The same order for the splash: the controller needs its texts, delay, bar and text
        // before activation lets it start.
        root->setActive(false);
        GameObject* barObject = scene.createObject("Bar", root);
        bar = barObject->addComponent<Slider>();
        bar->setMax(barMax);
        text = scene.createObject("Text", root)->addComponent<Text>();
        splash = root->addComponent<SplashController>();
        splash->notificationsString = std::move(texts);
        splash->timetoloadScene = delay;
        splash->loadingBar = refTo(bar);
        splash->loadingText = refTo(text);
        root->setActive(true);
        engine->frame(kDt);  // the start step, at the clock's instant
    }
    // The clock moves before the engine's frame, so code run in that frame reads the new time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(std::chrono::duration<double>(kDt));
            engine->frame(kDt);
        }
    }
    // Adding 0.5 rounds to the nearest frame. kDt as a float is slightly above 1/60, so 2.5 s
    // divides to just under 150 and would be cut to 149 without it.
    void seconds(double s) { frames(int(s / kDt + 0.5)); }
    std::string activeScene() const {
        return engine->activeScene() ? engine->activeScene()->name() : "";
    }
};

struct SplashTest : ::testing::Test, SplashWorld {};

TEST_F(SplashTest, StartClearsShownNotificationsSchedulesTheReminderAndStartsTheServices) {
    // Uses the id the splash registers too, with another name and importance, so the checks below
    // show that the old channel is replaced and not doubled.
    notifications.registerChannel({"channel_id", "Old", "", 2});
    Notification shown;
    shown.title = "old";
    // Already an hour overdue, so deliverDue shows it at once and there is something for the start
    // to clear.
    shown.fireTime = clock.localNow() - std::chrono::hours(1);
    notifications.schedule(shown, "channel_id");
    notifications.deliverDue(clock.localNow());
    ASSERT_EQ(notifications.displayed().size(), 1u);
    engine->setTimeScale(0);  // left behind by a paused race

    TimePoint launchedAt = clock.localNow();
    launch(kTexts, 2);

    EXPECT_TRUE(notifications.displayed().empty());
    ASSERT_EQ(notifications.channels().size(), 1u);
    const NotificationChannel& c = notifications.channels()[0];
    EXPECT_EQ(c.id, "channel_id");
    EXPECT_EQ(c.name, "Notification Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    EXPECT_EQ(c.importance, 3);
    EXPECT_FALSE(c.canBypassDnd || c.canShowBadge || c.enableLights || c.enableVibration);
    EXPECT_EQ(c.lockScreenVisibility, 0);

    // The old notification has been delivered and no longer waits, so the single pending entry is
    // the new reminder.
    ASSERT_EQ(notifications.pending().size(), 1u);
    const ScheduledNotification& r = notifications.pending()[0];
    EXPECT_EQ(r.channelId, "channel_id");
    EXPECT_EQ(r.notification.title, " Zembrala");
    // Which text is picked is left open here; it only has to come from the list.
    EXPECT_NE(std::find(kTexts.begin(), kTexts.end(), r.notification.text), kTexts.end());
    EXPECT_EQ(r.notification.fireTime, launchedAt + std::chrono::hours(48))
        << "local time, two days on";
    EXPECT_FALSE(r.notification.repeat);

    EXPECT_EQ(sdk->loads, (std::vector<std::string>{"interstitial zembrala-interstitial-0",
                                                    "rewarded zembrala-rewarded-0"}));
    EXPECT_TRUE(analytics.initialized());
    EXPECT_EQ(screen.sleepTimeout(), kSleepNever);
    EXPECT_EQ(engine->timeScale(), 1);
}

TEST_F(SplashTest, EachLaunchAddsOneMorePendingReminder) {
    TimePoint first = clock.localNow();
    launch(kTexts, 2);
    // Thirty hours is short of the first reminder's 48, so it still waits when the second launch
    // adds its own. launch runs a frame without moving the clock, which is why the fire times
    // below match exactly.
    clock.advance(std::chrono::hours(30));
    launch(kTexts, 2);
    ASSERT_EQ(notifications.pending().size(), 2u);
    EXPECT_EQ(notifications.pending()[0].notification.fireTime, first + std::chrono::hours(48));
    EXPECT_EQ(notifications.pending()[1].notification.fireTime,
              first + std::chrono::hours(30 + 48));
}

TEST(SplashReminderTest, TheTextIsPickedFromTheWholeList) {
    std::set<std::string> seen;
    // Forty launches an hour apart, each in a fresh world with one reminder, give the four texts
    // enough chances to turn up. Comparing whole sets also catches a text from outside the list.
    for (int launchHour = 0; launchHour < 40; ++launchHour) {
        SplashWorld w(*parseIso8601("2026-03-01T00:00:00Z") + std::chrono::hours(launchHour));
        w.launch(kTexts, 2);
        ASSERT_EQ(w.notifications.pending().size(), 1u);
        seen.insert(w.notifications.pending()[0].notification.text);
    }
    EXPECT_EQ(seen, std::set<std::string>(kTexts.begin(), kTexts.end()));
}

TEST_F(SplashTest, AnEmptyTextListSkipsOnlyTheReminder) {
    // A bar of 20 filling at 20 a second is full after 1 s, later than the 0.5 s delay, so Home is
    // up by the 1.5 s checked below.
    launch({}, 0.5f, 20);
    EXPECT_TRUE(log.containsSince(0, "notificationsString is empty, so no reminder is scheduled"));
    EXPECT_TRUE(notifications.pending().empty());
    EXPECT_EQ(notifications.channels().size(), 1u);
    EXPECT_EQ(sdk->loads.size(), 2u);
    EXPECT_TRUE(analytics.initialized());
    seconds(1.5);
    EXPECT_EQ(activeScene(), "Home");
}

TEST_F(SplashTest, TheBarFillsAtTwentyASecondAndItsTextCountsUp) {
    launch(kTexts, 7);  // Home loads at 7 s, so the full bar can be seen first
    EXPECT_EQ(text->text, " 0 %");
    // 2.5 s at 20 a second gives 50; the tolerance of 0.5 is more than the third of a unit one
    // frame adds.
    seconds(2.5);
    EXPECT_NEAR(bar->value(), 50, 0.5);
    // The text shows the value cut to a whole number, so 49.9 reads as 49.
    EXPECT_EQ(text->text, " " + std::to_string(int(bar->value())) + " %");
    // 5.5 s in all would make 110, so the bar has to stop at 100, and the 7 s delay keeps the
    // splash up to check it.
    seconds(3);
    EXPECT_EQ(bar->value(), 100) << "stops at its maximum";
    EXPECT_EQ(text->text, " 100 %");
}

// Home loads at the later of the delay and the moment the bar is full.
TEST(SplashLoadTest, HomeLoadsWhenBothTheDelayIsOverAndTheBarIsFull) {
    // The bar needs barMax / 20 seconds. 100 takes 5 s and outlasts the 2 s delay; with a 7 s
    // delay the delay decides; 40 takes 2 s even when there is no delay.
    struct Case {
        float delay, barMax, loadsAt;
    } cases[] = {{2, 100, 5}, {7, 100, 7}, {0, 40, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        SplashWorld w;
        w.launch(kTexts, c.delay, c.barMax);
        // Looks 0.1 s before and 0.1 s after the expected moment, six frames each way, so an early
        // load fails as well as a late one.
        w.seconds(c.loadsAt - 0.1);
        EXPECT_EQ(w.activeScene(), "Splash");
        w.seconds(0.2);
        EXPECT_EQ(w.activeScene(), "Home");
    }
}

}  // namespace
}  // namespace zb
