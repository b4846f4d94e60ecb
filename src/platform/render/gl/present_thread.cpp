/*
 * Hands drawn frames one at a time from the game's thread to a thread that swaps them. submit()
 * waits in drain() for the previous frame, puts a fence behind the new one and stores it in
 * pending_; run() takes it, waits for the fence, swaps and reports back. The flags passed between
 * the two threads change under mutex_, and the one condition variable changed_ announces them, so
 * each waiter tests its own condition.
 */
#include "platform/render/gl/present_thread.hpp"

namespace zb::gl {

std::unique_ptr<PresentThread> PresentThread::start(const GlApi& gl, Context context, std::string& error) {
    std::unique_ptr<PresentThread> p(new PresentThread(gl, std::move(context)));
    p->thread_ = std::thread([raw = p.get()] { raw->run(); });
    {
        std::unique_lock lock(p->mutex_);
        // run() sets ready_ whether or not its context worked, so this wait ends on failure too.
        p->changed_.wait(lock, [&] { return p->ready_; });
        if (p->startError_.empty()) return p;
        error = p->startError_;
    }
    return nullptr;  // its thread has ended already; the destructor joins it
}

PresentThread::PresentThread(const GlApi& gl, Context context) : gl_(gl), context_(std::move(context)) {}

PresentThread::~PresentThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PresentThread::submit() {
    drain();
    GLsync done = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    gl_.Flush();  // the renderer's workers start on the frame now
    {
        std::lock_guard lock(mutex_);
        pending_ = done;
        flushed_ = std::chrono::steady_clock::now();
    }
    changed_.notify_all();
}

void PresentThread::drain() {
    std::unique_lock lock(mutex_);
    // run() clears pending_ and sets showing_ under one lock, so a frame in between is never
    // missed here.
    changed_.wait(lock, [&] { return !pending_ && !showing_; });
}

double PresentThread::lastDrawSeconds() {
    std::lock_guard lock(mutex_);
    return drawSeconds_;
}

void PresentThread::run() {
    std::string error;
    bool current = context_.makeCurrent(error);
    {
        std::lock_guard lock(mutex_);
        ready_ = true;
        if (!current) startError_ = error.empty() ? "its OpenGL context cannot be made current" : error;
    }
    changed_.notify_all();
    if (!current) return;
    for (;;) {
        GLsync done;
        std::chrono::steady_clock::time_point flushed;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return pending_ || stopping_; });
            // Tests the frame, not stopping_: one still pending at shutdown is shown before the
            // loop ends.
            if (!pending_) break;
            done = pending_;
            flushed = flushed_;
            pending_ = nullptr;
            showing_ = true;
        }
        // Bounded, so a renderer that never signals cannot hang the game; the frame is swapped
        // either way.
        gl_.ClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(2'000'000'000));
        gl_.DeleteSync(done);
        // Taken before the swap, so waiting for the display does not count.
        double drawn = std::chrono::duration<double>(std::chrono::steady_clock::now() - flushed).count();
        {
            std::lock_guard lock(mutex_);
            drawSeconds_ = drawn;
        }
        context_.swap();
        {
            std::lock_guard lock(mutex_);
            showing_ = false;
        }
        changed_.notify_all();
    }
    context_.release();
}

}  // namespace zb::gl
