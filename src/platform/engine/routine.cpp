/*
 * Starts, resumes and frees the coroutines that components run. Each co_await records in the
 * promise what the routine waits for and the frame it suspended in, and tick() compares that with
 * the clocks and frame number the engine has set, so these must be current before it runs.
 * Stopping marks an entry dead; its coroutine frame is destroyed at once, or after it has
 * suspended if it is running. Dead entries leave the list outside a tick, so tick() can walk it by
 * index.
 */
#include "platform/engine/routine.hpp"

#include <exception>
#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

// Runs inside the handler for the escaped exception, so a bare throw raises it again and lets its
// type be tested. The routine then reaches its final suspend, and resume() frees it.
void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (runner) runner->log().error("routine ended by an exception: " + what);
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::Scaled;
    // An absolute time: at scaledTime 10, a wait of 0.5 wakes at 10.5.
    until = (runner ? runner->scaledTime : 0) + w.seconds;
    suspendedFrame = runner ? runner->frame : 0;
    return {this};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUnscaled w) {
    wait = Wait::Unscaled;
    until = (runner ? runner->unscaledTime : 0) + w.seconds;
    suspendedFrame = runner ? runner->frame : 0;
    return {this};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil& w) {
    wait = Wait::Until;
    condition = w.condition;
    suspendedFrame = runner ? runner->frame : 0;
    return {this};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    suspendedFrame = runner ? runner->frame : 0;
    return {this};
}

Routines::~Routines() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineId Routines::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    // Needed before the first resume, since await_transform reads the clocks and frame through it.
    h.promise().runner = this;
    auto entry = std::make_unique<Entry>(Entry{nextId_++, h, &owner});
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    // Copied before the routine runs, because compact() may free the entry if it ends at once.
    RoutineId id = e.id;
    resume(e);
    if (!ticking_) compact();
    return id;
}

void Routines::resume(Entry& e) {
    e.running = true;
    e.handle.promise().wait = Routine::promise_type::Wait::None;
    e.handle.resume();
    e.running = false;
    // The final suspend keeps the finished frame alive, so it must be destroyed here. dead may
    // also have been set by a stop() from within the routine.
    if (e.handle.done()) e.dead = true;
    if (e.dead) {
        e.handle.destroy();
        e.handle = {};
    }
}

bool Routines::ready(const Routine::promise_type& p) const {
    // Suspended in frame 7, a routine can resume in frame 8 at the earliest, even after a wait of
    // 0 seconds.
    if (p.suspendedFrame >= frame) return false;
    using W = Routine::promise_type::Wait;
    switch (p.wait) {
        case W::Scaled: return scaledTime >= p.until;
        case W::Unscaled: return unscaledTime >= p.until;
        case W::Until: return !p.condition || p.condition();
        case W::Frame:
        case W::None: return true;
    }
    return true;
}

void Routines::tick() {
    ++ticking_;
    // Routines started during this tick are appended and not resumed until a later frame.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.dead || !e.handle) continue;
        // Running while its condition is tested: a condition that ends the routine (by
        // deactivating its object) must not free the frame that holds the condition.
        e.running = true;
        bool go = ready(e.handle.promise());
        e.running = false;
        // Stopped while its condition was tested: the stop left the frame for this loop to
        // destroy.
        if (e.dead) {
            e.handle.destroy();
            e.handle = {};
        } else if (go) {
            resume(e);
        }
    }
    --ticking_;
    compact();
}

std::optional<double> Routines::secondsToNextWake(double timeScale) const {
    std::optional<double> first;
    for (const auto& e : entries_) {
        if (e->dead || !e->handle) continue;
        const auto& p = e->handle.promise();
        std::optional<double> in;
        if (p.wait == Routine::promise_type::Wait::Unscaled) in = p.until - unscaledTime;
        else if (p.wait == Routine::promise_type::Wait::Scaled && timeScale > 0) in = (p.until - scaledTime) / timeScale;
        if (in && (!first || *in < *first)) first = in;
    }
    return first;
}

void Routines::stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e->id != id || e->dead) continue;
        e->dead = true;
        if (!e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    }
    if (!ticking_) compact();
}

void Routines::stopAllOf(const Component& owner) {
    for (auto& e : entries_) {
        if (e->owner != &owner || e->dead) continue;
        e->dead = true;
        // A routine that stops itself (by deactivating its own object) is destroyed once it
        // has suspended again, never while it is running.
        if (!e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    }
    if (!ticking_) compact();
}

void Routines::compact() {
    // A running entry stays, since resume() or tick() still holds a reference to it.
    std::erase_if(entries_, [](const auto& e) { return e->dead && !e->running && !e->handle; });
}

size_t Routines::count() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e->dead) ++n;
    return n;
}

}  // namespace zb
