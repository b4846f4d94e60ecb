/*
 * Checks the notification service: what waits, what is shown, what is refused and what its JSON
 * store file keeps. Tests pass in the time themselves, and deliverDue or frame moves what is due
 * from pending to displayed. Opening another service on the same file stands in for restarting the
 * game. A channel has to be registered, or loaded from the file, before schedule accepts a
 * notification for it. The services in a test share one log, so an empty log at the end speaks for
 * all of them.
 */
#include "platform/services/notifications.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/log.hpp"
#include "support/temp_dir.hpp"

namespace zb {
namespace {

using namespace std::chrono;

// Registering this again updates the entry with the same id instead of adding a second, so
// launch() can do it every time.
NotificationChannel gameChannel() {
    NotificationChannel c;
    c.id = "channel_id";
    c.name = "Notification Channel";
    c.description = "Generic notifications";
    c.importance = 3;
    return c;
}

// The space at the start of the title has to stay: pending() and describe() are expected to give
// it back unchanged.
Notification reminder(TimePoint fire, std::string text = "Come back and ride!") {
    return {" Zembrala", std::move(text), fire, std::nullopt};
}

// 2026-12-23 06:00:00. Dates written as text in the tests are to be read against it:
// 2026-12-25T06:00:00 is kLaunch + 48h.
const TimePoint kLaunch = TimePoint{sys_days{2026y / December / 23}} + 6h;

// Holds the one store file and the one log that the services of a test share, whether they live
// side by side or one after another.
class NotificationsTest : public ::testing::Test {
  protected:
    // Lines are still collected with the echo off; logged() finds them there.
    NotificationsTest() { log.setEcho(false); }

    // What the game does at start-up, on a fresh service over the same file.
    std::unique_ptr<Notifications> launch(TimePoint localNow) {
        auto n = std::make_unique<Notifications>(log);
        n->setStoreFile(store);
        // The file is already open, so reminders from earlier runs can fall due here. They move to
        // displayed and are cleared by the next call, which leaves those still waiting plus the
        // new one 48 hours ahead.
        n->deliverDue(localNow);
        n->cancelAllDisplayed();
        n->registerChannel(gameChannel());
        n->schedule(reminder(localNow + 48h), "channel_id");
        return n;
    }

    // A single line has to satisfy both: exactly this level, and the text anywhere in it.
    bool logged(LogLevel level, std::string_view text) const {
        for (const LogLine& line : log.lines())
            if (line.level == level && line.text.find(text) != std::string::npos) return true;
        return false;
    }

