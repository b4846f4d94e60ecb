// The demo: a headless run in which a built-in script plays a first launch and a career race
// while the terminal says what happens.

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "app/runtime.hpp"
#include "app/windowed.hpp"
#include "gameplay/bike_triggers.hpp"
#include "gameplay/game_manager.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/scene.hpp"
#include "platform/input/automation.hpp"

namespace zb {

namespace {

// Prints the run as it goes: scenes, and the race as the race controller reports it.
class DemoReporter : public System {
public:
    DemoReporter(Engine& engine, std::FILE* out) : engine_(engine), out_(out) { engine_.addSystem(*this); }
    ~DemoReporter() override { engine_.removeSystem(*this); }

    void render(Engine& engine) override {
        if (Scene* s = engine.activeScene(); s && s->name() != scene_) {
            scene_ = s->name();
            sayAt(engine, "scene " + scene_);
            countdown_ = started_ = crashed_ = completed_ = failed_ = false;
            checkpoints_ = 0;
        }
        // The race controller and the bike's triggers, read as C++ members so a renamed field
        // fails the build rather than the demo.
        const GameManager* race = engine.findFirst<GameManager>();
        bool counting =
            race && race->countdownAnimations && race->countdownAnimations->activeInHierarchy();
        if (counting && !countdown_) sayAt(engine, "countdown: 3, 2, 1...");
        countdown_ = countdown_ || counting;
        if (race && race->isGameStarted && !started_) {
            sayAt(engine,
                  "go! the autopilot rides level " + std::to_string(race->currentLevelIndex + 1));
            started_ = true;
        }
        if (const BikeTriggers* triggers = engine.findFirst<BikeTriggers>()) {
            int n = triggers->count;
            if (n > checkpoints_) sayAt(engine, "checkpoint " + std::to_string(n));
            checkpoints_ = std::max(checkpoints_, n);
        }
        bool crashed = race && race->isDestroyed;
        if (crashed && !crashed_) sayAt(engine, "crash! lives left: " + std::to_string(race->life));
        if (!crashed && crashed_) sayAt(engine, "back on the road at the last checkpoint");
        crashed_ = crashed;
        if (race && race->isLevelCompleted && !completed_) {
            completed_ = true;
            sayAt(engine, "level completed: +" + std::to_string(race->earning) + " coins");
        }
        if (race && race->isLevelFailed && !failed_) {
            failed_ = true;
            sayAt(engine, "level failed");
        }
    }

    // With the game time: a headless run goes faster than the race it plays.
    void sayAt(Engine& engine, const std::string& line) {
        char at[32];
        std::snprintf(at, sizeof at, " (%.1f s)", engine.time().unscaledTime);
        say(line + at);
    }

    void say(const std::string& line) {
        std::fprintf(out_, "demo: %s\n", line.c_str());
        std::fflush(out_);
    }

private:
    Engine& engine_;
    std::FILE* out_;
    std::string scene_;
    bool countdown_ = false, started_ = false, crashed_ = false, completed_ = false, failed_ = false;
    int checkpoints_ = 0;
};

}  // namespace

std::string demoScript(Runtime& runtime, bool& raceIncluded) {
    Engine& engine = runtime.engine();
    auto has = [&](const char* scene) { return engine.buildIndexOf(scene) >= 0; };
    std::string s = "# The demo: boot, splash, home, then a career race with one staged crash.\n";
    // A first launch asks about personalised ads; the demo says no, as a child's game should.
    if (Registry::global().find("AdManager")) s += "tap AdManager.DoNotAcceptGDPRConsenet\n";
    if (has("Splash")) s += "wait-until scene Splash 60\n";
    if (!has("Home")) {
        raceIncluded = false;
        return s + "wait 1\n";
    }
    s += "wait-until scene Home 60\nwait 1\n";
    bool types = true;
    for (const char* t : {"MenuScript", "BikeSelectionScript", "ModeSelectionScript",
                          "LevelsSelectionScript", "GameManager", "RewardPref", "ClaimRewardPanel",
                          "CloseRewardsScreen"})
        types = types && Registry::global().find(t);
    raceIncluded = types && has("GamePlay") && bool(runtime.automationHooks().autopilot);
    if (!raceIncluded) return s;
    // A first launch (the demo's progress is always new): the name prompt, then the first
    // daily reward on its own screen.
    s += R"(wait-until active MenuScript.playerNameInputDialogue 10
tap MenuScript.PlayerNameOKButton
wait-until active MenuScript.dailyRewardsScreen 10
wait 0.5
tap RewardPref.ClaimRewardButton
wait 0.5
tap ClaimRewardPanel.Hide
wait 0.3
tap CloseRewardsScreen.Close
wait 0.5
tap MenuScript.PlayButton
wait-until active BikeSelectionScript 20
wait 0.5
tap BikeSelectionScript.Next
wait-until active ModeSelectionScript 20
wait 0.5
tap ModeSelectionScript.SelectMode(0)
wait-until active LevelsSelectionScript 20
wait 0.5
tap LevelsSelectionScript.Loadlevel("1")
wait-until scene GamePlay 60
wait 1
tap GameManager.ObjectiveOKButton
wait-until field GameManager.isGameStarted == true 120
autopilot on
wait-until field BikeTriggers.count == 1 300
wait 1
autopilot off
teleport-bike /Levels/Career01/CrashBelow
wait-until field GameManager.isDestroyed == true 10
wait-until field GameManager.isDestroyed == false 20
autopilot on
wait-until field GameManager.isLevelCompleted == true 600
wait-until active GameManager.levelCompletedScreen 60
wait 2
)";
    return s;
}

int runDemo(Options options, const std::function<void()>& registerTypes) {
    options.headless = true;
    options.script.reset();
    // The demo plays a first launch on progress of its own: the player's coins and levels stay
    // as they were, and its script always meets the same screens.
    std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                    ("zembrala-demo-" + std::to_string(long(::getpid())));
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (options.dataDir)
        std::printf("demo: plays on progress of its own; the progress in %s is left as it was\n",
                    options.dataDir->c_str());
    // The log goes where the game always keeps it, not to the scratch directory that goes at the
    // end; the terminal shows only the narration unless --verbose asks for the log as well.
    options.logFile = options.dataDir.value_or(defaultDataDir()) / "zembrala.log";
    options.dataDir = scratch;
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } cleanup{scratch};

    registerPlatformTypes();
    if (registerTypes) registerTypes();
    Runtime runtime(options);
    if (!runtime.start()) return 2;
    bool race = false;
    std::string text = demoScript(runtime, race);
    std::string error;
    auto script = parseScript(text, "demo", error);
    if (!script) {
        std::fprintf(stderr, "zembrala: the demo script is malformed: %s\n", error.c_str());
        return 2;
    }
    DemoReporter reporter(runtime.engine(), stdout);
    reporter.say("the game plays itself; the terminal shows how it goes (the game's log: " +
                 options.logFile->string() + ")");
    int status = runtime.runHeadless(std::move(script));
    if (status != 0) {
        reporter.say("stopped: the game did not go as the demo expected (see above)");
        return status;
    }
    reporter.say(race ? "finished" : "finished at Home: this build has no race yet to play");
    return 0;
}

}  // namespace zb
