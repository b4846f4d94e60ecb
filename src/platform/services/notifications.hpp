#pragma once
// Local notifications with channels. A desktop has no scheduler that runs while the game is
// closed, so pending notifications are kept in a JSON file in the data directory and the game
// delivers the due ones itself: at start-up and once a second (deliverDue).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/clock.hpp"

namespace zb {

class Log;

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;  // 0 none, 2 low, 3 default, 4 high
    bool canBypassDnd = false, canShowBadge = false, enableLights = false, enableVibration = false;
    int lockScreenVisibility = 0;  // 0 private
};

struct Notification {
    std::string title, text;
    TimePoint fireTime{};                        // local wall-clock time
    std::optional<std::chrono::seconds> repeat;  // positive; none for a one-off
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    Notification notification;
};

class Notifications {
  public:
    explicit Notifications(Log& log) : log_(log) {}

    // Loads the file (replacing what is held) and saves to it after every change. A missing file
    // keeps what is held, normally nothing, until the first save. A damaged one is moved aside
    // with an error line and false is returned; a file that cannot be read or moved aside is left
    // alone and nothing is saved over it. Call it at start-up, before anything is scheduled.
    bool setStoreFile(const std::filesystem::path& path);

    void registerChannel(const NotificationChannel& channel);  // again with the same id: updated
    // Returns the new notification's id, or -1 with an error line for an unknown channel or a
    // repeat that is not positive.
    int schedule(const Notification& notification, std::string_view channelId);
    void cancelAllDisplayed();  // pending ones stay
    // Pending notifications whose fire time has come are displayed, in fire-time order; a
    // repeating one is displayed once and stays pending for its next time after `localNow`.
    void deliverDue(TimePoint localNow);
    // Called every frame with its length: delivers the due ones once a second of frames.
    void frame(double seconds, const Clock& clock);

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const std::vector<ScheduledNotification>& pending() const { return pending_; }
    const std::vector<ScheduledNotification>& displayed() const { return displayed_; }

    std::string describe() const;  // channels, pending and displayed, for people to read

  private:
    void save();
    bool load(const std::string& text, std::string& error);

    Log& log_;
    std::filesystem::path path_;
    bool saving_ = false;
    double sinceDelivery_ = 0;
    int nextId_ = 1;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> pending_;
    std::vector<ScheduledNotification> displayed_;
};

}  // namespace zb