    test::TempDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // declaration.
    std::filesystem::path store = dir / "notifications.json";
    Log log;
};

TEST_F(NotificationsTest, EachLaunchAddsAReminderThatOutlivesTheRun) {
    // The returned service is dropped at once, so the second launch can know this reminder only
    // from the file.
    launch(kLaunch);
    const auto second = launch(kLaunch + 5h);

    ASSERT_EQ(second->pending().size(), 2u);
    // Nothing is due five hours after the first launch, so the first reminder still waits. The
    // second is 5 h + 48 h = 53 h after kLaunch.
    EXPECT_EQ(second->pending()[0].notification.fireTime, kLaunch + 48h);
    EXPECT_EQ(second->pending()[1].notification.fireTime, kLaunch + 53h);
    EXPECT_NE(second->pending()[0].id, second->pending()[1].id);
    EXPECT_EQ(second->pending()[1].channelId, "channel_id");
    EXPECT_EQ(second->pending()[1].notification.title, " Zembrala");
    ASSERT_EQ(second->channels().size(), 1u);
    EXPECT_EQ(second->channels()[0].description, "Generic notifications");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NotificationsTest, FireTimesKeepTheirFractionAcrossAReopen) {
    // Nine digits of fraction: a file that kept only whole seconds or milliseconds would fail the
    // exact comparison below.
    const TimePoint odd = kLaunch + 123456789ns;
    launch(odd);
    Notifications reopened(log);
    ASSERT_TRUE(reopened.setStoreFile(store));
    ASSERT_EQ(reopened.pending().size(), 1u);
    EXPECT_EQ(reopened.pending()[0].notification.fireTime, odd + 48h);
}

TEST_F(NotificationsTest, DueOnesAreDisplayedAndStartUpClearsThem) {
    Notifications n(log);
    n.setStoreFile(store);
    n.registerChannel(gameChannel());
    // Scheduled against the order of their fire times, so an order by id or by insertion would
    // fail below.
    const int late = n.schedule(reminder(kLaunch + 2h, "later"), "channel_id");
    const int early = n.schedule(reminder(kLaunch + 1h, "sooner"), "channel_id");

    // One second short of the earlier one, so nothing may show yet.
    n.deliverDue(kLaunch + 1h - 1s);
    EXPECT_TRUE(n.displayed().empty());
    n.deliverDue(kLaunch + 3h);
    ASSERT_EQ(n.displayed().size(), 2u);
    EXPECT_EQ(n.displayed()[0].id, early);  // in fire-time order
    EXPECT_EQ(n.displayed()[1].id, late);
    EXPECT_TRUE(n.pending().empty());

    Notifications reopened(log);
    reopened.setStoreFile(store);
    // Displayed ones are saved too, and stay displayed after a reopen until they are cancelled.
    EXPECT_EQ(reopened.displayed().size(), 2u);
    const int next = reopened.schedule(reminder(kLaunch + 50h), "channel_id");
    EXPECT_GT(next, late);  // ids are not reused after a reopen
    reopened.cancelAllDisplayed();
    EXPECT_TRUE(reopened.displayed().empty());
    EXPECT_EQ(reopened.pending().size(), 1u);

    // A third service shows that the clearing itself reached the file, and that it left the
    // pending one alone.
    Notifications third(log);
    third.setStoreFile(store);
    EXPECT_TRUE(third.displayed().empty());
    EXPECT_EQ(third.pending().size(), 1u);
}

TEST_F(NotificationsTest, RepeatingOneShowsOnceAndWaitsForItsNextTime) {
    Notifications n(log);
    // No store file is set in this test, so the service works from memory alone.
    n.registerChannel(gameChannel());
    Notification hourly = reminder(kLaunch);
    hourly.repeat = 1h;
    const int id = n.schedule(hourly, "channel_id");

    n.deliverDue(kLaunch + 3h + 30min);  // three repeats missed while closed
    ASSERT_EQ(n.displayed().size(), 1u);
    ASSERT_EQ(n.pending().size(), 1u);
    // The next time is counted in whole repeats from the first fire time, not from the moment of
    // delivery: 4 h, not 4 h 30 min.
    EXPECT_EQ(n.pending()[0].notification.fireTime, kLaunch + 4h);
    n.deliverDue(kLaunch + 4h);
    ASSERT_EQ(n.displayed().size(), 1u);  // replaced under the same id
    EXPECT_EQ(n.displayed()[0].id, id);
    EXPECT_EQ(n.displayed()[0].notification.fireTime, kLaunch + 4h);
    EXPECT_EQ(n.pending()[0].notification.fireTime, kLaunch + 5h);
}

// While the game runs, what falls due is shown within a second of frames, not every frame.
TEST_F(NotificationsTest, FramesDeliverWhatIsDueOnceASecond) {
    Notifications n(log);
    n.registerChannel(gameChannel());
    n.schedule(reminder(kLaunch + 1s), "channel_id");
    ManualClock clock(kLaunch);
    int frames = 0;
    // The limit of 600 frames, ten seconds, makes a service that never delivers fail the assertion
    // below instead of looping forever.
    while (n.displayed().empty() && frames < 600) {
        clock.advance(duration<double>(1.0 / 60));
        n.frame(1.0 / 60, clock);
        ++frames;
    }
    ASSERT_EQ(n.displayed().size(), 1u);
    // Due after 60 frames; seen at the first once-a-second delivery from then on.
    EXPECT_GE(frames, 60);
    // Rounding of 1/60 can put the delivery near frame 60 just ahead of the fire time. The next
    // one comes about 60 frames later, and one frame is left to spare.
    EXPECT_LE(frames, 121);
    n.schedule(reminder(kLaunch + 2s, "next"), "channel_id");
    clock.advance(5s);
    // By the clock this one is long due, but frame is told of only half a second. The frame time
    // sets the pace of deliveries; the clock decides what is due.
    n.frame(0.5, clock);
    EXPECT_EQ(n.pending().size(), 1u) << "delivered before a second of frames had passed";
}

// Start-up over a file that piled up: what shows and what waits, whatever is already shown.
TEST_F(NotificationsTest, DeliveryFromAFullFileShowsEachDueOneOnceInFireTimeOrder) {
    // One entry in the form the store file uses; repeatSeconds is written only for a repeating
    // one.
    const auto entry = [](int id, const char* fire, const char* text, int repeat = 0) {
        nlohmann::json e = {{"id", id}, {"channel", "channel_id"}, {"title", " Zembrala"},
                            {"text", text}, {"fireTime", fire}};
        if (repeat) e["repeatSeconds"] = repeat;
        return e;
    };
    // Pending is out of time order, id 4 is both displayed and pending, and id 9 is pending twice.
    // At 06:00 on the 23rd everything pending is due except id 6.
    nlohmann::json doc = {
        {"version", 1}, {"nextId", 1}, {"channels", nlohmann::json::array()},
        {"displayed",
         {entry(1, "2026-12-20T06:00:00", "shown before, not due again"),
          entry(4, "2026-12-21T06:00:00", "hourly, last showing"),
          entry(2, "2026-12-21T07:00:00", "shown before, not due again either")}},
        {"pending",
         {entry(5, "2026-12-23T05:00:00", "due last"),
          entry(4, "2026-12-23T03:30:00", "hourly, due again", 3600),
          entry(6, "2026-12-24T06:00:00", "not yet"),
          entry(3, "2026-12-23T02:00:00", "due first"),
          entry(9, "2026-12-23T04:00:00", "edited twin, fires first"),
          entry(9, "2026-12-23T04:30:00", "edited twin, fires last"),
          entry(7, "2026-12-23T06:00:00", "due this very second")}}};
    test::writeFile(store, doc.dump());
    Notifications n(log);
    ASSERT_TRUE(n.setStoreFile(store));
    n.deliverDue(kLaunch);

    const auto texts = [](const std::vector<ScheduledNotification>& list) {
        std::vector<std::string> out;
        for (const ScheduledNotification& s : list) out.push_back(s.notification.text);
        return out;
    };
    // Ids 1 and 2 are not due again and keep their places in front. The old showing of id 4 gives
    // way to its new one, which is placed by its fire time, 03:30. Of the two with id 9, the one
    // from 04:30 replaces the one from 04:00.
    EXPECT_EQ(texts(n.displayed()),
              (std::vector<std::string>{"shown before, not due again",
                                        "shown before, not due again either", "due first",
                                        "hourly, due again", "edited twin, fires last", "due last",
                                        "due this very second"}));
    EXPECT_EQ(texts(n.pending()), (std::vector<std::string>{"hourly, due again", "not yet"}));
    // From 03:30 in steps of an hour come 04:30, 05:30 and 06:30, and the last is the first one
    // after 06:00.
    EXPECT_EQ(n.pending()[0].notification.fireTime, kLaunch + 30min);
    EXPECT_EQ(n.displayed()[3].notification.fireTime, kLaunch - 2h - 30min);  // as it fired

    // The replacements, the order and the next repeat must be in the file as well, not only in
    // memory.
    Notifications reopened(log);
    ASSERT_TRUE(reopened.setStoreFile(store));
    EXPECT_EQ(texts(reopened.displayed()), texts(n.displayed()));
    EXPECT_EQ(texts(reopened.pending()), texts(n.pending()));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NotificationsTest, UnknownChannelOrBadRepeatIsRefused) {
    Notifications n(log);
    n.setStoreFile(store);
    // The channel is not registered yet. A refused notification gets -1 in place of an id and an
    // error line.
    EXPECT_EQ(n.schedule(reminder(kLaunch), "channel_id"), -1);
    EXPECT_TRUE(logged(LogLevel::Error, "no channel \"channel_id\""));
    n.registerChannel(gameChannel());
    Notification bad = reminder(kLaunch);
    // A repeat has to be longer than zero, as steps of 0 s would never bring the next fire time
    // past the present.
    bad.repeat = 0s;
    EXPECT_EQ(n.schedule(bad, "channel_id"), -1);
    EXPECT_TRUE(logged(LogLevel::Error, "repeat of 0 s"));
    EXPECT_TRUE(n.pending().empty());
}

TEST_F(NotificationsTest, HandWrittenFileLoadsAndKeepsIdsUnique) {
    test::writeFile(store, R"({
        "version": 1, "nextId": 1,
        "channels": [ { "id": "channel_id", "name": "Old name", "description": "Generic notifications",
                        "importance": 3, "canBypassDnd": false, "canShowBadge": false,
                        "enableLights": false, "enableVibration": false,
                        "lockScreenVisibility": 0 } ],
        "pending": [ { "id": 7, "channel": "channel_id", "title": " Zembrala", "text": "Ride!",
                       "fireTime": "2026-12-25T06:00:00", "repeatSeconds": 86400 } ],
        "displayed": [] })");
    Notifications n(log);
    ASSERT_TRUE(n.setStoreFile(store));
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0].notification.fireTime, kLaunch + 48h);
    EXPECT_EQ(n.pending()[0].notification.repeat, 24h);
    // The file says nextId 1, but id 7 is taken, so the next id has to follow the highest one in
    // use: 8.
    EXPECT_EQ(n.schedule(reminder(kLaunch), "channel_id"), 8);

    n.registerChannel(gameChannel());  // same id, new name: updated, not added
    // Nothing asks for a save here, so finding the new name after a reopen shows that
    // registerChannel wrote it.
    Notifications reopened(log);
    reopened.setStoreFile(store);
    ASSERT_EQ(reopened.channels().size(), 1u);
    EXPECT_EQ(reopened.channels()[0].name, "Notification Channel");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NotificationsTest, DamagedFileIsMovedAsideAndKept) {
    // Cut off in the middle, so it does not parse. The text must be found unchanged under the new
    // name.
    test::writeFile(store, "{\"version\": 1, \"pending\": [");
    Notifications n(log);
    EXPECT_FALSE(n.setStoreFile(store));
    EXPECT_TRUE(logged(LogLevel::Error, store.string()));
    EXPECT_TRUE(logged(LogLevel::Error, "notifications.json.damaged"));
    EXPECT_EQ(test::readFile(dir / "notifications.json.damaged"),
              "{\"version\": 1, \"pending\": [");

    n.registerChannel(gameChannel());  // the game carries on with a fresh file
    // Registering the channel saved the store again, so a whole JSON document now stands where the
    // damaged one was.
    EXPECT_TRUE(nlohmann::json::accept(test::readFile(store)));

    test::writeFile(store, "garbage");
    Notifications again(log);
    EXPECT_FALSE(again.setStoreFile(store));
    // The plain .damaged name is taken, so the second file gets a number and the first is not
    // overwritten.
    EXPECT_EQ(test::readFile(dir / "notifications.json.damaged.1"), "garbage");
    EXPECT_TRUE(std::filesystem::exists(dir / "notifications.json.damaged"));
}

