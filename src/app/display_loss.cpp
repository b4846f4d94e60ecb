#include "app/display_loss.hpp"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace zb {

namespace {

// Xlib's handler type, with the Display kept opaque: libX11 is SDL's, loaded at run time.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

std::timed_mutex& turn() {
    static std::timed_mutex m;
    return m;
}

// Never destroyed: Xlib may call the handler while the program ends.
std::function<void()>& lostStep() {
    static auto* step = new std::function<void()>;
    return *step;
}
std::thread::id gameThread;
std::atomic<bool> lost{false};

int onIoError(void*) {
    // A second thread meeting the loss waits for the first to end the process.
    if (lost.exchange(true))
        for (;;) pause();
    // Met on another thread: wait for the game's frame to end. A game's thread that does not let
    // go within the bound is stuck in Xlib behind this one, not in the progress store.
    std::unique_lock<std::timed_mutex> held(turn(), std::defer_lock);
    if (std::this_thread::get_id() != gameThread) (void)held.try_lock_for(std::chrono::seconds(2));
    if (lostStep())
        lostStep()();
    else
        std::fputs("zembrala: the display was lost\n", stderr);
    std::fflush(nullptr);
    // Not exit(): other threads still run, and the static destructors must not race them.
    _exit(kDisplayLostStatus);
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(std::function<void()> onLost) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"));
    dlclose(x11);  // SDL keeps it loaded
    if (!set) return;
    lostStep() = std::move(onLost);
    gameThread = std::this_thread::get_id();
    set(onIoError);
    active_ = true;
}

DisplayLossWatch::~DisplayLossWatch() {
    if (!active_) return;
    std::lock_guard<std::timed_mutex> held(turn());
    lostStep() = nullptr;
}

std::unique_lock<std::timed_mutex> gameTurn() {
    return std::unique_lock<std::timed_mutex>(turn());
}

}  // namespace zb
