#pragma once
// Sound clips: 16-bit mono PCM at 44.1 kHz. Every clip the game uses is synthesised at start by
// name (see clip_synth.hpp), so the repository carries no binary audio.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

struct AudioClip {
    static constexpr const char* kAssetType = "AudioClip";
    static constexpr int kSampleRate = 44100;

    std::string assetPath;  // the name scene data uses, e.g. "coin"
    std::string name;
    std::vector<int16_t> samples;

    double length() const { return double(samples.size()) / kSampleRate; }  // seconds
};

}  // namespace zb