TEST_F(NotificationsTest, NumberBeyondADoubleIsDamageNotAnAbort) {
    // This follows the JSON grammar, but a double ends near 1.8e308. The JSON library reports such
    // a number as out_of_range, not as parse_error, and both have to count as damage.
    const std::string text = R"({"version": 1, "nextId": 1e999, "channels": [], "pending": [],
                                 "displayed": []})";
    test::writeFile(store, text);
    Notifications n(log);
    EXPECT_FALSE(n.setStoreFile(store));
    EXPECT_TRUE(logged(LogLevel::Error, store.string() + ": not valid JSON"));
    EXPECT_EQ(test::readFile(dir / "notifications.json.damaged"), text);
}

TEST_F(NotificationsTest, BadFieldIsNamedByItsPointer) {
    // Leaves a valid file with one pending reminder, so the field changed below is the only thing
    // wrong in it.
    launch(kLaunch);
    auto doc = nlohmann::json::parse(test::readFile(store));
    doc["pending"][0]["fireTime"] = "the day after tomorrow";
    test::writeFile(store, doc.dump());

    Notifications n(log);
    EXPECT_FALSE(n.setStoreFile(store));
    EXPECT_TRUE(logged(LogLevel::Error, "/pending/0/fireTime"));
    EXPECT_TRUE(n.pending().empty());
}

