#include "app/runtime.hpp"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_systems.hpp"
#include "foundation/sound_settings.hpp"
#include "platform/anim/anim_system.hpp"
#include "platform/engine/file_access.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/object_walk.hpp"
#include "platform/input/automation.hpp"
#include "platform/input/input_types.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/prefs/memory_prefs.hpp"
#include "platform/prefs/sqlite_prefs.hpp"
#include "platform/render/render_types.hpp"
#include "platform/tween/tween_system.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"
#include "platform/vehicle/active_bike.hpp"
#include "platform/vehicle/vehicle_types.hpp"
#include "foundation/progress_keys.hpp"
#include "menus/bike_selection_script.hpp"
#include "replay/classic_ride.hpp"
#include "replay/ride_recorder.hpp"
#include "replay/ride_replayer.hpp"

namespace zb {

void registerPlatformTypes() {
    registerUiTypes();
    registerAudioTypes();
    registerAnimTypes();
    registerTweenTypes();
    registerRenderTypes();
    registerPhysicsTypes();
    registerVehicleTypes();
    registerInputTypes();
}

// Tries again, once a second, the progress writes the store could not make (a full disk, a lock
// held by another process), in windowed and headless runs alike.
class PendingWrites : public System {
public:
    explicit PendingWrites(SqlitePrefs& store) : store_(store) {}
    // Goes by the steady clock and not the game's: a headless run can pass many game seconds in
    // one real second, while a lock or a full disk clears in real time.
    void input(Engine&) override { store_.retryDue(std::chrono::steady_clock::now()); }

private:
    SqlitePrefs& store_;
};

Runtime::Runtime(Options options) : options_(std::move(options)) {}

Runtime::~Runtime() {
    // The systems take the scenes with them, before the engine and the services go.
    systems_.reset();
    if (engine_) engine_->unloadAll();
    engine_.reset();
    // Closing saves what is still unsaved, and may still have trouble to tell about.
    prefs_.reset();
}

// Said once on screen (the player may be a child, the reader a parent) and on standard error for
// each kind of file; the log has the line already.
void Runtime::tellCannotSave(const std::string& toPlayer, const std::string& line) {
    if (!options_.verbose) std::fprintf(stderr, "error: %s\n", line.c_str());
    if (playerTold_) return;
    playerTold_ = true;
    pendingToast_ = toPlayer;
    showPendingToast();
}

void Runtime::showPendingToast() {
    if (pendingToast_.empty() || !toast_ || !engine_) return;
    toast_->showLong(pendingToast_, engine_->time().unscaledTime);
    pendingToast_.clear();
}

// Must succeed before runHeadless or automationHooks is called. The failures that startUp prints
// to stderr itself, for the data directory and the ad configuration, are not logged there, so the
// loop below does not print them a second time.
bool Runtime::start() {
    log_.setEcho(options_.verbose);
    if (startUp()) return true;
    // Without --verbose the log stays in its file, but what stopped the start belongs on the
    // terminal.
    if (!options_.verbose)
        for (const LogLine& line : log_.lines())
            if (line.level == LogLevel::Error) std::fprintf(stderr, "error: %s\n", line.text.c_str());
    return false;
}

bool Runtime::startUp() {
    dataDir_ = options_.dataDir.value_or(defaultDataDir());
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        std::fprintf(stderr, "error: cannot create the data directory %s: %s\n",
                     dataDir_.c_str(), ec.message().c_str());
        return false;
    }
    const std::filesystem::path logFile = options_.logFile.value_or(dataDir_ / "zembrala.log");
    if (logFile.has_parent_path()) std::filesystem::create_directories(logFile.parent_path(), ec);
    std::optional<SaveTrouble> logTrouble;
    if (!log_.openFile(logFile)) {
        const int error = errno;
        const auto problem = whyNotWritable(logFile);
        logTrouble = SaveTrouble{problem ? problem->plain : std::string(std::strerror(error)),
                                 "cannot write the log file " + logFile.string() + " (" +
                                     (problem ? problem->detail : std::strerror(error)) + ")"};
        log_.error(logTrouble->line);
    } else {
        // A disk that fills up later.
        log_.onFileError([this, logFile](const std::string& reason) {
            const std::string line = "cannot write the log file " + logFile.string() + " (" +
                                     reason + "); later lines are not kept in it";
            log_.error(line);
            tellCannotSave("The game's log can't be saved: " + reason + ".", line);
        });
    }

