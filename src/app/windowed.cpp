#include "app/windowed.hpp"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "app/runtime.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/input/automation.hpp"
#include "platform/input/sdl/sdl_input.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/services/notifications.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

// ---- the window -----------------------------------------------------------------------------

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    // Phones turn the game to either landscape side, never upright.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // without it the game still plays by keyboard
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Desktop OpenGL 3.3 core first; OpenGL ES 3.0 where that is what the system has.
    for (bool es : {false, true}) {
        if (settings.es && !es) continue;
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        w->window_ = SDL_CreateWindow("Zembrala", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      settings.width, settings.height, flags);
        if (!w->window_) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->es_ = es;
            break;
        }
        error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) return nullptr;
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::present() { SDL_GL_SwapWindow(window_); }

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::pointSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void Window::setSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void Window::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool displayAvailable(std::string& why) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool named = driver && *driver;
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (!named && !(x && *x) && !(wl && *wl)) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // SDL falls back to drawing offscreen when no display answers; nobody would see that window.
    const char* current = SDL_GetCurrentVideoDriver();
    bool hidden = current && (!std::strcmp(current, "offscreen") || !std::strcmp(current, "dummy"));
    if (!named && hidden) why = std::string("no display answered (SDL chose \"") + current + "\")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return named || !hidden;
}

// ---- the frame loop ---------------------------------------------------------------------------

WindowedGame::WindowedGame(Runtime& runtime, Window& window) : runtime_(runtime), window_(window) {}

WindowedGame::~WindowedGame() = default;