TEST_F(NotificationsTest, FailedSaveIsAnErrorLineAndTheStateIsKept) {
    Notifications n(log);
    // The folder "gone" is never created, so each save to this path fails.
    n.setStoreFile(dir / "gone" / "notifications.json");
    n.registerChannel(gameChannel());
    EXPECT_TRUE(logged(LogLevel::Error, "cannot save"));
    // A real id comes back although the save fails: the state in memory does not depend on the
    // file.
    EXPECT_GT(n.schedule(reminder(kLaunch), "channel_id"), 0);
    EXPECT_EQ(n.pending().size(), 1u);
}

TEST_F(NotificationsTest, DescribeShowsChannelsPendingAndDisplayed) {
    auto n = launch(kLaunch);
    // Already an hour past due, so the delivery displays it, while the reminder from launch()
    // waits until 2026-12-25 06:00:00. That gives one of each to describe.
    n->schedule(reminder(kLaunch - 1h, "already due"), "channel_id");
    n->deliverDue(kLaunch);
    const std::string text = n->describe();
    for (const char* part : {"Channels (1)", "\"channel_id\"", "\"Notification Channel\"",
                             "importance 3", "Pending (1)", "2026-12-25 06:00:00", "\" Zembrala\"",
                             "\"Come back and ride!\"", "Displayed (1)", "\"already due\""})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

}  // namespace
}  // namespace zb
