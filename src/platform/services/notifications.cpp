/*
 * Holds notification channels with the pending and displayed notifications, and mirrors them in a
 * JSON store. setStoreFile() reads the store through load() and decides, in saving_, whether later
 * changes may be written. Registering, scheduling, cancelling and delivering change the lists in
 * memory first and then call save(), which rewrites the whole file. frame() adds up frame lengths
 * and hands the local time to deliverDue(), which moves due entries from pending to displayed. The
 * read helpers throw BadField, which load() turns into error text.
 */
#include "platform/services/notifications.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>

#include "platform/engine/log.hpp"
#include "platform/services/civil_time.hpp"

namespace zb {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// load() refuses any other number, so changing this makes setStoreFile() move existing stores
// aside and drop their notifications.
constexpr int kStoreVersion = 1;

// Thrown by the read helpers and caught in load(). `pointer` is the path to the bad value, such as
// /pending/2/fireTime, and is empty for the root.
struct BadField {
    std::string pointer, expected;
};

// `at` is the path of `object` itself and serves only the error text. The result refers into the
// parsed document, so it is valid only as long as that is.
const json& member(const json& object, const std::string& at, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) throw BadField{at + "/" + key, "a value, found none"};
    return *it;
}

std::string stringAt(const json& object, const std::string& at, const char* key) {
    const json& v = member(object, at, key);
    if (!v.is_string()) throw BadField{at + "/" + key, "a string"};
    return v.get<std::string>();
}

// A number written as 3.0 is parsed as floating point and refused, and so is 2147483648, one above
// INT_MAX.
int intAt(const json& object, const std::string& at, const char* key) {
    const json& v = member(object, at, key);
    if (!v.is_number_integer() || v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX)
        throw BadField{at + "/" + key, "a whole number"};
    return v.get<int>();
}

bool boolAt(const json& object, const std::string& at, const char* key) {
    const json& v = member(object, at, key);
    if (!v.is_boolean()) throw BadField{at + "/" + key, "true or false"};
    return v.get<bool>();
}

const json& arrayAt(const json& object, const char* key) {
    const json& v = member(object, "", key);
    if (!v.is_array()) throw BadField{std::string("/") + key, "an array"};
    return v;
}

NotificationChannel readChannel(const json& j, const std::string& at) {
    if (!j.is_object()) throw BadField{at, "an object"};
    NotificationChannel c;
    c.id = stringAt(j, at, "id");
    c.name = stringAt(j, at, "name");
    c.description = stringAt(j, at, "description");
    c.importance = intAt(j, at, "importance");
    c.canBypassDnd = boolAt(j, at, "canBypassDnd");
    c.canShowBadge = boolAt(j, at, "canShowBadge");
    c.enableLights = boolAt(j, at, "enableLights");
    c.enableVibration = boolAt(j, at, "enableVibration");
    c.lockScreenVisibility = intAt(j, at, "lockScreenVisibility");
    return c;
}

// Reads the keys that entryJson() writes, so the two must change together.
ScheduledNotification readEntry(const json& j, const std::string& at) {
    if (!j.is_object()) throw BadField{at, "an object"};
    ScheduledNotification s;
    s.id = intAt(j, at, "id");
    s.channelId = stringAt(j, at, "channel");
    s.notification.title = stringAt(j, at, "title");
    s.notification.text = stringAt(j, at, "text");
    // The text carries no zone and is parsed as if it were UTC, which gives back the same
    // wall-clock value that entryJson() wrote.
    const auto fire = parseIso8601(stringAt(j, at, "fireTime"));
    if (!fire) throw BadField{at + "/fireTime", "a date and time such as 2026-12-23T06:00:00"};
    s.notification.fireTime = *fire;
    // A null counts like a missing key: the notification is a one-off.
    if (j.contains("repeatSeconds") && !j["repeatSeconds"].is_null()) {
        const int seconds = intAt(j, at, "repeatSeconds");
        // deliverDue() divides by the repeat, so zero must not get in from a file.
        if (seconds <= 0) throw BadField{at + "/repeatSeconds", "a positive number of seconds"};
        s.notification.repeat = std::chrono::seconds{seconds};
    }
    return s;
}

// Serves registerChannel() too, as its test for equality: a field left out here would be neither
// saved nor noticed when it changes.
json channelJson(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", c.importance},
            {"canBypassDnd", c.canBypassDnd},
            {"canShowBadge", c.canShowBadge},
            {"enableLights", c.enableLights},
            {"enableVibration", c.enableVibration},
            {"lockScreenVisibility", c.lockScreenVisibility}};
}

