// The purchase loop: the headless game buys classic vehicles and live bikes, collects "Game Over"
// payouts and a race's payout, and claims daily rewards through its own screens, and is killed
// with SIGKILL while one of them is under way. After each kill the store must show every purchase,
// payout and reward whole or not at all: coins spent exactly when the vehicle or bike is owned,
// paid exactly when the next level is unlocked or the streak moved on.

#include <fmt/format.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "crash/crash_loop.hpp"
#include "platform/engine/event.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/sqlite_prefs.hpp"

namespace zb::crash {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStartCoins = 100000;
constexpr int kPayouts = 6;
constexpr int kClaims = 4;

// One purchase, payout or reward, and the key that says it happened: set to 1, or for a counter
// ("UnlockedLevel", "currentStreak") raised by one from where the script set it.
struct Event {
    std::string key;
    bool counter;
};

// The script and what it does, event by event. Before each event it prints a marker ("E<n>",
// quoted as a stored string is printed) and after it the balance, so the run's output shows which
// event is under way and what each one did to the coins.
struct Plan {
    std::string script;
    std::vector<Event> events;
};

Plan makePlan() {
    Plan p;
    std::string& s = p.script;
    auto event = [&](Event e, const std::string& action) {
        p.events.push_back(std::move(e));
        s += fmt::format(
            "set-pref mark string \"E{}\"\nprint pref mark\n{}wait frames 1\n"
            "print pref TotalEarning\n",
            p.events.size(), action);
    };
    s += fmt::format(
        "set-pref TotalEarning int {}\n"
        "set-pref RateUs int 1\n"
        "set-pref Earning int 150\n"
        "set-pref GameOver string LevelComplete\n"
        "set-pref UnlockedLevel int 1\n"
        "set-pref GameMode int 0\n"
        "set-pref level int 1\n"
        "set-pref Unlockedlevel int 1\n"
        "set-pref NameSet int 1\n"
        "set-pref PlayerName string \"Kid\"\n"
        // The last claim 25 hours ago: a reward waits, and the streak is still alive.
        "set-pref lastClaimedTime string \"02/28/2026 09:00:00\"\n",
        kStartCoins);

    s += "scene \"Main Menu\"\ntap MainMenu.Play\nwait-until active /Canvas/VehicleSelection 3\n"
         "wait frames 1\n";
    for (int v = 2; v <= 6; ++v) {
        s += "tap VehicleSelection.RightFun\nwait frames 1\ntap VehicleSelection.NextBtnFun\n"
             "wait frames 1\n";
        event({fmt::format("Vehicle{}", v), false}, "tap VehicleSelection.UnlockYesFun\n");
        s += fmt::format("expect-pref Vehicle{} == 1\n", v);
    }

    for (int level = 1; level <= kPayouts; ++level) {
        s += fmt::format("set-pref Level int {}\n", level);
        event({"UnlockedLevel", true}, "scene \"Game Over\"\n");
        s += fmt::format("expect-pref UnlockedLevel == {}\n", level + 1);
    }

    s += "scene GamePlay\nwait frames 1\ntap GameManager.ObjectiveOKButton\n"
         "wait-until field GameManager.isGameStarted == true 20\n";
    event({"Unlockedlevel", true},
          "teleport-bike /Levels/Career01/Finish\n"
          "wait-until field GameManager.isLevelCompleted == true 5\n");
    s += "expect-pref Unlockedlevel == 2\n";

    s += "scene Home\nwait frames 2\nexpect-active /Canvas/DailyRewards/Screen\n";
    for (int day = 1; day <= kClaims; ++day) {
        event({"currentStreak", true}, "tap RewardPref.ClaimRewardButton\n");
        s += fmt::format("expect-pref currentStreak == {}\n", day);
        s += "tap ClaimRewardPanel.Hide\nwait frames 1\n";
        if (day < kClaims) s += "clock +24.01\nwait 1.1\n";
    }
    s += "tap CloseRewardsScreen.Close\nwait-until expect-inactive /Canvas/DailyRewards/Screen 3\n"
         "tap MenuScript.PlayButton\n"
         "wait-until active /Canvas/BikeSelection 6\nwait frames 1\n";
    for (int b = 1; b <= 3; ++b) {
        s += "tap BikeSelectionScript.RightButtonFun\nwait frames 1\n";
        event({fmt::format("bike{}", b), false}, "tap BikeSelectionScript.BuyButton\n");
        s += fmt::format("expect-pref bike{} == 1\n", b);
    }
    s += "quit\n";
    return p;
}

struct Output {
    std::vector<int> balances;           // after each finished event
    std::vector<Clock::duration> spans;  // from an event's marker to its balance
    int marked = 0;                      // the last marker seen
    bool killed = false;
    int status = 0;
};

// Runs the game on the script; with killAt set, kills it `delay` after marker killAt appears.
Output run(const std::string& game, const fs::path& data, const fs::path& script,
           std::optional<int> killAt, Clock::duration delay) {
    Output out;
    const auto [pid, gameOut] =
        startHeadless(game, {"--data-dir", data.string(), "--scene", "Boot", "--start-utc",
                             "2026-03-01T10:00:00Z", "--script", script.string()});
    if (pid < 0) return out;
    std::string pending;
    char buf[4096];
    Clock::time_point markedAt{};
    for (;;) {
        const ssize_t n = read(gameOut, buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, size_t(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (line.starts_with("\"E")) {
                out.marked = std::atoi(line.c_str() + 2);
                markedAt = Clock::now();
            } else {
                out.balances.push_back(std::atoi(line.c_str()));
                out.spans.push_back(Clock::now() - markedAt);
            }
        }
        if (killAt && !out.killed && out.marked >= *killAt) {
            while (Clock::now() - markedAt < delay) {
            }
            kill(pid, SIGKILL);
            out.killed = true;
        }
    }
    close(gameOut);
    waitpid(pid, &out.status, 0);
    out.killed = out.killed && WIFSIGNALED(out.status) && WTERMSIG(out.status) == SIGKILL;
    return out;
}

// How many events the store shows as done, if they are a run from the first; nullopt otherwise.
std::optional<int> eventsDone(const Plan& plan, const Prefs& store) {
    std::vector<bool> done;
    // What each counter went up by; the script starts "currentStreak" at 0 and the others at 1.
    std::map<std::string, int> raised;
    for (const Event& e : plan.events)
        if (e.counter) raised[e.key] = store.getInt(e.key) - (e.key == "currentStreak" ? 0 : 1);
    for (const Event& e : plan.events)
        done.push_back(e.counter ? raised[e.key]-- > 0 : store.getInt(e.key) == 1);
    for (const auto& [key, left] : raised)
        if (left > 0) return std::nullopt;  // more than the script ever does
    int first = 0;
    while (first < int(done.size()) && done[size_t(first)]) ++first;
    for (size_t i = size_t(first); i < done.size(); ++i)
        if (done[i]) return std::nullopt;
    return first;
}

std::string describe(const Plan& plan, const Prefs& store) {
    std::string text = fmt::format("TotalEarning {}", store.getInt("TotalEarning"));
    std::set<std::string> said;
    for (const Event& e : plan.events)
        if (said.insert(e.key).second) text += fmt::format(", {} {}", e.key, store.getInt(e.key));
    return text;
}

}  // namespace

int purchaseLoop(const std::string& game, const fs::path& work, int trials, unsigned seed) {
    std::mt19937 rng(seed);
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    const Plan plan = makePlan();
    const fs::path script = work / "purchases.zbs";
    std::ofstream(script) << plan.script;
    const int events = int(plan.events.size());

    // A run to the end first: what each event pays or costs, and how long it takes.
    const Output whole = run(game, work / "whole", script, std::nullopt, {});
    if (!WIFEXITED(whole.status) || WEXITSTATUS(whole.status) != 0 ||
        int(whole.balances.size()) != events) {
        std::printf("the script %s does not run to its end (status %d, %zu of %d events)\n",
                    script.c_str(), whole.status, whole.balances.size(), events);
        return 1;
    }
    std::vector<int> balance{kStartCoins};  // balance[n]: after the first n events
    balance.insert(balance.end(), whole.balances.begin(), whole.balances.end());

    // A game that ran past its kill (the loop itself was kept off the processor for that long, as
    // on a busy machine) tested nothing: the trial is run again, up to as many again as asked for.
    int torn = 0, lost = 0, killed = 0, rerun = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const fs::path data = work / "data";
        fs::remove_all(data, ec);
        const int target = std::uniform_int_distribution<int>(1, events)(rng);
        // Anywhere from the marker to a little past the end of the event in the run above.
        const auto span = whole.spans[size_t(target - 1)] * 3 / 2;
        const auto delay =
            Clock::duration(std::uniform_int_distribution<Clock::rep>(0, span.count())(rng));
        const Output out = run(game, data, script, target, delay);
        if (!out.killed) {
            if (WIFEXITED(out.status) && WEXITSTATUS(out.status) == 0 && rerun < trials) {
                ++rerun;
                --trial;
                continue;
            }
            std::printf("trial %d: the game was not killed during event %d (status %d)\n", trial,
                        target, out.status);
            ++lost;
            continue;
        }
        ++killed;
        Log log;
        log.setEcho(false);
        auto store = SqlitePrefs::open(data / "progress.db", log);
        if (!store || log.size() != 0) {
            std::printf("trial %d: the store did not reopen cleanly: %s\n", trial,
                        log.size() ? log.lines().front().text.c_str() : "no store");
            ++lost;
            continue;
        }
        const std::optional<int> done = eventsDone(plan, *store);
        if (!done || store->getInt("TotalEarning") != balance[size_t(*done)]) {
            std::printf("trial %d: torn by a kill during event %d (%s): %s (seed %u)\n", trial,
                        out.marked, plan.events[size_t(out.marked - 1)].key.c_str(),
                        describe(plan, *store).c_str(), seed);
            ++torn;
        } else if (*done < out.marked - 1) {
            std::printf("trial %d: %d events done, but the game had finished %d (seed %u)\n", trial,
                        *done, out.marked - 1, seed);
            ++lost;
        }
    }
    std::printf(
        "purchase loop: %d trials over %d purchases, payouts and rewards, %d killed during "
        "one (%d run again: the game had ended before its kill), %d torn, %d losses (seed %u)\n",
        trials, events, killed, rerun, torn, lost, seed);
    return torn == 0 && lost == 0 ? 0 : 1;
}

}  // namespace zb::crash