    if (options_.headless) {
        auto start = options_.startUtc.value_or(std::chrono::time_point_cast<TimePoint::duration>(
            std::chrono::system_clock::now()));
        auto manual = std::make_unique<ManualClock>(start);
        manualClock_ = manual.get();
        clock_ = std::move(manual);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }

    // A replay rides from its own level's start and keeps nothing: the player's progress, best
    // rides, analytics and reminders stay as they are.
    if (options_.replay && !startReplay()) return false;
    auto store = options_.replay ? nullptr : SqlitePrefs::open(dataDir_ / "progress.db", log_, [this](const SaveTrouble& t) {
        tellCannotSave("Your progress can't be saved: " + t.plain + ".", t.line);
    });
    if (store) {
        pendingWrites_ = std::make_unique<PendingWrites>(*store);
        // The app may never come back from the background: what is unsaved goes now.
        appState_.subscribe([s = store.get()](bool foreground) {
            if (!foreground) s->retryPending();
        });
    }
    prefs_ = std::move(store);
    if (replayer_) {
        const Ride& ride = *replayed_;
        prefs_ = std::make_unique<MemoryPrefs>();
        prefs_->setInt(keys::kConsent, 1);
        prefs_->setInt(keys::kNameSet, 1);
        prefs_->setInt(keys::kAssist, ride.assist ? 1 : 0);
        prefs_->setInt(keys::kAutoGo, ride.autoGo ? 1 : 0);
        if (isClassicMode(ride.mode)) {
            prefs_->setInt(keys::kClassicLevel, ride.level);
            prefs_->setInt(keys::kVehicle, ride.vehicle + 1);
            prefs_->setInt(keys::kControl, ride.autoGo ? 0 : 1);
        } else {
            prefs_->setInt(keys::kGameMode, ride.mode == "ramp" ? 1 : 0);
            prefs_->setInt(keys::kLevel, ride.level);
        }
    } else if (!prefs_) {
        log_.error("progress will not be kept this run: the progress store cannot be opened");
        prefs_ = std::make_unique<MemoryPrefs>();
    }
    // After the store: when both fail, the player hears about the progress.
    if (logTrouble)
        tellCannotSave("The game's log can't be saved: " + logTrouble->plain + ".",
                       logTrouble->line);
    analytics_ = std::make_unique<Analytics>(log_);
    if (!replayer_) analytics_->setOutputFile(dataDir_ / "analytics.jsonl", clock_.get());
    notifications_ = std::make_unique<Notifications>(log_);
    if (!replayer_) notifications_->setStoreFile(dataDir_ / "notifications.json");
    // Reminders that came due while the game was closed count as shown.
    notifications_->deliverDue(clock_->localNow());
    toast_ = std::make_unique<Toast>(log_);
    links_ = std::make_unique<Links>(log_, options_.headless);

    Services services;
    services.prefs = prefs_.get();
    services.analytics = analytics_.get();
    services.notifications = notifications_.get();
    services.toast = toast_.get();
    services.links = links_.get();
    services.screen = &screen_;
    services.quit = &quit_;
    services.clock = clock_.get();
    services.drawn = !options_.headless && !options_.demo;

