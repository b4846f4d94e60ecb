/*
 * Starts the session's services, then fills a loading bar and leaves for the Home scene. onStart
 * does the one-time work and books LoadSplash after a delay, while onUpdate fills the bar a little
 * each frame. The loadHomeWhenFull routine begins when the delay ends and watches that same bar.
 * The delay and the fill thus run side by side, and the later of the two decides when Home loads.
 */
#include "splash/splash_controller.hpp"

#include <fmt/format.h>

#include <chrono>

#include "ads/ad_manager.hpp"
#include "platform/engine/log.hpp"
#include "shared/game_pause.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/routine.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/notifications.hpp"
#include "platform/services/screen.hpp"
#include "platform/services/text.hpp"

namespace zb {

namespace {

constexpr const char* kChannelId = "channel_id";
constexpr float kBarFillPerSecond = 20;

NotificationChannel reminderChannel() {
    NotificationChannel c;
    c.id = kChannelId;
    c.name = "Notification Channel";
    c.description = "Generic notifications";
    c.importance = 3;
    c.canBypassDnd = false;
    c.canShowBadge = false;
    c.enableLights = false;
    c.enableVibration = false;
    c.lockScreenVisibility = 0;
    return c;
}

}  // namespace

void SplashController::reflect(TypeBuilder<SplashController>& t) {
    t.field("notificationsString", &SplashController::notificationsString);
    t.field("timetoloadScene", &SplashController::timetoloadScene);
    t.field("loadingBar", &SplashController::loadingBar);
    t.field("loadingText", &SplashController::loadingText);
    t.op("LoadSplash", &SplashController::LoadSplash);
}

void SplashController::onStart() {
    Notifications& notifications = engine().notifications();
    notifications.cancelAllDisplayed();
    // The reminder is scheduled under this channel's id, so the channel is registered before
    // scheduleReminder() runs.
    notifications.registerChannel(reminderChannel());
    scheduleReminder();

    if (auto* ads = AdManager::Instance(engine())) {
        ads->RequestInterstitial();
        ads->CreateAndLoadRewardedAd();
    }
    engine().analytics().initialize();
    engine().screen().setSleepTimeout(kSleepNever);
    invoke(&SplashController::LoadSplash, timetoloadScene);
    setGameTimeScale(engine(), 1);
}

void SplashController::scheduleReminder() {
    if (notificationsString.empty()) {
        engine().log().error("SplashController on " + gameObject().path() +
                             ": notificationsString is empty, so no reminder is scheduled");
        return;
    }
    // The game clock seeds the pick, so headless runs started at a given instant repeat it.
    rng_.seed(uint32_t(engine().clock().utcNow().time_since_epoch().count()));
    // Both bounds are inclusive, hence size() - 1: three texts give an index of 0 to 2. For an
    // empty list the subtraction would wrap to the largest size_t, which the early return above
    // rules out.
    std::uniform_int_distribution<size_t> pick(0, notificationsString.size() - 1);
    Notification reminder;
    reminder.title = " Zembrala";
    reminder.text = notificationsString[pick(rng_)];
    reminder.fireTime = engine().clock().localNow() + std::chrono::days(2);
    int id = engine().notifications().schedule(reminder, kChannelId);
    if (id >= 0)
        engine().log().info(fmt::format("Reminder {} scheduled on {} for {}: {}", id, kChannelId,
                                        iso8601(reminder.fireTime, false), reminder.text));
}

void SplashController::onUpdate() {
    Slider* bar = loadingBar.get();
    if (!bar) return;
    // The step follows the frame's length, so the speed does not depend on the frame rate: a bar
    // running from 0 to 100 is full after 5 seconds.
    bar->setValue(bar->value() + engine().time().deltaTime * kBarFillPerSecond);
    // The text shows the bar's own value cut to a whole number, 41.9 as 41, and not its share of
    // maxValue(); it reads as a percentage only on a bar that ends at 100.
    if (Text* text = loadingText.get())
        text->text = " " + std::to_string(truncToInt(bar->value())) + " %";
}

void SplashController::LoadSplash() {
    startRoutine(loadHomeWhenFull());
}

Routine SplashController::loadHomeWhenFull() {
    WaitUntil ready{[this] {
        Slider* bar = loadingBar.get();
        // Without a bar there is nothing to wait for, and Home loads as soon as the delay has
        // passed.
        return !bar || bar->value() >= bar->maxValue();
    }};
    co_await ready;
    engine().loadSceneAsync("Home");
    co_await NextFrame{};
}

}  // namespace zb
