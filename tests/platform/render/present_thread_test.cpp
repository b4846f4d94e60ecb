#include "platform/render/gl/present_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zb::gl {
namespace {

// A renderer stand-in: fences are numbered, and what each thread did is recorded.
struct FakeGl {
    std::mutex mutex;
    std::atomic<bool> swapping{false};  // a frame is being waited for or swapped
    uintptr_t fences = 0;
    int flushes = 0, flushesDuringSwap = 0;
    std::vector<uintptr_t> waited, deleted, swappedAfter;
    int releases = 0;
    int drawMs = 0;  // how long the renderer takes to signal a frame's fence
    int swapMs = 3;
};
FakeGl* fake = nullptr;

GLsync fenceSync(GLenum, GLbitfield) {
    std::lock_guard lock(fake->mutex);
    return reinterpret_cast<GLsync>(++fake->fences);
}
void flush() {
    std::lock_guard lock(fake->mutex);
    ++fake->flushes;
    if (fake->swapping) ++fake->flushesDuringSwap;
}
GLenum clientWaitSync(GLsync s, GLbitfield, GLuint64) {
    fake->swapping = true;  // from here until its swap ends the back buffer is this frame's
    std::this_thread::sleep_for(std::chrono::milliseconds(fake->drawMs));
    std::lock_guard lock(fake->mutex);
    fake->waited.push_back(reinterpret_cast<uintptr_t>(s));
    return GL_ALREADY_SIGNALED;
}
void deleteSync(GLsync s) {
    std::lock_guard lock(fake->mutex);
    fake->deleted.push_back(reinterpret_cast<uintptr_t>(s));
}

class PresentThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = &state;
        gl.FenceSync = fenceSync;
        gl.Flush = flush;
        gl.ClientWaitSync = clientWaitSync;
        gl.DeleteSync = deleteSync;
    }
    void TearDown() override { fake = nullptr; }

    PresentThread::Context context(bool current = true) {
        return {[current](std::string& error) {
                    if (!current) error = "no surface for this thread";
                    return current;
                },
                [this] {
                    // A slow swap, so a frame flushed too early would be caught in the act.
                    std::this_thread::sleep_for(std::chrono::milliseconds(state.swapMs));
                    {
                        std::lock_guard lock(state.mutex);
                        state.swappedAfter.push_back(state.waited.empty() ? 0 : state.waited.back());
                    }
                    state.swapping = false;
                },
                [this] { ++state.releases; }};
    }

    FakeGl state;
    GlApi gl;
};

TEST_F(PresentThreadTest, ShowsEveryFrameInOrderAndNeverFlushesOneWhileTheLastIsSwapped) {
    std::string error;
    auto presenter = PresentThread::start(gl, context(), error);
    ASSERT_TRUE(presenter) << error;
    constexpr int kFrames = 20;
    for (int i = 0; i < kFrames; ++i) presenter->submit();
    presenter->drain();
    // Declared after the presenter and so released before it is destroyed; callbacks that run
    // while the presenter ends can still take the mutex.
    std::lock_guard lock(state.mutex);
    EXPECT_EQ(state.flushes, kFrames);
    EXPECT_EQ(state.flushesDuringSwap, 0);
    std::vector<uintptr_t> inOrder;
    for (uintptr_t f = 1; f <= kFrames; ++f) inOrder.push_back(f);
    EXPECT_EQ(state.waited, inOrder);        // each frame waited for before it is shown
    EXPECT_EQ(state.swappedAfter, inOrder);  // and shown once, in order
    EXPECT_EQ(state.deleted, inOrder);
}

// What the renderer's side of a frame cost: from its flush until its fence, the swap after it
// left out (with vsync the swap waits for the display, which is no cost of the frame).
TEST_F(PresentThreadTest, TellsHowLongTheRendererTookToDrawTheLastShownFrame) {
    state.drawMs = 40;
    state.swapMs = 300;
    std::string error;
    auto presenter = PresentThread::start(gl, context(), error);
    ASSERT_TRUE(presenter) << error;
    EXPECT_EQ(presenter->lastDrawSeconds(), 0);
    presenter->submit();
    presenter->drain();
    double drawn = presenter->lastDrawSeconds();
    EXPECT_GE(drawn, 0.040);
    EXPECT_LT(drawn, 0.300);
}

TEST_F(PresentThreadTest, EndingShowsTheLastFrameAndLetsGoOfTheContext) {
    std::string error;
    auto presenter = PresentThread::start(gl, context(), error);
    ASSERT_TRUE(presenter) << error;
    presenter->submit();
    presenter->submit();
    // There is no drain here: destroying the presenter must itself see both frames through. The
    // checks below read without the lock, relying on nothing running after this.
    presenter.reset();
    EXPECT_EQ(state.swappedAfter.size(), 2u);
    EXPECT_EQ(state.releases, 1);
}

TEST_F(PresentThreadTest, AContextThatCannotBeMadeCurrentIsReportedAndNothingIsShown) {
    std::string error;
    auto presenter = PresentThread::start(gl, context(false), error);
    EXPECT_FALSE(presenter);
    EXPECT_EQ(error, "no surface for this thread");
    EXPECT_TRUE(state.swappedAfter.empty());
    // A context that was never made current must not be released either.
    EXPECT_EQ(state.releases, 0);
}

}  // namespace
}  // namespace zb::gl