    auto assets = options_.assets.value_or(std::filesystem::path(ZB_ASSETS_DIR));
    engine_ = std::make_unique<Engine>(log_, services, assets);
    showPendingToast();
    engine_->addSystem(controls_);
    // A replay's bike answers to the recording, not to the keys.
    if (!replayer_) engine_->addSystem(playerRiding_);
    if (replayer_) {
        engine_->addSystem(*replayer_);
    } else {
        recorder_ = std::make_unique<RideRecorder>(dataDir_ / "replays", options_.seed);
        engine_->addSystem(*recorder_);
        classicRecorder_ = std::make_unique<ClassicRideRecorder>(dataDir_ / "replays", options_.seed);
        engine_->addSystem(*classicRecorder_);
    }
    if (pendingWrites_) engine_->addSystem(*pendingWrites_);
    engine_->addSystem(physics_);
    engine_->addSystem(appState_);
    engine_->addSystem(adService_);
    // A full-screen ad covers the game and the background hides it: the race clock, the bike and
    // the sound wait for the player in both cases.
    engine_->addSystem(gamePause_);
    appState_.subscribe([this](bool foreground) {
        gamePause_.set(*engine_, PauseReason::Background, !foreground);
    });
    systems_ = std::make_unique<GameSystems>(
        *engine_, options_.headless || !openAudio_ ? nullptr : openAudio_(log_));
    systems_->tweens->seed(uint32_t(options_.seed));
    applySoundSettings(*engine_);
    if (!attachAdNetwork()) return false;

    if (!engine_->loadSceneIndex()) return false;
    if (engine_->sceneIndex().empty()) {
        log_.error((assets / "scenes" / "index.json").string() + ": the scene index lists no scene");
        return false;
    }
    std::string first = options_.scene.value_or(engine_->sceneIndex().front().name);
    if (!engine_->loadScene(first)) return false;
    if (options_.debugAds) openAdDebugPanel();
    return true;
}

bool Runtime::startReplay() {
    RideError error;
    std::string why;
    auto ride = loadRide(*options_.replay, error, why);
    if (!ride) {
        std::fprintf(stderr, "zembrala: %s\n", why.c_str());
        return false;
    }
    if (ride->mode != "career" && ride->mode != "ramp" && !isClassicMode(ride->mode)) {
        std::fprintf(stderr, "zembrala: %s: a ride of the mode \"%s\", which this build does not replay\n",
                     options_.replay->c_str(), ride->mode.c_str());
        return false;
    }
    const Ride recorded = *ride;
    replayed_ = std::make_unique<Ride>(recorded);
    // The ride depends on the seed it was recorded with, whatever the command line says.
    options_.seed = ride->seed;
    const bool classic = isClassicMode(ride->mode);
    options_.scene = classic ? ClassicRideReplayer::sceneOf(*ride) : "GamePlay";
    if (!classic) BikeSelectionScript::vehicleIndex = ride->vehicle;
    auto done = [this, recorded](const RideResult& got) {
        const RideResult& want = recorded.result;
        // Headless runs step once a frame and reach the very same clock; a window's frames are
        // not a step long, so its clock may differ by less than a frame.
        const float clockSlack = options_.headless ? 0.0f : 1.5f / 60.0f;
        // The bike's end position shows a ride that went otherwise on the way to the same frame.
        const bool same = got.finished == want.finished && got.endStep == want.endStep &&
                          got.points == want.points &&
                          std::abs(got.timeLeft - want.timeLeft) <= clockSlack &&
                          (!options_.headless || got.endPosition == want.endPosition);
        std::printf("replay %s: %s; recorded %s: %s\n", options_.replay->c_str(),
                    describeResult(recorded.mode, got).c_str(), describeResult(recorded.mode, want).c_str(),
                    same ? "the same" : got.endPosition == want.endPosition ? "different" : "different (the bike ended elsewhere)");
        std::fflush(stdout);
        quit_.request(same ? 0 : 1);
    };
    if (classic)
        replayer_ = std::make_unique<ClassicRideReplayer>(std::move(*ride), done);
    else
        replayer_ = std::make_unique<RideReplayer>(std::move(*ride), done);
    return true;
}

