#pragma once
// Frames shown by a thread of their own.
//
// A software renderer draws a frame on its worker threads only once the frame is flushed, and
// the swap waits for that before it copies the picture to the window. Swapping on the game's
// thread kept the game idle through both, and the workers idle while the game built the next
// frame. Here the game flushes frame N and goes on to build frame N+1 while this thread waits
// for frame N and swaps it; frame N+1 is flushed only once that swap is done, since it draws
// into the same back buffer.
//
//   auto presenter = PresentThread::start(gl, {makeCurrent, swap, release}, error);
//   ...draw a frame...
//   presenter->submit();
//
// The thread has an OpenGL context of its own on the same window, sharing the game's objects
// (the fences); it draws nothing.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/render/gl/gl_api.hpp"

namespace zb::gl {

class PresentThread {
public:
    // Run on the thread: make its context current there (false with the reason when that
    // fails), swap the window's buffers, and let go of the context before the thread ends.
    struct Context {
        std::function<bool(std::string& error)> makeCurrent;
        std::function<void()> swap;
        std::function<void()> release;
    };

    // Null with the reason when the thread's context cannot be made current; the caller then
    // swaps on its own thread.
    static std::unique_ptr<PresentThread> start(const GlApi& gl, Context context, std::string& error);
    ~PresentThread();  // shows the frame submitted last, then ends the thread
    PresentThread(const PresentThread&) = delete;
    PresentThread& operator=(const PresentThread&) = delete;

    // The frame drawn since the last submit() is complete: once the previous frame is on the
    // screen, it is flushed to the renderer and handed to the thread to show.
    void submit();
    // Waits until the submitted frame is on the screen.
    void drain();
    // Seconds from the last shown frame's flush until the renderer had drawn it (its swap and
    // any wait for the display left out): what the renderer's side of a frame costs.
    double lastDrawSeconds();

private:
    PresentThread(const GlApi& gl, Context context);
    void run();

    const GlApi& gl_;
    Context context_;
    std::mutex mutex_;
    std::condition_variable changed_;
    GLsync pending_ = nullptr;  // the frame to show: done when this fence is
    std::chrono::steady_clock::time_point flushed_;  // when `pending_` was flushed
    double drawSeconds_ = 0;
    bool showing_ = false;      // a frame is being waited for or swapped
    bool stopping_ = false;
    bool ready_ = false;  // the thread has tried its context, and `startError_` says how it went
    std::string startError_;
    std::thread thread_;
};

}  // namespace zb::gl