std::unique_ptr<WindowedGame> WindowedGame::create(Runtime& runtime, Window& window,
                                                   std::string& error) {
    Engine& engine = runtime.engine();
    auto* ui = engine.system<UiSystem>();
    auto* app = engine.system<AppState>();
    if (!ui || !app) {
        error = "the runtime has no interface or app state to show";
        return nullptr;
    }
    std::unique_ptr<WindowedGame> g(new WindowedGame(runtime, window));
    g->renderer_ = GlRenderer::create(engine, *ui, SDL_GL_GetProcAddress, window.es(), error);
    if (!g->renderer_) return nullptr;
    g->input_ = std::make_unique<SdlInput>(engine, *ui, runtime.controls(), *app);
    engine.log().info("window open: " + g->renderer_->describe());
    g->syncSize();
    g->sleepTimeout_ = engine.screen().sleepTimeout() + 1;  // differs, so the first frame applies it
    if (!runtime.options().benchmarkFrames) {
        SDL_DisplayMode mode{};
        int hz = SDL_GetWindowDisplayMode(window.handle(), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        g->frameCap_ = 1.0 / (hz * 1.25);
    }
    return g;
}

void WindowedGame::syncSize() {
    int w = 0, h = 0, pw = 0, ph = 0;
    window_.drawableSize(w, h);
    window_.pointSize(pw, ph);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    Engine& engine = runtime_.engine();
    renderer_->setDrawableSize(w, h);
    engine.system<UiSystem>()->setScreenSize(w, h);
    engine.screen().setSize(w, h);
    input_->setDrawableSize(w, h);
    input_->setPixelScale(pw > 0 ? float(w) / float(pw) : 1, ph > 0 ? float(h) / float(ph) : 1);
}

void WindowedGame::applyScreenSettings() {
    int timeout = runtime_.engine().screen().sleepTimeout();
    if (timeout == sleepTimeout_) return;
    sleepTimeout_ = timeout;
    // Only "never sleep" can be honoured on the desktop; anything else leaves it to the system.
    if (timeout == kSleepNever) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

bool WindowedGame::step(float delta) {
    Engine& engine = runtime_.engine();
    input_->beginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (input_->handle(e)) {
            case SdlInput::Action::Quit:
                closed_ = true;
                break;
            case SdlInput::Action::ToggleFullscreen:
                window_.toggleFullscreen();
                break;
            case SdlInput::Action::Resized:
            case SdlInput::Action::None:
                break;
        }
    }
    if (closed_ || input_->quitRequested()) return false;
    syncSize();
    applyScreenSettings();
    engine.frame(delta);
    input_->endFrame();
    sinceDelivery_ += delta;
    if (sinceDelivery_ >= 1.0 && engine.services().notifications && engine.services().clock) {
        sinceDelivery_ = 0;
        engine.notifications().deliverDue(engine.clock().localNow());
    }
    return !engine.quit().requested();
}

int WindowedGame::run(std::optional<Script> script) {
    Engine& engine = runtime_.engine();
    const Options& options = runtime_.options();
    std::unique_ptr<Automation> automation;
    if (script)
        automation = std::make_unique<Automation>(engine, std::move(*script), runtime_.automationHooks());
    bool scripted = automation || options.screenshotAfter || options.benchmarkFrames;
    bool scriptDone = !automation;
    bool shotDone = !options.screenshotAfter;
    int status = 0;
    uint64_t frames = 0, benchFrames = 0, uploadsBefore = 0;
    const uint64_t benchWanted = options.benchmarkFrames.value_or(0);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now(), benchStart = last;
    bool benchmarking = false;

    for (;;) {
        // The start scene's first frame runs before the script, as in headless runs.
        if (!scriptDone && frames > 0 && !automation->beforeFrame()) {
            scriptDone = true;
            if (automation->exitCode() != 0) return automation->exitCode();
        }
        if (scripted && scriptDone && shotDone && !benchmarking) {
            if (benchWanted == 0) break;
            benchmarking = true;
            benchStart = Clock::now();
            uploadsBefore = renderer_->stats().meshUploads;
        }
        if (benchmarking && benchFrames >= benchWanted) {
            renderer_->finish();
            double seconds = std::chrono::duration<double>(Clock::now() - benchStart).count();
            double fps = seconds > 0 ? double(benchFrames) / seconds : 0;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);  // ru_maxrss: the peak resident set, in KiB
            std::printf("benchmark: %llu frames at %dx%d in %.2f s, %llu mesh uploads, peak memory %.0f MB\n"
                        "%.1f fps\n",
                        (unsigned long long)benchFrames, width_, height_, seconds,
                        (unsigned long long)(renderer_->stats().meshUploads - uploadsBefore),
                        double(usage.ru_maxrss) / 1024.0, fps);
            std::fflush(stdout);
            break;
        }
        auto frameStart = Clock::now();
        float delta = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        if (frames == 0) delta = Time::kFixedDelta;
        bool going = step(delta);
        ++frames;
        if (benchmarking) ++benchFrames;
        if (!shotDone && engine.time().unscaledTime >= *options.screenshotAfter) {
            shotDone = true;
            std::string problem = renderer_->screenshot(options.screenshotFile);
            if (!problem.empty()) {
                std::fprintf(stderr, "zembrala: %s\n", problem.c_str());
                status = 1;
            }
        }
        window_.present();
        renderer_->framePresented();
        if (!going) break;
        // Where vsync is not honoured (software rendering, some virtual displays) the loop would
        // spin as fast as it can; a cap a little above the display rate leaves real vsync alone.
        if (!benchmarking && frameCap_ > 0)
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(frameCap_));
    }
    if (status != 0) return status;
    if (automation && automation->exitCode() != 0) return automation->exitCode();
    return engine.quit().requested() ? engine.quit().status() : 0;
}

// ---- the programs -------------------------------------------------------------------------------

namespace {

// Types, then the runtime: what every run does before its loop.
bool prepare(const Options& options, const std::function<void()>& registerTypes,
             std::optional<Script>& script) {
    if (options.script) {
        script = loadScript(*options.script);
        if (!script) return false;
    }
    registerPlatformTypes();
    if (registerTypes) registerTypes();
    return true;
}

int runHeadlessInstead(Options options, const std::function<void()>& registerTypes) {
    options.headless = true;
    std::optional<Script> script;
    if (!prepare(options, registerTypes, script)) return 2;
    Runtime runtime(options);
    if (!runtime.start()) return 2;
    return runtime.runHeadless(std::move(script));
}

}  // namespace