// Needs the loaded scene, whose objects it searches. If several objects carry the tag, the first
// one visited is opened; if none does, the error is logged and the start still succeeds.
void Runtime::openAdDebugPanel() {
    GameObject* panel = nullptr;
    engine_->forEachObject([&](GameObject& o) {
        if (!panel && o.tag() == "DebugAds") panel = &o;
    });
    if (panel) panel->setActive(true);
    else log_.error("--debug-ads: the scene " + engine_->activeScene()->name() + " has no object tagged DebugAds");
}

bool Runtime::attachAdNetwork() {
    std::unique_ptr<ads::SimulatedAdNetwork> network;
    if (options_.adsConfig) {
        std::string error;
        network = ads::SimulatedAdNetwork::fromFile(options_.adsConfig->string(), options_.headless,
                                                    options_.seed, error);
        if (!network) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return false;
        }
    } else {
        // The window serves test ads of every format; scripted runs see ads only when they
        // ask for them (--ads, or the script command ads), so a flow is never covered by surprise.
        ads::NetworkConfig config;
        if (options_.headless || replayer_)
            for (auto& f : config.formats) f.fillRate = 0;
        network = std::make_unique<ads::SimulatedAdNetwork>(std::move(config), options_.headless, options_.seed);
    }
    network->setLog([this](const std::string& line) { log_.info(line); });
    adService_.attach(std::move(network));
    adService_.onFullScreen = [this](bool up) { gamePause_.set(*engine_, PauseReason::Ad, up); };
    return true;
}

// The script command ads: ads [FORMAT] fill|nofill|fail|null, ads latency SECONDS, ads close.
static std::string scriptAds(ads::SimulatedAdNetwork& network, const ScriptLine& line) {
    // Expects a line whose form has been checked: an argument or more, a number after latency, and
    // otherwise a known outcome as the last word. Returns an empty string on success, else the
    // reason the command failed.
    const auto& a = line.args;
    if (a[0].text == "latency") {
        network.setLatency(std::stod(a[1].text));
        return {};
    }
    if (a[0].text == "close") {
        if (!network.fullScreenUp()) return "ads close: no full-screen ad is up";
        if (!network.tapClose()) return "ads close: the close button of the ad is not up yet";
        return {};
    }
    // Stays empty when one argument is given or the first is all, so ads nofill and ads all nofill
    // make the same call. The outcome is the last word in both forms.
    std::optional<ads::Format> format;
    if (a.size() == 2 && a[0].text != "all") format = ads::formatNamed(a[0].text);
    network.setOutcome(format, *ads::outcomeNamed(a.back().text));
    return {};
}

// The hooks capture this Runtime, so they must not outlive it. For tapping, typing and the app
// state, an empty string means success and any other text is the reason for failure.
AutomationHooks Runtime::automationHooks() {
    AutomationHooks h;
    h.clock = manualClock_;
    h.controls = &controls_;
    h.bikePosition = [this] { return activeBikePosition(*engine_); };
    h.teleportBike = [this](GameObject& target) { return teleportActiveBike(*engine_, target); };
    h.autopilot = [this](bool on) { return setAutopilot(*engine_, on); };
    h.listenerVolume = [this] { return systems_->audio->listenerVolume(); };
    // A full-screen ad covers the whole game, as it does in the window.
    auto covered = [this]() -> std::string {
        auto* net = adService_.network();
        if (!net || !net->fullScreenUp()) return {};
        return std::string("is covered by the test ") + ads::formatName(net->fullScreen()->format) + " ad";
    };
    // covered is captured by copy because it is a local that is gone when the hook runs. It is
    // asked before the interface is touched, so a script cannot tap a button that lies under an
    // ad.
    h.tapObject = [this, covered](GameObject& o) {
        if (auto c = covered(); !c.empty()) return c;
        return systems_->ui->tapObject(o).value_or("");
    };
    h.tapBound = [this, covered](const OperationRef& op) {
        if (auto c = covered(); !c.empty()) return c;
        return systems_->ui->tapBound(op.type->name, op.op->name, op.arg).value_or("");
    };
    // Keeps the network attached at this moment, whereas covered asks the service again at each
    // tap. Without a network the hook stays unset.
    if (auto* net = adService_.network()) h.ads = [net](const ScriptLine& line) { return scriptAds(*net, line); };
    h.typeText = [this](GameObject& o, const std::string& t) {
        return systems_->ui->typeText(o, t).value_or("");
    };
    if (screenshot_) h.screenshot = screenshot_;
    h.appState = [this](bool foreground) {
        appState_.set(foreground, log_);
        return std::string();
    };
    return h;
}