json entryJson(const ScheduledNotification& s) {
    json j = {{"id", s.id},
              {"channel", s.channelId},
              {"title", s.notification.title},
              {"text", s.notification.text},
              {"fireTime", iso8601(s.notification.fireTime, false)}};
    if (s.notification.repeat) j["repeatSeconds"] = s.notification.repeat->count();
    return j;
}

// An indent of -1 puts everything on one line. Bytes that are not UTF-8 are replaced, where the
// default handler would throw.
std::string dumpJson(const json& j, int indent = -1) {
    return j.dump(indent, ' ', false, json::error_handler_t::replace);
}

// Written beside the target and renamed over it, so a crash mid-write leaves the old file whole.
bool writeAtomically(const fs::path& path, const std::string& text, std::string& error) {
    // In the same directory as the target, because a rename cannot cross file systems. O_TRUNC
    // below clears whatever an interrupted run left in it.
    const fs::path temp = fs::path(path.string() + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    bool ok = true;
    // write() may take only part of the text: if 4 of 10 bytes went out, the next call starts at
    // byte 4 with 6 to go. A call interrupted by a signal is repeated.
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            ok = false;
        else
            done += size_t(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Read before close(), which may change errno.
    if (!ok) error = std::strerror(errno);
    ::close(fd);
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    // A failure removes the temporary file and leaves the target as it was.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// "notifications.json.damaged", then ".damaged.1" and on, so an earlier damaged copy survives.
fs::path asideName(const fs::path& path) {
    // With .damaged and .damaged.1 both present, the loop ends at .damaged.2.
    fs::path candidate = path.string() + ".damaged";
    for (int n = 1; fs::exists(candidate); ++n)
        candidate = fs::path(fmt::format("{}.damaged.{}", path.string(), n));
    return candidate;
}

// Prints the fields as they stand, without a zone, and drops any fraction of a second.
std::string wallClockText(TimePoint t) {
    const civil::Fields f = civil::fieldsOf(t);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", f.year, f.month, f.day, f.hour,
                       f.minute, f.second);
}

// As a JSON string, so quotes and line breaks in a title are escaped and the output stays on one
// line.
std::string quoted(const std::string& s) {
    return dumpJson(json(s));
}

const char* yesNo(bool b) {
    return b ? "yes" : "no";
}

}  // namespace

bool Notifications::setStoreFile(const fs::path& path) {
    path_ = path;
    // Off until the file proves to be missing, loaded or moved aside, so the early returns below
    // leave saving disabled and the file untouched.
    saving_ = false;
    std::error_code ec;
    // False has two meanings here: with `ec` set the file could not be checked, with `ec` clear it
    // does not exist.
    if (!fs::exists(path, ec)) {
        if (ec) {
            log_.error(fmt::format("notifications: cannot read {}: {}; not saving to it",
                                   path.string(), ec.message()));
            return false;
        }
        saving_ = true;
        return true;
    }

    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // The file type is tested as well as the stream, since on some systems a directory opens
    // without an error. An empty file passes, fails to parse in load() and is moved aside.
    if (fs::is_regular_file(path, ec) && in.is_open()) text << in.rdbuf();
    if (!fs::is_regular_file(path, ec) || !in.is_open() || in.bad()) {
        log_.error(fmt::format("notifications: cannot read {}; not saving to it", path.string()));
        return false;
    }

    std::string error;
    if (load(text.str(), error)) {
        saving_ = true;
        return true;
    }
    const fs::path aside = asideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        log_.error(fmt::format("notifications: {}: {}; cannot move it aside ({}), not saving to it",
                               path.string(), error, ec.message()));
        return false;
    }
    log_.error(
        fmt::format("notifications: {}: {}; moved aside to {}, its notifications are dropped",
                    path.string(), error, aside.string()));
    // The path is free again, so the next change writes a new file there. The false result reports
    // the damaged file, not that saving is off.
    saving_ = true;
    return false;
}