int runWindowed(Options options, const std::function<void()>& registerTypes) {
    std::string why;
    if (!displayAvailable(why)) {
        if (options.screenshotAfter || options.benchmarkFrames) {
            std::fprintf(stderr, "zembrala: no display found (%s): %s needs a window\n", why.c_str(),
                         options.screenshotAfter ? "--screenshot-after" : "--benchmark-frames");
            return 2;
        }
        if (options.script) {
            std::fprintf(stderr, "zembrala: no display found (%s); running the script headless\n",
                         why.c_str());
            return runHeadlessInstead(std::move(options), registerTypes);
        }
        std::fprintf(stderr, "zembrala: no display found (%s); playing the demo in the terminal instead\n",
                     why.c_str());
        return runDemo(std::move(options), registerTypes);
    }
    std::optional<Script> script;
    if (!prepare(options, registerTypes, script)) return 2;
    WindowSettings settings;
    settings.vsync = !options.benchmarkFrames;
    std::string error;
    auto window = Window::open(settings, error);
    if (!window) {
        if (options.screenshotAfter || options.benchmarkFrames || options.script) {
            std::fprintf(stderr, "zembrala: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "zembrala: %s; playing the demo in the terminal instead\n", error.c_str());
        return runDemo(std::move(options), registerTypes);
    }
    Runtime runtime(options);
    if (!runtime.start()) return 2;
    auto game = WindowedGame::create(runtime, *window, error);
    if (!game) {
        std::fprintf(stderr, "zembrala: %s\n", error.c_str());
        return 2;
    }
    return game->run(std::move(script));
}

// ---- the demo ------------------------------------------------------------------------------------

namespace {

// A field of the first active component of a type known only by name: the demo watches the
// game's own components without depending on their headers.
std::optional<Value> watched(Engine& engine, std::string_view type, std::string_view field) {
    const TypeInfo* t = Registry::global().find(type);
    if (!t) return std::nullopt;
    Component* c = engine.findFirst(*t);
    if (!c) return std::nullopt;
    const FieldInfo* f = t->field(field);
    if (!f || f->isStatic) return std::nullopt;
    return f->get(static_cast<const Component*>(c));
}

bool flag(Engine& engine, std::string_view type, std::string_view field) {
    auto v = watched(engine, type, field);
    return v && v->toBool();
}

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
        auto countdown = watched(engine, "GameManager", "countdownAnimations");
        bool counting = false;
        if (countdown)
            if (auto ref = countdown->as<Ref<GameObject>>(); ref && *ref) counting = (*ref)->activeInHierarchy();
        if (counting && !countdown_) sayAt(engine, "countdown: 3, 2, 1...");
        countdown_ = countdown_ || counting;
        if (bool on = flag(engine, "GameManager", "isGameStarted"); on && !started_) {
            auto level = watched(engine, "GameManager", "currentLevelIndex");
            sayAt(engine, "go! the autopilot rides level " + (level ? std::to_string(level->toInt() + 1) : std::string("?")));
            started_ = true;
        }
        if (auto count = watched(engine, "BikeTriggers", "count")) {
            int n = int(count->toInt());
            if (n > checkpoints_) sayAt(engine, "checkpoint " + std::to_string(n));
            checkpoints_ = std::max(checkpoints_, n);
        }
        bool crashed = flag(engine, "GameManager", "isDestroyed");
        if (crashed && !crashed_) {
            auto life = watched(engine, "GameManager", "life");
            sayAt(engine, "crash! lives left: " + (life ? std::to_string(life->toInt()) : std::string("?")));
        }
        if (!crashed && crashed_) sayAt(engine, "back on the road at the last checkpoint");
        crashed_ = crashed;
        if (flag(engine, "GameManager", "isLevelCompleted") && !completed_) {
            completed_ = true;
            auto earning = watched(engine, "GameManager", "earning");
            sayAt(engine, "level completed: +" + (earning ? std::to_string(earning->toInt()) : std::string("?")) + " coins");
        }
        if (flag(engine, "GameManager", "isLevelFailed") && !failed_) {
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
        std::printf("demo: plays on progress of its own; %s is left as it was\n", options.dataDir->c_str());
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
    reporter.say("the game plays itself; the terminal shows how it goes");
    int status = runtime.runHeadless(std::move(script));
    if (status != 0) {
        reporter.say("stopped: the game did not go as the demo expected (see above)");
        return status;
    }
    reporter.say(race ? "finished" : "finished at Home: this build has no race yet to play");
    return 0;
}

}  // namespace zb
