#pragma once
// A lost display (the X server killed or gone) ends Xlib's client inside Xlib: its I/O error
// handler may not return, or Xlib exits with status 1 and nothing is saved. Here the loss is
// taken in hand once: the game's own step runs (save the progress, log the loss), then the
// process ends with kDisplayLostStatus.
//
// Xlib calls the handler on the thread that met the broken connection, the frame-presenting
// thread as often as the game's own. The game's thread holds gameTurn() while it runs the game,
// so a loss met on another thread waits for the frame to end before the progress store is
// touched; the wait is bounded, since the game's thread may itself be stuck in Xlib behind the
// thread that met the loss (Xlib keeps the display locked for that thread from then on).

#include <functional>
#include <mutex>

namespace zb {

inline constexpr int kDisplayLostStatus = 3;

// While it lives, under SDL's X11 driver, a lost display runs `onLost` once, on whichever thread
// met the loss, and ends the process; made on the game's thread. Elsewhere it does nothing.
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void()> onLost);
    ~DisplayLossWatch();  // a loss after this still ends the process, with nothing to save
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
    bool active() const { return active_; }

private:
    bool active_ = false;
};

// Held by the game's thread while it runs the game, not while it waits for events or frames.
std::unique_lock<std::timed_mutex> gameTurn();

}  // namespace zb
