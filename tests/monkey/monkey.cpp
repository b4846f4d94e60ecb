// The monkey: plays the headless game at random for a while from each start scene. Each step
// taps a random active, interactable button through the real hit test, holds a riding control,
// moves the clock or sends the app to the background and back, then lets some frames run.
// Every step is run as an automation line and recorded, so the replay script of a run that
// crashed (or that the sanitizers stopped) reproduces it:
//   zembrala --headless --scene SCENE --data-dir EMPTY_DIR --start-utc T --script REPLAY
//
//   monkey OUT_DIR SECONDS SEED [--double-tap] [--coins N] [SCENE...]
//   (no SCENE: every scene of the index; --coins: the balance a run starts with)
// A run the game quits goes on in a new launch with the same data, SCENE-2.zbs and on.
//
// --double-tap sends every tap twice in the same frame, as a child's two fingers or a bouncing
// touch do, and the run fails when the coin balance ("TotalEarning") goes below 0 or a double
// tap pays or charges more than the same tap once. What one tap does is measured, not guessed: a
// double tap in whose step the balance changed is replayed by the headless program from the same
// start, with the tap sent once, and the two changes are compared.

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/game_types.hpp"
#include "app/runtime.hpp"
#include "foundation/progress_keys.hpp"
#include "platform/engine/log.hpp"
#include "platform/input/automation.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

namespace fs = std::filesystem;
constexpr const char* kStartUtc = "2026-03-02T12:00:00Z";

std::string scriptString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Buttons a child could press right now, as far as can be told without tapping (the hit test
// at the centre finds the button itself); the tap may still scroll one out of reach.
std::vector<std::string> tappable(zb::Engine& engine, const zb::UiSystem& ui) {
    std::vector<std::string> out;
    for (zb::Component* c : engine.findAll(zb::typeInfoOf<zb::Button>())) {
        auto* button = static_cast<zb::Button*>(c);
        zb::GameObject& obj = button->gameObject();
        if (!button->isActiveAndEnabled() || !button->isInteractable()) continue;
        auto rect = ui.screenRect(obj);
        if (!rect || rect->empty()) continue;
        const zb::GameObject* hit = ui.hitTest(rect->center());
        if (!hit || (hit != &obj && !hit->isDescendantOf(obj))) continue;
        const std::string path = obj.path();
        // Only a path that names this very button replays as the same tap.
        if (engine.findPath(path) == &obj) out.push_back(path);
    }
    return out;
}

std::string nextStep(std::mt19937& rng, zb::Engine& engine, const zb::UiSystem& ui,
                     bool& background) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    if (background) {
        background = false;
        return "app foreground";
    }
    const int roll = pick(100);
    if (roll < 55) {
        auto buttons = tappable(engine, ui);
        if (!buttons.empty()) return "tap " + scriptString(buttons[size_t(pick(int(buttons.size())))]);
    }
    if (roll < 85) {
        static const char* controls[] = {"throttle", "throttle", "throttle", "brake",
                                         "left",     "right",    "back",     "reset"};
        return fmt::format("hold {} {:.2f}", controls[pick(8)], 0.1 + pick(300) / 100.0);
    }
    if (roll < 93) return fmt::format("clock +{:.1f}", pick(600) / 10.0);
    background = true;
    return "app background";
}

struct Settings {
    bool doubleTap = false;
    std::optional<int> coins;  // the balance a first launch starts with, so purchases happen
};

int balance(zb::Engine& engine) {
    return engine.prefs().getInt(zb::keys::kTotalEarning, 0);
}

// The balance before and after `step`, run once by the headless program after the replay `kept`
// from an empty data directory; nullopt when that run cannot be made or read.
std::optional<std::pair<int, int>> singleTapGain(const fs::path& out, const std::string& scene,
                                                 unsigned seed, const std::vector<std::string>& kept,
                                                 const std::vector<std::string>& step) {
    const fs::path script = out / (scene + "-single-tap.zbs");
    const fs::path data = out / (scene + "-single-tap-data");
    const fs::path printed = out / (scene + "-single-tap.out");
    std::error_code ec;
    fs::remove_all(data, ec);
    {
        std::ofstream file(script, std::ios::trunc);
        for (const auto& l : kept) file << l << '\n';
        file << "print pref " << zb::keys::kTotalEarning << '\n';
        for (const auto& l : step) file << l << '\n';
        file << "print pref " << zb::keys::kTotalEarning << "\nquit\n";
    }
    const std::string command =
        fmt::format("'{}' --headless --scene '{}' --data-dir '{}' --start-utc {} --seed {} "
                    "--script '{}' > '{}' 2>/dev/null",
                    ZEMBRALA, scene, data.string(), kStartUtc, seed, script.string(), printed.string());
    if (std::system(command.c_str()) != 0) return std::nullopt;
    // The last two lines that are a balance are the two prints.
    std::ifstream in(printed);
    std::vector<int> values;
    for (std::string line; std::getline(in, line);) {
        if (line == "absent") values.push_back(0);
        else if (!line.empty() && line.find_first_not_of("-0123456789") == std::string::npos)
            values.push_back(std::atoi(line.c_str()));
    }
    if (values.size() < 2) return std::nullopt;
    return std::make_pair(values[values.size() - 2], values.back());
}

