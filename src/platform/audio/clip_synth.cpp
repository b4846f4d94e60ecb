#include "platform/audio/clip_synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>

#include "platform/audio/tunes.hpp"

namespace zb {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = AudioClip::kSampleRate;

enum class Wave { Sine, Triangle, Soft };  // Soft: a few odd harmonics, a rounded square

double midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double wave(Wave w, double phase) {  // phase in cycles
    double x = 2 * kPi * phase;
    switch (w) {
        case Wave::Sine:
            return std::sin(x);
        case Wave::Triangle: {
            double p = phase - std::floor(phase);
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        }
        case Wave::Soft:
            // Band-limited, so high notes do not alias into harsh tones.
            return (std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5) * 0.8;
    }
    return 0;
}

class Synth {
  public:
    explicit Synth(double seconds) : buf_(size_t(std::lround(seconds * kRate)), 0.0) {}

    // A note from start for dur seconds, gliding from f0 to f1 Hz. It rises over attack seconds
    // and then decays to exactly zero at its end, so every note starts and stops silent.
    void tone(double start, double dur, double f0, double f1, double amp, Wave w,
              double attack = 0.005, double curve = 2.0) {
        size_t first = size_t(std::lround(start * kRate));
        size_t n = size_t(std::lround(dur * kRate));
        double phase = 0;
        for (size_t i = 0; i < n && first + i < buf_.size(); ++i) {
            double t = double(i) / kRate;
            double u = double(i) / double(n);
            double env = t < attack ? t / attack : std::pow(1.0 - u, curve);
            buf_[first + i] += amp * env * wave(w, phase);
            phase += (f0 + (f1 - f0) * u) / kRate;
        }
    }

    // Low-passed noise for knocks, with the same start-silent, end-silent envelope.
    void noise(double start, double dur, double amp, double smooth) {
        size_t first = size_t(std::lround(start * kRate));
        size_t n = size_t(std::lround(dur * kRate));
        uint32_t state = 0x1234567u;  // fixed, so every run sounds the same
        double low = 0;
        for (size_t i = 0; i < n && first + i < buf_.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            double white = double(state >> 8) / double(1u << 24) * 2 - 1;
            low += (white - low) * smooth;
            double u = double(i) / double(n);
            double env = i < 64 ? double(i) / 64 : std::pow(1.0 - u, 3.0);
            buf_[first + i] += amp * env * low;
        }
    }

    // A loop body: f(t) sampled over the whole buffer.
    void fill(const std::function<double(double)>& f) {
        for (size_t i = 0; i < buf_.size(); ++i) buf_[i] += f(double(i) / kRate);
    }

    // Scales the peak to `peak` of full scale; the headroom keeps overlapping one-shots from
    // clipping in the mixer.
    std::vector<int16_t> finish(double peak) const {
        double top = 0;
        for (double s : buf_) top = std::max(top, std::abs(s));
        double gain = top > 0 ? peak * 32767.0 / top : 0;
        std::vector<int16_t> out(buf_.size());
        for (size_t i = 0; i < buf_.size(); ++i)
            out[i] = int16_t(std::clamp(std::lround(buf_[i] * gain), -32767l, 32767l));
        return out;
    }

  private:
    std::vector<double> buf_;
};

std::vector<int16_t> beat(int note, double dur) {
    Synth s(dur);
    s.tone(0, dur, midi(note), midi(note), 1.0, Wave::Soft, 0.004, 1.5);
    s.tone(0, dur, midi(note + 12), midi(note + 12), 0.25, Wave::Sine, 0.004, 2.0);
    return s.finish(0.55);
}

std::vector<int16_t> arpeggio(const std::vector<int>& notes, double step, double last) {
    Synth s(step * double(notes.size() - 1) + last);
    for (size_t i = 0; i < notes.size(); ++i) {
        double dur = i + 1 == notes.size() ? last : step * 1.6;
        s.tone(step * double(i), dur, midi(notes[i]), midi(notes[i]), 1.0, Wave::Soft, 0.004, 1.8);
    }
    return s.finish(0.55);
}

std::vector<int16_t> make(std::string_view name) {
    if (name == "click") {
        Synth s(0.045);
        s.tone(0, 0.045, 1500, 1300, 1.0, Wave::Sine, 0.002, 3.0);
        return s.finish(0.45);
    }
    if (name == "bike_click") {
        Synth s(0.07);
        s.tone(0, 0.07, 900, 650, 1.0, Wave::Triangle, 0.002, 2.5);
        return s.finish(0.45);
    }
    if (name == "play") return arpeggio({72, 79}, 0.1, 0.22);
    if (name == "checkpoint") return arpeggio({76, 83}, 0.09, 0.25);
    if (name == "coin") return arpeggio({83, 88}, 0.07, 0.28);
    if (name == "impact") {
        Synth s(0.3);
        s.noise(0, 0.22, 0.8, 0.15);
        s.tone(0, 0.3, 90, 40, 1.0, Wave::Sine, 0.002, 2.0);
        return s.finish(0.6);
    }
    if (name == "three" || name == "two" || name == "one") return beat(72, 0.22);
    if (name == "go") return beat(84, 0.5);
    if (name == "engine") {
        // Whole-hertz partials over exactly one second repeat sample for sample at the loop
        // point, so the loop is seamless at any playback pitch.
        Synth s(1.0);
        s.fill([](double t) {
            double putter = 1.0 + 0.35 * std::sin(2 * kPi * 12 * t);
            return putter * (std::sin(2 * kPi * 60 * t) + 0.5 * std::sin(2 * kPi * 120 * t) +
                             0.25 * std::sin(2 * kPi * 180 * t + 1.0));
        });
        return s.finish(0.5);
    }
    if (const audio::Tune* tune = audio::findTune(name))
        return tune->loop ? audio::renderLoop(tune->song) : audio::renderOnce(tune->song);
    return {};
}

}  // namespace

const std::vector<std::string_view>& builtinClipNames() {
    static const std::vector<std::string_view> names = {
        "click", "play", "bike_click", "complete", "fail", "checkpoint", "coin", "impact", "three",
        "two", "one", "go", "engine", "purchase", "reward",
        "music_menu", "music", "music_classic", "music_results"};
    return names;
}

std::shared_ptr<AudioClip> synthesizeClip(std::string_view name) {
    auto samples = make(name);
    if (samples.empty()) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->assetPath = clip->name;
    clip->setSamples(std::move(samples));
    return clip;
}

std::shared_ptr<AudioClip> lazyClip(std::string_view name) {
    const auto& names = builtinClipNames();
    auto known = std::find(names.begin(), names.end(), name);
    if (known == names.end()) return nullptr;
    // A tune's length is known from its score, so asking for it builds nothing.
    const audio::Tune* tune = audio::findTune(name);
    size_t frames = !tune ? 0 : tune->loop ? audio::songFrames(tune->song) : audio::onceFrames(tune->song);
    auto clip = std::make_shared<AudioClip>([name = *known] { return make(name); }, frames);
    clip->name = std::string(name);
    clip->assetPath = clip->name;
    return clip;
}

}  // namespace zb

namespace zb {

bool backgroundSynthesis() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

void synthesizeInBackground(const AudioClip& clip) {
    if (!backgroundSynthesis()) return;
    clip.buildInBackground([](std::function<std::vector<int16_t>()> make) {
        try {
            return std::async(std::launch::async, std::move(make));
        } catch (const std::system_error&) {
            // No thread to be had: built here and now instead.
            std::promise<std::vector<int16_t>> done;
            done.set_value(make());
            return done.get_future();
        }
    });
}

}  // namespace zb
