// The crash loop: starts the headless game writing numbered progress values, kills it with
// SIGKILL at a random moment, reopens the store and checks that every write the game reported
// finished is there and that nothing is out of order (a later value never without an earlier).
// With --purchases it kills the game during purchases, payouts and rewards instead
// (purchase_loop.cpp).
//   crash_loop [--purchases] ZEMBRALA WORK_DIR TRIALS [SEED]
// Prints one line per failure and a summary; exits 1 on any loss.

#include "crash/crash_loop.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/log.hpp"
#include "platform/prefs/sqlite_prefs.hpp"

namespace zb::crash {

Child startHeadless(const std::string& game, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(game.c_str()), const_cast<char*>("--headless")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(game.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

}  // namespace zb::crash

namespace {

namespace fs = std::filesystem;
constexpr int kWritesPerTrial = 20000;

// Each line writes one value and then prints it, so a printed value is a finished write.
void writeScript(const fs::path& file, int trial) {
    std::ofstream out(file);
    for (int i = 1; i <= kWritesPerTrial; ++i)
        out << fmt::format("set-pref t{}.{} int {}\nprint pref t{}.{}\n", trial, i, i, trial, i);
}

struct Run {
    int reported = 0;  // the highest value the game printed
    bool killed = false;
};

Run runAndKill(const std::string& game, const fs::path& data, const fs::path& script,
               std::chrono::microseconds delay) {
    const auto [pid, out] = zb::crash::startHeadless(
        game, {"--data-dir", data.string(), "--scene", "Home", "--script", script.string()});
    if (pid < 0) return {};
    Run run;
    std::string pending;
    char buf[4096];
    bool started = false;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        const ssize_t n = read(out, buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, size_t(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const int v = std::atoi(pending.substr(0, nl).c_str());
            if (v > run.reported) run.reported = v;
            pending.erase(0, nl + 1);
        }
        if (!started && run.reported > 0) {
            started = true;  // the writes have begun: the delay counts from here
            start = std::chrono::steady_clock::now();
        }
        if (started && !run.killed && std::chrono::steady_clock::now() - start >= delay) {
            kill(pid, SIGKILL);
            run.killed = true;
        }
    }
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    run.killed = run.killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const bool purchases = argc > 1 && std::string_view(argv[1]) == "--purchases";
    if (purchases) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: crash_loop [--purchases] ZEMBRALA WORK_DIR TRIALS [SEED]\n");
        return 2;
    }
    const std::string game = argv[1];
    const fs::path work = argv[2];
    const int trials = std::atoi(argv[3]);
    const unsigned seed = argc > 4 ? unsigned(std::atol(argv[4])) : std::random_device{}();
    if (purchases) return zb::crash::purchaseLoop(game, work, trials, seed);
    std::mt19937 rng(seed);
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work / "data");

    int losses = 0, killed = 0;
    long long checked = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const fs::path script = work / "writes.zbs";
        writeScript(script, trial);
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(rng));
        const Run run = runAndKill(game, work / "data", script, delay);
        if (!run.killed) {
            std::printf("trial %d: the game was not killed while writing (it ended by itself)\n",
                        trial);
            ++losses;
            continue;
        }
        ++killed;
        zb::Log log;
        log.setEcho(false);
        auto store = zb::SqlitePrefs::open(work / "data" / "progress.db", log);
        if (!store || log.size() != 0) {
            std::printf("trial %d: the store did not reopen cleanly: %s\n", trial,
                        log.size() ? log.lines().front().text.c_str() : "no store");
            ++losses;
            continue;
        }
        // Every trial so far: its values form an unbroken run from 1 that covers what it reported.
        int present = 0;
        while (present < kWritesPerTrial &&
               store->hasKey(fmt::format("t{}.{}", trial, present + 1)))
            ++present;
        const bool gapAfter = store->hasKey(fmt::format("t{}.{}", trial, present + 2));
        checked += present;
        if (present < run.reported || gapAfter) {
            std::printf("trial %d: reported %d written, the store holds 1..%d%s (seed %u)\n", trial,
                        run.reported, present, gapAfter ? " and a later one" : "", seed);
            ++losses;
        }
        for (int i = 1; i <= present; ++i)
            if (store->getInt(fmt::format("t{}.{}", trial, i), -1) != i) {
                std::printf("trial %d: t%d.%d holds a wrong value (seed %u)\n", trial, trial, i,
                            seed);
                ++losses;
                break;
            }
    }
    std::printf(
        "crash loop: %d trials, %d killed while writing, %lld values checked, %d losses (seed "
        "%u)\n",
        trials, killed, checked, losses, seed);
    return losses == 0 ? 0 : 1;
}