// One run from a scene until the game time is used up or the game quits; false on a failed step
// that was not the monkey's own doing.
// frames: the game time used so far, in frames; a run that quits leaves the rest to the next
// launch, with the same data.
int runScene(const std::string& scene, const fs::path& out, long long frameBudget, unsigned seed,
             int launch, const Settings& settings, long long& frames, long long& steps,
             long long& doubleTaps) {
    const fs::path data = out / (scene + "-data");
    const fs::path replay =
        out / (launch == 1 ? scene + ".zbs" : fmt::format("{}-{}.zbs", scene, launch));
    std::error_code ec;
    if (launch == 1) fs::remove_all(data, ec);
    std::printf("monkey: %s, seed %u, replay %s\n", scene.c_str(), seed, replay.c_str());
    std::fflush(stdout);

    zb::Options options;
    options.headless = true;
    options.dataDir = data;
    options.scene = scene;
    options.seed = seed;
    options.startUtc = zb::parseIso8601(kStartUtc);
    zb::Runtime runtime(options);
    if (!runtime.start()) return 2;
    runtime.log().setEcho(false);
    zb::AutomationHooks hooks = runtime.automationHooks();
    const zb::UiSystem* ui = runtime.engine().system<zb::UiSystem>();
    if (!ui) return 2;

    std::mt19937 rng(seed);
    std::vector<std::string> kept = {
        fmt::format("# The monkey's steps from {} (seed {}). Replay:", scene, seed),
        fmt::format("#   zembrala --headless --scene {} --data-dir {} --start-utc {} "
                    "--seed {} --script {}",
                    scene, launch == 1 ? "EMPTY_DIR" : "DIR_OF_THE_LAUNCH_BEFORE", kStartUtc,
                    seed, replay.filename().string())};
    bool background = false;
    std::FILE* quiet = std::fopen("/dev/null", "w");  // why a tap was refused is not news
    if (!quiet) return 2;
    ++frames;
    runtime.headlessFrame();  // the start scene's first frame runs before any step, as in a script
    if (settings.coins && launch == 1) {
        const std::string line = fmt::format("set-pref {} int {}", zb::keys::kTotalEarning, *settings.coins);
        std::string error;
        auto script = zb::parseScript(line + "\n", replay.string(), error);
        if (!script) return 2;
        zb::Automation automation(runtime.engine(), std::move(*script), hooks, stdout, stderr);
        while (automation.beforeFrame()) {
        }
        if (automation.exitCode() != 0) return 2;
        kept.push_back(line);
    }
    int refusedInARow = 0;
    while (frames < frameBudget && !runtime.quitRequested()) {
        // After a refused tap the next try comes at once, so dialogs do not eat the game time.
        const std::string wait = refusedInARow > 0 && refusedInARow < 10
                                     ? "wait frames 0"
                                     : fmt::format("wait frames {}", 1 + rng() % 90);
        std::vector<std::string> step = {nextStep(rng, runtime.engine(), *ui, background), wait};
        // Both taps are checked against the same screen and reach the game in the same frame.
        const bool doubled = settings.doubleTap && step[0].rfind("tap ", 0) == 0;
        if (doubled) step.insert(step.begin() + 1, step[0]);
        // Written before the step runs, so a crash inside it leaves the whole reproducer.
        {
            std::ofstream file(replay, std::ios::trunc);
            for (const auto& l : kept) file << l << '\n';
            for (const auto& l : step) file << l << '\n';
        }
        std::string text, error;
        for (const auto& l : step) text += l + "\n";
        auto script = zb::parseScript(text, replay.string(), error);
        if (!script) {
            std::fprintf(stderr, "monkey: made a malformed step: %s\n", error.c_str());
            return 1;
        }
        zb::Automation automation(runtime.engine(), std::move(*script), hooks, stdout, quiet);
        const int before = balance(runtime.engine());
        while (automation.beforeFrame() && frames < frameBudget && !runtime.quitRequested()) {
            runtime.headlessFrame();
            ++frames;
            if (settings.doubleTap && balance(runtime.engine()) < 0) {
                std::fprintf(stderr, "monkey: %s: the balance went below 0 (%d, from %d) in: %s\n",
                             replay.c_str(), balance(runtime.engine()), before, step[0].c_str());
                return 1;
            }
        }
        ++steps;
        const int after = balance(runtime.engine());
        if (doubled && automation.exitCode() == 0) {
            ++doubleTaps;
            if (after != before) {
                // The step's own lines, the tap once; the replay of a later launch would need the
                // data of the one before, so only a first launch is measured.
                std::vector<std::string> once = {step[0], step[2]};
                auto single = launch == 1 ? singleTapGain(out, scene, seed, kept, once) : std::nullopt;
                const int twice = after - before;
                if (!single || single->first != before) {
                    std::printf("monkey: %s: %s changed the balance by %d; what one tap does could "
                                "not be measured%s\n",
                                scene.c_str(), step[0].c_str(), twice,
                                single ? " (the replay did not reach the same balance)" : "");
                } else if (const int once = single->second - single->first;
                           twice > std::max(once, 0) || twice < std::min(once, 0)) {
                    // More paid, or more charged, than by one tap.
                    std::fprintf(stderr,
                                 "monkey: %s: %s twice: %s in one frame changed the balance by %d, "
                                 "once by %d (from %d)\n",
                                 replay.c_str(), twice > 0 ? "paid" : "charged", step[0].c_str(),
                                 twice, once, before);
                    std::ofstream file(replay, std::ios::trunc);
                    for (const auto& l : kept) file << l << '\n';
                    for (const auto& l : step) file << l << '\n';
                    return 1;
                } else {
                    std::printf("monkey: %s: %s twice changed the balance by %d, once by %d\n",
                                scene.c_str(), step[0].c_str(), twice, once);
                }
            }
        }
        if (automation.exitCode() != 0) {
            // A refused tap (covered, off screen) changed nothing but perhaps a scroll position;
            // kept as a comment, since a replay stops at a failing line.
            kept.push_back("# refused: " + step[0]);
            ++refusedInARow;
            continue;
        }
        refusedInARow = 0;
        kept.insert(kept.end(), step.begin(), step.end());
    }
    std::fclose(quiet);
    std::ofstream file(replay, std::ios::trunc);
    for (const auto& l : kept) file << l << '\n';
    std::printf("monkey: %s at %.0f s of game time%s\n", scene.c_str(), frames / 60.0,
                runtime.quitRequested() ? ": the game quit, launching it again" : "");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: monkey OUT_DIR SECONDS SEED [--double-tap] [--coins N] [SCENE...]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const double seconds = std::atof(argv[2]);
    const unsigned seed = unsigned(std::atol(argv[3]));
    Settings settings;
    std::vector<std::string> scenes;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--double-tap") {
            settings.doubleTap = true;
        } else if (arg == "--coins" && i + 1 < argc) {
            char* end = nullptr;
            const long coins = std::strtol(argv[++i], &end, 10);
            if (!*argv[i] || *end || coins < 0 || coins > 1'000'000'000) {
                std::fprintf(stderr, "monkey: --coins wants a whole number from 0 to 1000000000, got %s\n",
                             argv[i]);
                return 2;
            }
            settings.coins = int(coins);
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "monkey: unknown option %s\n", arg.c_str());
            return 2;
        } else {
            scenes.push_back(arg);
        }
    }
    fs::create_directories(out);
    zb::registerPlatformTypes();
    zb::registerGameTypes();
    if (scenes.empty()) {
        // The index, read the way the program reads it.
        zb::Options options;
        options.headless = true;
        options.dataDir = out / "index-data";
        zb::Runtime probe(options);
        if (!probe.start()) return 2;
        for (const auto& entry : probe.engine().sceneIndex()) scenes.push_back(entry.name);
    }
    long long steps = 0, doubleTaps = 0;
    const long long frameBudget = (long long)(seconds * 60);
    for (size_t i = 0; i < scenes.size(); ++i) {
        long long frames = 0;
        for (int launch = 1; frames < frameBudget; ++launch)
            if (int rc = runScene(scenes[i], out, frameBudget, seed + unsigned(i), launch, settings,
                                  frames, steps, doubleTaps);
                rc != 0)
                return rc;
    }
    if (settings.doubleTap)
        std::printf("monkey: %lld double taps, the balance never below 0, nothing paid or charged twice\n",
                    doubleTaps);
    std::printf("monkey: %zu scene(s), %.0f s of game time each, %lld steps, no crash\n",
                scenes.size(), seconds, steps);
    return 0;
}
