#pragma once
// Routines: C++20 coroutines owned by a component.
//
//   Routine Blink() {
//       co_await WaitSeconds{0.5f};           // scaled time: frozen while the time scale is 0
//       co_await WaitUnscaled{0.5f};          // real frame time
//       WaitUntil full{[&] { return bar.value() >= bar.max(); }};    // tested every frame
//       co_await full;
//       co_await NextFrame{};
//   }
//
// A routine runs at once up to its first wait; after that it resumes in the routine phase of a
// later frame, never in the frame it suspended in.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/port/coroutine.hpp"

namespace zb {

using RoutineId = uint64_t;

struct WaitSeconds {
    float seconds;
};
struct WaitUnscaled {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct NextFrame {};

class Routines;

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Scaled, Unscaled, Until, Frame };
        Wait wait = Wait::None;
        double until = 0;
        uint64_t suspendedFrame = 0;
        std::function<bool()> condition;
        Routines* runner = nullptr;

        Routine get_return_object() {
            return Routine(port::coroutine_handle<promise_type>::from_promise(*this));
        }
        port::suspend_always initial_suspend() noexcept { return {}; }
        port::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            promise_type* p;
            bool await_ready() const noexcept { return false; }
            void await_suspend(port::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitSeconds w);
        Awaiter await_transform(WaitUnscaled w);
        // Only a named condition may be awaited: GCC 12 destroys a condition created inside the
        // co_await expression twice, freeing what its lambda captured.
        Awaiter await_transform(WaitUntil& w);
        void await_transform(WaitUntil&&) = delete;
        Awaiter await_transform(NextFrame);
    };
    using Handle = port::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

class Component;
class Log;

// Runs every routine of every component; owned by the engine.
class Routines {
public:
    explicit Routines(Log& log) : log_(log) {}
    ~Routines();

    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAllOf(const Component& owner);
    void tick();  // the routine phase of a frame
    size_t count() const;
    // Unscaled seconds until the first routine waiting for a time wakes (scaled waits through
    // `timeScale`, none while it is 0); nullopt when none waits for a time.
    std::optional<double> secondsToNextWake(double timeScale) const;

    // Set by the engine each frame.
    double scaledTime = 0;
    double unscaledTime = 0;
    uint64_t frame = 0;
    Log& log() { return log_; }

private:
    struct Entry {
        RoutineId id;
        Routine::Handle handle;
        const Component* owner;
        bool running = false;
        bool dead = false;
    };
    bool ready(const Routine::promise_type& p) const;
    void resume(Entry& e);
    void compact();

    Log& log_;
    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace zb
