#include "app/windowed.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "app/display_loss.hpp"
#include "app/frame_pacing.hpp"
#include "app/frame_times.hpp"
#include "app/runtime.hpp"
#include "platform/audio/sdl/sdl_mixer_backend.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/scene.hpp"
#include "platform/input/automation.hpp"
#include "platform/input/pointer_router.hpp"
#include "platform/input/sdl/sdl_input.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/port/threads.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/render/gl/present_thread.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/services/notifications.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

namespace {

// User and system time of every thread of the process, the software renderer's included: what
// the frames cost however busy the machine is, where the frame rate also counts the waiting.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // A timeval splits the time in whole seconds and microseconds: 2 s and 500000 us give 2.5.
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The longest frame of each scene change, from the load's request until the new scene has drawn
// for a while (its first frames upload what it shows), for the log.
class SceneChangeWatch {
public:
    std::optional<std::string> frame(const Engine& engine, double now, double seconds) {
        const Scene* scene = engine.activeScene();
        if (engine.loading() && !watching_) {
            watching_ = true;
            longest_ = 0;
        }
        if (!watching_) {
            shown_ = scene;
            return std::nullopt;
        }
        longest_ = std::max(longest_, seconds);
        if (engine.loading()) return std::nullopt;
        if (scene == shown_) {  // the load failed; the old scene stays
            watching_ = false;
            return std::nullopt;
        }
        if (shownAt_ < 0) shownAt_ = now;
        if (now - shownAt_ < kSettling) return std::nullopt;
        watching_ = false;
        shownAt_ = -1;
        shown_ = scene;
        char line[160];
        std::snprintf(line, sizeof line, "scene change to %s: the longest frame took %.1f ms",
                      scene ? scene->name().c_str() : "no scene", longest_ * 1e3);
        return std::string(line);
    }

private:
    static constexpr double kSettling = 0.5;  // seconds
    bool watching_ = false;
    double shownAt_ = -1;  // when the new scene became active, in seconds
    double longest_ = 0;
    const Scene* shown_ = nullptr;
};

}  // namespace

// ---- the window -----------------------------------------------------------------------------

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    // Phones turn the game to either landscape side, never upright.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Video is the one subsystem the window cannot do without, so its failure ends the attempt
    // before any Window exists to clean up.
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
        // Clears what the previous attempt asked for, so the ES pass does not inherit desktop
        // settings. The attributes have to be set before SDL_CreateWindow, which picks the
        // window's pixel format from them.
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
        // Creating the context also makes it current on this thread, which the swap interval below
        // relies on.
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->es_ = es;
            break;
        }
        error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
        // The window was made for the failed profile, so the next pass starts with a new one. The
        // null keeps the destructor from destroying it twice when no pass succeeds.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    // Both profiles failed, or the only one allowed did; error holds the reason of the last
    // attempt.
    if (!w->context_) return nullptr;
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    w->vsync_ = settings.vsync;
    return w;
}