// Everything is read into locals first and assigned to the members only at the end, so a bad field
// anywhere leaves the held lists and the id counter unchanged.
bool Notifications::load(const std::string& text, std::string& error) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        error = fmt::format("not valid JSON at byte {}", e.byte);
        return false;
    } catch (const json::exception& e) {  // a number too large for a double
        error = fmt::format("not valid JSON: {}", e.what());
        return false;
    }
    try {
        if (!root.is_object()) throw BadField{"", "an object"};
        // Checked before the other fields, so a store of another version is reported as that and
        // not as some missing field.
        if (intAt(root, "", "version") != kStoreVersion)
            throw BadField{"/version", fmt::format("version {}", kStoreVersion)};
        int nextId = intAt(root, "", "nextId");
        std::vector<NotificationChannel> channels;
        std::vector<ScheduledNotification> pending, displayed;
        const json& c = arrayAt(root, "channels");
        for (size_t i = 0; i < c.size(); ++i)
            channels.push_back(readChannel(c[i], fmt::format("/channels/{}", i)));
        const json& p = arrayAt(root, "pending");
        for (size_t i = 0; i < p.size(); ++i)
            pending.push_back(readEntry(p[i], fmt::format("/pending/{}", i)));
        const json& d = arrayAt(root, "displayed");
        for (size_t i = 0; i < d.size(); ++i)
            displayed.push_back(readEntry(d[i], fmt::format("/displayed/{}", i)));
        // Ids stay unique even if the counter was edited back.
        for (const auto* list : {&pending, &displayed})
            for (const ScheduledNotification& s : *list)
                if (s.id < INT_MAX) nextId = std::max(nextId, s.id + 1);

        // With nextId 3 in the file and a pending id 7, the counter becomes 8. The floor of 1
        // keeps new ids clear of the -1 that schedule() returns on failure.
        nextId_ = std::max(nextId, 1);
        channels_ = std::move(channels);
        pending_ = std::move(pending);
        displayed_ = std::move(displayed);
        return true;
    } catch (const BadField& bad) {
        error = fmt::format("at {}: expected {}", bad.pointer.empty() ? "/" : bad.pointer,
                            bad.expected);
        return false;
    }
}

// Does nothing until setStoreFile() has allowed saving. A failed write is logged and the state in
// memory stands; the next change writes everything again.
void Notifications::save() {
    if (!saving_) return;
    json root = {{"version", kStoreVersion},
                 {"nextId", nextId_},
                 {"channels", json::array()},
                 {"pending", json::array()},
                 {"displayed", json::array()}};
    for (const NotificationChannel& c : channels_) root["channels"].push_back(channelJson(c));
    for (const ScheduledNotification& s : pending_) root["pending"].push_back(entryJson(s));
    for (const ScheduledNotification& s : displayed_) root["displayed"].push_back(entryJson(s));
    std::string error;
    if (!writeAtomically(path_, dumpJson(root, 2) + "\n", error))
        log_.error(fmt::format("notifications: cannot save {}: {}", path_.string(), error));
}

void Notifications::registerChannel(const NotificationChannel& channel) {
    const auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    const auto it = std::find_if(channels_.begin(), channels_.end(), same);
    if (it == channels_.end()) {
        channels_.push_back(channel);
    } else {
        // Registering an unchanged channel again does not rewrite the file.
        if (channelJson(*it) == channelJson(channel)) return;
        *it = channel;
    }
    save();
}

int Notifications::schedule(const Notification& notification, std::string_view channelId) {
    // A channel loaded from the store counts as registered. An unknown one is refused before an id
    // is used up.
    const bool known = std::any_of(channels_.begin(), channels_.end(),
                                   [&](const NotificationChannel& c) { return c.id == channelId; });
    if (!known) {
        log_.error(fmt::format("notifications: cannot schedule {}: no channel \"{}\" is registered",
                               quoted(notification.title), channelId));
        return -1;
    }
    if (notification.repeat && notification.repeat->count() <= 0) {
        log_.error(fmt::format("notifications: cannot schedule {}: repeat of {} s is not positive",
                               quoted(notification.title), notification.repeat->count()));
        return -1;
    }
    const int id = nextId_;
    // Stops at INT_MAX, since going past it would overflow a signed int.
    if (nextId_ < INT_MAX) ++nextId_;
    // A fire time already past is accepted; the entry is shown at the next deliverDue().
    pending_.push_back({id, std::string(channelId), notification});
    save();
    return id;
}

void Notifications::cancelAllDisplayed() {
    // Spares a file write when there is nothing to clear.
    if (displayed_.empty()) return;
    displayed_.clear();
    save();
}

