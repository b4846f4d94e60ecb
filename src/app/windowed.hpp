#pragma once
// The windowed game: an SDL window (1280x720 at first, resizable, landscape) with an OpenGL 3.3
// core context, or OpenGL ES 3.0 where that is what the system offers; the GL renderer, sound
// through SDL_mixer and SDL input; and the frame loop with real frame times.
//
// A windowed run with a script ends when the script does; with --screenshot-after it also
// waits for the screenshot, and with --benchmark-frames it then renders that many frames
// without waiting for vsync and prints the frames per second as the last line of standard
// output. Otherwise it runs until the window is closed or the game quits. Under X, a lost
// display saves the progress, logs the loss and ends the process with status 3
// (display_loss.hpp). Its frames are shown by a thread of their own (gl::PresentThread) where a
// second context can be current on the window, as under X; elsewhere (EGL allows a surface one
// thread at a time) it swaps itself.
//
// Frames come at the display's refresh rate (60 Hz when SDL does not know it) on a grid of whole
// periods (frame_pacing.hpp). A frame that would show what the screen already shows is not
// drawn (frame_signature.hpp); after a few of those the loop rests, running a frame only on an
// event, when the engine's next timer is due, or a rest tick later. Each scene change logs its
// longest frame ("scene change to Home: the longest frame took 38.5 ms").
//
// With no display to show a window on, the game says so in one line and plays the demo in the
// terminal instead: a headless run in which a built-in script walks from the boot scene through
// a career race (the autopilot rides) to the completed screen, printing each scene, the
// countdown, the checkpoints, the crashes and the result.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.hpp"
#include "platform/input/script.hpp"
#include "platform/engine/reflection.hpp"

struct SDL_Window;
union SDL_Event;

namespace zb {

class Runtime;
class Engine;
class FrameTimeLog;
class GlRenderer;
class PointerRouter;
class SdlInput;
namespace gl {
class PresentThread;
}

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool es = false;  // OpenGL ES 3.0 even where desktop OpenGL is offered (the phones' path)
};

// The SDL window and its OpenGL context (and a second one for the thread that shows the frames).
// Starts SDL's video (and game controllers) and ends them again when destroyed.
class Window {
public:
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void present();
    void drawableSize(int& width, int& height) const;
    void pointSize(int& width, int& height) const;  // what the mouse coordinates count in
    void setSize(int width, int height);
    void toggleFullscreen();
    bool es() const { return es_; }
    bool vsync() const { return vsync_; }
    SDL_Window* handle() const { return window_; }
    // A second context on the window sharing the first one's objects, made on first use; null
    // where the system offers none. The first stays current on the calling thread.
    void* presentContext();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* presentContext_ = nullptr;
    bool es_ = false;
    bool vsync_ = true;
};

// The frame loop of a windowed run over a started Runtime.
class WindowedGame {
public:
    // Null with the reason when the renderer cannot start on this context.
    static std::unique_ptr<WindowedGame> create(Runtime& runtime, Window& window,
                                                std::string& error);
    ~WindowedGame();

    // Runs until the run is over (see above); the exit status.
    int run(std::optional<Script> script);
    // One frame of `delta` seconds: events and the engine frame (which draws). False once
    // the window was closed or the game asked to quit.
    bool step(float delta);

    GlRenderer& renderer() { return *renderer_; }
    SdlInput& input() { return *input_; }

private:
    WindowedGame(Runtime& runtime, Window& window);
    int loop(std::optional<Script> script);
    void startPresenting();
    std::string screenshot(const std::string& file);
    void syncSize();
    void applyScreenSettings();
    // True when a simulated ad took the event (windowed_ads.cpp).
    bool adsTake(const SDL_Event& e);

    Runtime& runtime_;
    Window& window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<FrameTimeLog> frameTimes_;  // --frame-times; written where frames are swapped
    // Shows the frames from a thread of its own during run(); without it run() swaps itself.
    std::unique_ptr<gl::PresentThread> presenter_;
    std::unique_ptr<PointerRouter> router_;  // before the input that feeds it
    std::unique_ptr<SdlInput> input_;
    bool closed_ = false;
    int width_ = 0, height_ = 0;
    int sleepTimeout_ = 0;
    double framePeriod_ = 0;  // the display's refresh period in seconds, 0 for as fast as it goes
    bool woken_ = false;      // an event arrived during the last step
};

// Whether a window can be shown here; the reason when not. SDL_VIDEODRIVER, when set, is
// trusted (offscreen drawing for visual tests needs no X server). When it answers true, SDL's
// video stays started (one SDL_QuitSubSystem(SDL_INIT_VIDEO) lets go of it) so the display
// connection lasts until the window is open.
bool displayAvailable(std::string& why);

// The program without --headless: the window, or without a display the demo.
int runWindowed(Options options, const std::function<void()>& registerTypes);
// The demo (--demo): headless, from the boot scene to a finished career race.
int runDemo(Options options, const std::function<void()>& registerTypes);
// The demo's script for what this build holds (its scenes, components and autopilot).
std::string demoScript(Runtime& runtime, bool& raceIncluded);

}  // namespace zb
