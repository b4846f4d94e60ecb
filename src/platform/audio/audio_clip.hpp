#pragma once
// Sound clips: 16-bit mono PCM at 44.1 kHz. Every clip the game uses is synthesised by name
// (see clip_synth.hpp), so the repository carries no binary audio. A clip can be made lazily:
// its samples are built the first time anything asks for them (playing it, its length), so a
// run that plays no sound builds none.

#include <cstdint>
#include <functional>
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
    explicit AudioClip(std::function<std::vector<int16_t>()> make) : make_(std::move(make)) {}

    std::string assetPath;  // the name scene data uses, e.g. "coin"
    std::string name;

    const std::vector<int16_t>& samples() const {
        if (make_) std::exchange(make_, nullptr)().swap(samples_);
        return samples_;
    }
    void setSamples(std::vector<int16_t> s) {
        make_ = nullptr;
        samples_ = std::move(s);
    }
    bool built() const { return !make_; }  // false until a lazy clip's samples are asked for
    double length() const { return double(samples().size()) / kSampleRate; }  // seconds

  private:
    // Main thread only: the mixer works on its own copies of the samples.
    mutable std::function<std::vector<int16_t>()> make_;
    mutable std::vector<int16_t> samples_;
};

}  // namespace zb
