#pragma once
// Sound clips: 16-bit mono PCM at 44.1 kHz. Every clip the game uses is synthesised by name
// (see clip_synth.hpp), so the repository carries no binary audio. A clip can be made lazily:
// its samples are built the first time anything asks for them, so a run that plays no sound
// builds none. A lazy clip made with its length answers length() without building, and a long
// one can be built on a worker thread (buildInBackground) while the game runs on.

#include <cstdint>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb {

struct AudioClip {
    static constexpr const char* kAssetType = "AudioClip";
    static constexpr int kSampleRate = 44100;

    AudioClip() = default;
    explicit AudioClip(std::function<std::vector<int16_t>()> make, size_t frames = 0)
        : make_(std::move(make)), frames_(frames) {}

    std::string assetPath;  // the name scene data uses, e.g. "coin"
    std::string name;

    // Builds a lazy clip now if it is not built yet; waits for a build in the background.
    const std::vector<int16_t>& samples() const {
        if (pending_.valid()) pending_.get().swap(samples_);
        if (make_) std::exchange(make_, nullptr)().swap(samples_);
        return samples_;
    }
    void setSamples(std::vector<int16_t> s) {
        make_ = nullptr;
        pending_ = {};
        samples_ = std::move(s);
        frames_ = 0;
    }
    bool built() const { return !make_ && !pending_.valid(); }  // samples() would not wait
    // True once samples() would return at once: built, or its background build has finished.
    bool ready() const {
        return !make_ && (!pending_.valid() ||
                          pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    }
    // Starts building a lazy clip on a worker thread; nothing for a clip that is built or
    // building. `run` starts the work (see clip_synth.hpp's synthesizeInBackground).
    void buildInBackground(
        const std::function<std::future<std::vector<int16_t>>(std::function<std::vector<int16_t>()>)>& run)
        const {
        if (make_) pending_ = run(std::exchange(make_, nullptr));
    }
    double length() const {  // seconds
        return double(frames_ && !built() ? frames_ : samples().size()) / kSampleRate;
    }

  private:
    // Main thread only: the mixer works on its own copies of the samples, and a background
    // build touches nothing but its own result.
    mutable std::function<std::vector<int16_t>()> make_;
    mutable std::future<std::vector<int16_t>> pending_;
    mutable std::vector<int16_t> samples_;
    size_t frames_ = 0;  // the length of a lazy clip, known before it is built; 0 when unknown
};

}  // namespace zb