// Contexts go before the window they draw to, and the subsystems last. SDL counts subsystem
// starts, so these calls give back the ones made in open.
Window::~Window() {
    if (presentContext_) SDL_GL_DeleteContext(presentContext_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::present() { SDL_GL_SwapWindow(window_); }

void* Window::presentContext() {
    if (!port::kThreads) return nullptr;  // frames are shown from the game's own thread
    if (!presentContext_) {
        // Creating a context makes it current: the game's goes back at once.
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        presentContext_ = SDL_GL_CreateContext(window_);
        SDL_GL_MakeCurrent(window_, context_);
    }
    return presentContext_;
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::pointSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void Window::setSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

// The desktop flavour of full screen keeps the display mode and stretches the window over it. The
// new size reaches the renderer through syncSize, not from here.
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
    bool available = named || !hidden;
    // The connection is held for Window::open: an X server resets when its last client leaves,
    // and a window opened during the reset silently gets SDL's offscreen driver instead.
    if (!available) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return available;
}

// ---- the frame loop ---------------------------------------------------------------------------

WindowedGame::WindowedGame(Runtime& runtime, Window& window) : runtime_(runtime), window_(window) {}

// Defined here because the unique_ptr members point to types the header only declares; deleting
// them needs the full types.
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
    if (auto* physics = engine.system<PhysicsSystem>())
        g->renderer_->setGroundProbe([physics](const GameObject& caster, Vec3 from, Vec3 to) -> std::optional<GroundHit> {
            // Not the caster's own body, nor the light loose props it rides over.
            const RigidBody* own = nullptr;
            for (const GameObject* o = &caster; o && !own; o = o->parent()) own = o->getComponent<RigidBody>();
            if (!caster.scene()) return std::nullopt;
            auto hit = physics->raycast(*caster.scene(), from, to, own, false, 20);
            if (!hit) return std::nullopt;
            return GroundHit{hit->point, hit->normal};
        });
    runtime.setScreenshotTaker([game = g.get()](const std::string& file) { return game->screenshot(file); });
    g->router_ = std::make_unique<PointerRouter>(engine, *ui, runtime.controls());
    g->input_ = std::make_unique<SdlInput>(engine, *g->router_, runtime.controls(), *app);
    engine.log().info("window open: " + g->renderer_->describe());
    g->syncSize();
    g->sleepTimeout_ = engine.screen().sleepTimeout() + 1;  // differs, so the first frame applies it
    SDL_DisplayMode mode{};
    int hz = SDL_GetWindowDisplayMode(window.handle(), &mode) == 0 ? mode.refresh_rate : 0;
    if (!runtime.options().benchmarkFrames) {
        // Frames at the display's refresh, whether or not vsync is honoured (software rendering
        // and virtual displays do not), and none at all while the picture stands still.
        g->framePeriod_ = FramePacer::periodFor(hz);
        engine.log().info(hz > 0 ? "frames at the display's " + std::to_string(hz) + " Hz"
                                 : std::string("frames at 60 Hz: the display does not say its rate"));
        g->renderer_->setSkipUnchanged(true);
    }
    g->renderer_->setSceneScale(runtime.options().renderScale, FramePacer::periodFor(hz));
    if (const auto& file = runtime.options().frameTimes) {
        g->frameTimes_ = FrameTimeLog::open(*file, error);
        if (!g->frameTimes_) return nullptr;
    }
    return g;
}

// Called every frame and cheap when the drawable size is unchanged. The stored size starts at 0x0,
// so the first call with a real size passes it on to everyone who needs it.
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
    // The mouse counts in points while the game draws in pixels: 2560 pixels across 1280 points
    // give a scale of 2. A zero point size falls back to 1 instead of dividing by it.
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
    woken_ = false;
    while (SDL_PollEvent(&e)) {
        woken_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) renderer_->invalidate();
        if (adsTake(e)) continue;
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
    auto turn = gameTurn();
    engine.frame(delta);
    input_->endFrame();
    if (engine.services().notifications && engine.services().clock)
        engine.notifications().frame(delta, engine.clock());
    return !engine.quit().requested();
}

std::string WindowedGame::screenshot(const std::string& file) {
    // The picture is drawn again into the back buffer, which the frame before may still be
    // being shown from.
    if (presenter_) presenter_->drain();
    return renderer_->screenshot(file);
}

void WindowedGame::startPresenting() {
    std::string error;
    if (void* context = window_.presentContext()) {
        SDL_Window* window = window_.handle();
        int interval = window_.vsync() ? 1 : 0;
        gl::PresentThread::Context present{
            [window, context, interval](std::string& why) {
                if (SDL_GL_MakeCurrent(window, context) != 0) {
                    why = SDL_GetError();
                    return false;
                }
                SDL_GL_SetSwapInterval(interval);
                return true;
            },
            [window, times = frameTimes_.get()] {
                SDL_GL_SwapWindow(window);
                if (times) times->swapped();
            },
            [window] { SDL_GL_MakeCurrent(window, nullptr); }};
        presenter_ = gl::PresentThread::start(renderer_->api(), std::move(present), error);
    } else {
        error = SDL_GetError();
    }
    runtime_.engine().log().info(presenter_ ? std::string("frames are shown from a thread of their own")
                                            : "frames are shown from the game's thread: " + error);
}

// The loop is a separate method so that each of its returns, early ones too, passes through the
// presenter's shutdown.
int WindowedGame::run(std::optional<Script> script) {
    startPresenting();
    int status = loop(std::move(script));
    presenter_.reset();  // shows the last frame and ends the thread
    return status;
}

namespace {

// In the browser the loop gives the page its turn while it waits (the build links ASYNCIFY), so
// the tab draws the frame, takes input and stays responsive; natively it sleeps.
void sleepUntil(std::chrono::steady_clock::time_point due) {
#if defined(__EMSCRIPTEN__)
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    emscripten_sleep(unsigned(std::max<int64_t>(0, left.count())));
#else
    std::this_thread::sleep_until(due);
#endif
}

}  // namespace