void Notifications::frame(double seconds, const Clock& clock) {
    sinceDelivery_ += seconds;
    if (sinceDelivery_ < 1.0) return;
    // Starts again from zero instead of keeping the remainder: frames of 0.4 s deliver on every
    // third one, and a single frame of 5 s delivers once.
    sinceDelivery_ = 0;
    deliverDue(clock.localNow());
}

// Works on indices into pending_, so that list must keep its size and order until it is rebuilt at
// the end.
void Notifications::deliverDue(TimePoint localNow) {
    std::vector<size_t> due;
    for (size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].notification.fireTime <= localNow) due.push_back(i);
    if (due.empty()) return;
    // Stable, so entries with the same fire time keep their order in pending_.
    std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        return pending_[a].notification.fireTime < pending_[b].notification.fireTime;
    });

    // A repeating one shows again under its id, replacing its last showing. The showings to
    // replace are found in one pass, so a file with many due entries still starts at once.
    std::unordered_set<int> dueIds;
    for (const size_t i : due) dueIds.insert(pending_[i].id);
    std::erase_if(displayed_,
                  [&](const ScheduledNotification& d) { return dueIds.contains(d.id); });
    // Due entries sharing an id (only an edited file has them) replace one another: the last
    // to fire is the one left showing.
    const size_t firstNew = displayed_.size();
    std::unordered_set<int> shown;
    // Walks from the last to fire, and insert() succeeds only for an id not yet seen. Due ids 4,
    // 7, 4 give 4, 7 here, which the reverse below turns into 7, 4.
    for (auto it = due.rbegin(); it != due.rend(); ++it)
        if (shown.insert(pending_[*it].id).second) displayed_.push_back(pending_[*it]);
    // Only the part added in this call is turned round; earlier showings keep their place.
    std::reverse(displayed_.begin() + std::ptrdiff_t(firstNew), displayed_.end());

    // The displayed copies are already made, so they keep the time they were due while the pending
    // entries move on below.
    std::vector<bool> finished(pending_.size(), false);
    for (const size_t i : due) {
        ScheduledNotification& s = pending_[i];
        if (s.notification.repeat) {
            // Missed repeats while the game was closed show once, not once each.
            const auto late = localNow - s.notification.fireTime;
            // The division drops the fraction. Due at 06:00, repeating every 3600 s and seen at
            // 08:30, it gives 2 + 1 = 3 steps, so 09:00 is next. Seen at exactly 08:00 it also
            // gives 09:00, which is always later than localNow.
            const auto steps = late / *s.notification.repeat + 1;
            s.notification.fireTime += steps * *s.notification.repeat;
        } else {
            finished[i] = true;
        }
    }
    // Rebuilt in one pass, which keeps the order. The moved-from entries left in pending_ are
    // discarded by the assignment after the loop.
    std::vector<ScheduledNotification> still;
    for (size_t i = 0; i < pending_.size(); ++i)
        if (!finished[i]) still.push_back(std::move(pending_[i]));
    pending_ = std::move(still);
    // One write for the whole batch, after both lists are final, so the store never shows a
    // delivered one-off as still pending beside its displayed copy.
    save();
}

std::string Notifications::describe() const {
    std::string out;
    if (!path_.empty()) out += fmt::format("Notifications stored in {}\n", path_.string());
    out += fmt::format("Channels ({}):\n", channels_.size());
    for (const NotificationChannel& c : channels_)
        out += fmt::format(
            "  {} {}: {}; importance {}, bypasses do-not-disturb {}, badge {}, lights {}, "
            "vibration {}, lock-screen visibility {}\n",
            quoted(c.id), quoted(c.name), quoted(c.description), c.importance,
            yesNo(c.canBypassDnd), yesNo(c.canShowBadge), yesNo(c.enableLights),
            yesNo(c.enableVibration), c.lockScreenVisibility);
    // Appends to `out` by reference, so both lists are printed in the same form, each with its
    // count even when empty.
    const auto list = [&](const char* heading, const std::vector<ScheduledNotification>& items) {
        out += fmt::format("{} ({}):\n", heading, items.size());
        for (const ScheduledNotification& s : items) {
            out += fmt::format("  #{} on {}, {} local time: {} {}", s.id, quoted(s.channelId),
                               wallClockText(s.notification.fireTime), quoted(s.notification.title),
                               quoted(s.notification.text));
            if (s.notification.repeat)
                out += fmt::format(", repeats every {} s", s.notification.repeat->count());
            out += '\n';
        }
    };
    list("Pending", pending_);
    list("Displayed", displayed_);
    return out;
}

}  // namespace zb