std::optional<Script> loadScript(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        std::fprintf(stderr, "error: the script %s is a directory, not a file\n", file.c_str());
        return std::nullopt;
    }
    std::string text, error;
    if (!readScriptFile(file.string(), text, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return std::nullopt;
    }
    auto script = parseScript(text, file.string(), error);
    if (!script) std::fprintf(stderr, "error: %s\n", error.c_str());
    return script;
}

void Runtime::headlessFrame() {
    constexpr float kDelta = Time::kFixedDelta;
    if (manualClock_) manualClock_->advance(std::chrono::duration<double>(kDelta));
    engine_->frame(kDelta);
    notifications_->frame(kDelta, *clock_);
}

// Runs until the script ends, the game asks to quit or the frame limit is reached, whichever is
// first; with none of these it does not return. With --frames 3 it plays frames 0, 1 and 2 and
// stops when the count is 3.
int Runtime::runHeadless(std::optional<Script> script) {
    std::unique_ptr<Automation> automation;
    if (script) automation = std::make_unique<Automation>(*engine_, std::move(*script), automationHooks());

    uint64_t frames = 0;
    for (;;) {
        // The start scene's first frame runs before the script, so its start steps have run.
        if (automation && frames > 0 && !automation->beforeFrame()) break;
        // The script step just above may have asked to quit, so this is tested before the frame as
        // well as after it.
        if (quit_.requested()) break;
        if (options_.frames && frames >= *options_.frames) break;
        headlessFrame();
        ++frames;
        if (quit_.requested()) break;
    }
    // A failed script decides the exit code even if the game also asked to quit; the quit status
    // counts only when the script passed or there was none.
    if (automation && automation->exitCode() != 0) return automation->exitCode();
    return quit_.requested() ? quit_.status() : 0;
}

int handOverTo(const char* name, char** argv) {
    std::error_code ec;
    // The link gives the executable's real place even when the shell found it through PATH, where
    // argv[0] may hold no directory. argv[0] is used only if the link cannot be read.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path program = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / name;
    // On success execv replaces this process and does not return, so the lines after it run only
    // on failure. argv goes along unchanged, and the other program reads the same options.
    execv(program.c_str(), argv);
    std::fprintf(stderr, "zembrala: cannot start the windowed game %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return 2;
}

// Returns 2 for a bad command line, an unusable script or a failed start; otherwise the code comes
// from the frontend or the run, or is 0 after --help and --notifications.
int runMain(int argc, char** argv, const std::function<void()>& registerTypes, const Frontend& frontend) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "zembrala: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options->listNotifications) {
        // Listing needs no Runtime, only the store file. This log has no file of its own, so its
        // lines are echoed.
        Log log;
        log.setEcho(true);
        Notifications notifications(log);
        notifications.setStoreFile(options->dataDir.value_or(defaultDataDir()) / "notifications.json");
        std::fputs(notifications.describe().c_str(), stdout);
        return 0;
    }
    // --demo goes to the frontend even together with --headless. No types are registered yet at
    // this point, so the frontend has to do that itself.
    if (options->demo || !options->headless) return frontend(*options);
    // A malformed script is refused before anything starts.
    std::optional<Script> script;
    if (options->script) {
        script = loadScript(*options->script);
        if (!script) return 2;
    }
    registerPlatformTypes();
    if (registerTypes) registerTypes();
    Runtime runtime(*options);
    if (!runtime.start()) return 2;
    return runtime.runHeadless(std::move(script));
}

}  // namespace zb