int WindowedGame::loop(std::optional<Script> script) {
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
    const auto start = Clock::now();
    auto last = start, benchStart = last;
    const auto seconds = [start](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    double cpuBefore = 0;
    bool benchmarking = false;
    FramePacer pacer(framePeriod_ > 0 ? framePeriod_ : FramePacer::periodFor(0), 0);
    RestGate rest;
    SceneChangeWatch changes;

    for (;;) {
        // The start scene's first frame runs before the script, as in headless runs.
        const auto scriptStep = [&] {
            auto turn = gameTurn();
            return automation->beforeFrame();
        };
        if (!scriptDone && frames > 0 && !scriptStep()) {
            scriptDone = true;
            if (automation->exitCode() != 0) return automation->exitCode();
        }
        if (scripted && scriptDone && shotDone && !benchmarking) {
            if (benchWanted == 0) break;
            benchmarking = true;
            benchStart = Clock::now();
            cpuBefore = cpuSeconds();
            uploadsBefore = renderer_->stats().meshUploads;
        }
        if (benchmarking && benchFrames >= benchWanted) {
            if (presenter_) presenter_->drain();
            renderer_->finish();
            double seconds = std::chrono::duration<double>(Clock::now() - benchStart).count();
            double fps = seconds > 0 ? double(benchFrames) / seconds : 0;
            double cpuPerFrame = (cpuSeconds() - cpuBefore) / double(std::max<uint64_t>(benchFrames, 1));
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);  // ru_maxrss: the peak resident set, in KiB
            std::printf("benchmark: %llu frames at %dx%d in %.2f s, %.2f ms of processor time a frame, "
                        "%llu mesh uploads, peak memory %.0f MB\n"
                        "%.1f fps\n",
                        (unsigned long long)benchFrames, width_, height_, seconds, cpuPerFrame * 1e3,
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
            std::string problem = screenshot(options.screenshotFile);
            if (!problem.empty()) {
                std::fprintf(stderr, "zembrala: %s\n", problem.c_str());
                status = 1;
            }
        }
        bool drawn = renderer_->drewLastFrame();
        // What the frame cost, for the automatic scene scale: the slower of building it and
        // the renderer drawing it, the waits for the display left out where they can be.
        double built = std::chrono::duration<double>(Clock::now() - frameStart).count();
        if (!drawn) {
            // The screen already shows this picture.
        } else if (presenter_) {
            presenter_->submit();
            renderer_->frameCost(std::max(built, presenter_->lastDrawSeconds()));
        } else {
            window_.present();
            if (frameTimes_) frameTimes_->swapped();
            renderer_->framePresented();
            renderer_->frameCost(std::chrono::duration<double>(Clock::now() - frameStart).count());
        }
        double frameEnd = seconds(Clock::now());
        if (auto line = changes.frame(engine, frameEnd, frameEnd - seconds(frameStart)))
            engine.log().info(*line);
        if (!going) break;
        if (benchmarking || framePeriod_ <= 0) {
            sleepUntil(Clock::now());  // the page's turn, even when frames are not paced
            continue;
        }
        bool busy = !shotDone || engine.loading();
        if (rest.after({drawn, woken_, busy})) {
            // Nothing changed for a while: look again when the next timer is due, at the
            // latest a rest tick later, or at once on input.
            SDL_WaitEventTimeout(nullptr, restWaitMs(engine.secondsToNextTimer()));
            pacer.restart(seconds(Clock::now()));  // the frame that looks runs now
        } else {
            double due = pacer.next(seconds(Clock::now()));
            sleepUntil(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due)));
        }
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
    // The script is checked first, so a bad one fails before a window opens or a scene loads;
    // loadScript has already printed why.
    if (options.script) {
        script = loadScript(*options.script);
        if (!script) return false;
    }
    // Types must be known before Runtime::start loads the start scene, which names them.
    registerPlatformTypes();
    if (registerTypes) registerTypes();
    return true;
}

// Takes the options by value, so switching to headless changes only this copy. Failures before the
// loop return 2, as in runWindowed.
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the check's hold; an open window keeps its own
    if (!window) {
        if (options.screenshotAfter || options.benchmarkFrames || options.script) {
            std::fprintf(stderr, "zembrala: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "zembrala: %s; playing the demo in the terminal instead\n", error.c_str());
        return runDemo(std::move(options), registerTypes);
    }
    Runtime runtime(options);
    runtime.setAudioOpener(openSdlMixerBackend);
    if (!runtime.start()) return 2;
    // What a lost display leaves behind: the progress saved and a line saying why the game ended.
    DisplayLossWatch watch([&runtime] {
        runtime.engine().prefs().save();
        const std::string line = "the display was lost; progress saved, the game ends with "
                                 "status " + std::to_string(kDisplayLostStatus);
        runtime.log().error(line);
        if (!runtime.options().verbose) std::fprintf(stderr, "zembrala: %s\n", line.c_str());
    });
    auto game = WindowedGame::create(runtime, *window, error);
    if (!game) {
        std::fprintf(stderr, "zembrala: %s\n", error.c_str());
        return 2;
    }
    return game->run(std::move(script));
}

}  // namespace zb
