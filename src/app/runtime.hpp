#pragma once
// Wires the program together: the data directory, the progress store and services, the engine
// with its systems, the start scene, and the headless frame loop with its automation driver.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "platform/engine/log.hpp"
#include "shared/game_pause.hpp"
#include "platform/adsdk/simulated_network.hpp"
#include "platform/adsdk/ad_service.hpp"
#include "platform/adsdk/app_state.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/system.hpp"
#include "platform/input/controls.hpp"
#include "platform/input/script.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/clock.hpp"
#include "platform/services/links.hpp"
#include "platform/services/notifications.hpp"
#include "platform/services/quit.hpp"
#include "platform/services/screen.hpp"
#include "platform/services/toast.hpp"
#include "platform/vehicle/player_riding.hpp"

namespace zb {

class AudioBackend;
struct AutomationHooks;
struct GameSystems;
class PendingWrites;
class ClassicRideRecorder;
class RideRecorder;
struct Ride;

// Opens the sound device of a windowed run (set by the windowed code, so the headless build
// never links or loads the sound libraries).
using AudioOpener = std::function<std::unique_ptr<AudioBackend>(Log&)>;
// Saves a picture of the window to a file; an error message, or empty.
using ScreenshotTaker = std::function<std::string(const std::string& file)>;

class Runtime {
public:
    explicit Runtime(Options options);
    ~Runtime();

    // Where sound comes from in a run with a window; without one a windowed run is silent.
    // Set before start().
    void setAudioOpener(AudioOpener open) { openAudio_ = std::move(open); }
    // The window's screenshots, for the automation driver's `screenshot`.
    void setScreenshotTaker(ScreenshotTaker take) { screenshot_ = std::move(take); }
    // Opens everything and loads the start scene; false with an error printed on failure.
    bool start();
    // Runs headless frames until the script ends, quit is asked for, or --frames run out.
    int runHeadless(std::optional<Script> script);
    // One headless frame: the manual clock moves on 1/60 s, due reminders are delivered.
    void headlessFrame();
    bool quitRequested() const { return quit_.requested(); }

    Engine& engine() { return *engine_; }
    Log& log() { return log_; }
    Controls& controls() { return controls_; }
    ManualClock* manualClock() { return manualClock_; }
    const Options& options() const { return options_; }
    // The hooks the automation driver gets in this build; modules add theirs.
    AutomationHooks automationHooks();

private:
    bool startUp();
    bool startReplay();
    void tellCannotSave(const std::string& toPlayer, const std::string& line);
    void showPendingToast();
    bool attachAdNetwork();
    void openAdDebugPanel();

    Options options_;
    Log log_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<PendingWrites> pendingWrites_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<Notifications> notifications_;
    std::unique_ptr<Toast> toast_;
    std::unique_ptr<Links> links_;
    Screen screen_;
    QuitRequest quit_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;
    Controls controls_;
    PlayerRiding playerRiding_{controls_};
    PhysicsSystem physics_;
    AppState appState_;
    AdService adService_;
    GamePause gamePause_;
    // Every race is recorded; a --replay run plays one instead and keeps nothing.
    std::unique_ptr<RideRecorder> recorder_;
    std::unique_ptr<ClassicRideRecorder> classicRecorder_;
    std::unique_ptr<System> replayer_;  // a RideReplayer, or a ClassicRideReplayer for classic rides
    std::unique_ptr<Ride> replayed_;    // the ride it plays, as read
    AudioOpener openAudio_;
    ScreenshotTaker screenshot_;
    bool playerTold_ = false;   // that progress or the log cannot be saved
    std::string pendingToast_;  // said before the engine could show it
    std::unique_ptr<Engine> engine_;
    // Systems that register themselves with the engine; they go before it does.
    std::unique_ptr<GameSystems> systems_;
};

// Reads and checks a script; nullopt with the error printed.
std::optional<Script> loadScript(const std::filesystem::path& file);

// Registers every platform component type, so scenes can name them.
void registerPlatformTypes();

// What plays a run that is not headless (a window, or the demo in the terminal): the windowed
// build's own loop, or, in the headless build, a hand-over to the windowed build.
using Frontend = std::function<int(const Options& options)>;

// The program: parses the command line and runs. Extra types (fixtures, the game) are
// registered by registerTypes before any scene loads.
int runMain(int argc, char** argv, const std::function<void()>& registerTypes, const Frontend& frontend);

// The headless build's frontend: runs the windowed build `name`, found beside this program,
// with the same arguments. Returns only when it cannot be started, with the reason printed.
int handOverTo(const char* name, char** argv);

}  // namespace zb
