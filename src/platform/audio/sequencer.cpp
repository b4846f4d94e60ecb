/*
 * Turns a song written as text patterns into 16-bit samples. render checks the tempo, walks the
 * form section by section, splits the patterns into tokens and adds notes and drum hits into one
 * Mix buffer of doubles, where overlapping sounds sum. toPcm then scales the result to a chosen
 * peak, so the levels in a Song set the balance between parts, not the final loudness. renderLoop
 * folds the ring-out back over the start, while renderOnce keeps it as a tail. Buffer size and
 * note starts both come from framesAt, so they agree.
 */
#include "platform/audio/sequencer.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/audio/audio_clip.hpp"

namespace zb::audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = AudioClip::kSampleRate;
constexpr double kRelease = 0.025;  // every note fades to zero over its last 25 ms

struct Note {
    // step counts from the start of the section; steps is the length including holds. "72 - 76 ."
    // gives {0, 2, 72} and {2, 1, 76}.
    int step = 0, steps = 1, pitch = 0;
};

// Bars are dropped here, so a token's index in the result is its step number.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string t; in >> t;)
        if (t != "|") out.push_back(t);
    return out;
}

[[noreturn]] void refuse(char section, const char* line, size_t index, const std::string& token,
                         const char* why) {
    throw std::invalid_argument("section " + std::string(1, section) + ", " + line + " step " +
                                std::to_string(index + 1) + " (\"" + token + "\"): " + why);
}

std::vector<Note> notes(char section, const char* name, const std::string& line) {
    std::vector<Note> out;
    auto ts = tokens(line);
    bool holding = false;
    for (size_t i = 0; i < ts.size(); ++i) {
        const std::string& t = ts[i];
        if (t == ".") {
            holding = false;
        } else if (t == "-") {
            // holding is true only after a note or its holds, so out.back() below exists. A hold
            // after a rest is refused too.
            if (!holding) refuse(section, name, i, t, "a hold with no note before it");
            ++out.back().steps;
        } else {
            size_t used = 0;
            int pitch = -1;
            try {
                pitch = std::stoi(t, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoi stops at the first character it cannot use: "72x" gives 72 with used at 2 of 3,
            // and is refused here. A failed parse leaves used at 0, which no token's length
            // equals.
            if (used != t.size() || pitch < 0 || pitch > 127)
                refuse(section, name, i, t, "expected a MIDI note 0..127, \"-\" or \".\"");
            out.push_back({int(i), 1, pitch});
            holding = true;
        }
    }
    return out;
}

// Equal temperament around note 69 at 440 Hz: 81 is twelve semitones higher and gives 880, 57
// gives 220.
double frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// phase counts cycles, not radians, so one period runs from 0 to 1.
double wave(int kind, double phase) {
    double x = 2 * kPi * phase;
    switch (kind) {
        case 0:
            return std::sin(x);
        case 1: {
            double p = phase - std::floor(phase);
            // Rises from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then falls back the same
            // way.
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        }
        default:  // band-limited, so high notes do not alias into harsh tones
            return (std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5) * 0.8;
    }
}

class Mix {
  public:
    explicit Mix(size_t frames) : buf_(frames, 0.0) {}

    // A held note: a quick rise, a gentle fall towards a sustain, and a release that reaches
    // exactly zero at its end.
    void note(double start, double seconds, double hz, double amp, int kind, double sustain) {
        auto first = size_t(std::lround(start * kRate));
        auto n = size_t(std::lround(seconds * kRate));
        double phase = 0;
        for (size_t i = 0; i < n && first + i < buf_.size(); ++i) {
            double t = double(i) / kRate, left = double(n - i) / kRate;
            // The 8 ms rise from zero prevents a click at the start. The fall has a time constant
            // of 0.2 s: with sustain 0.55 the level there is 0.55 + 0.45 * 0.37, about 0.72.
            double env = std::min(1.0, t / 0.008) * (sustain + (1 - sustain) * std::exp(-t * 5));
            if (left < kRelease) env *= left / kRelease;
            buf_[first + i] += amp * env * wave(kind, phase);
            phase += hz / kRate;
        }
    }

    void kick(double start, double amp) {
        auto first = size_t(std::lround(start * kRate));
        auto n = size_t(0.22 * kRate);
        double phase = 0;
        for (size_t i = 0; i < n && first + i < buf_.size(); ++i) {
            double t = double(i) / kRate, u = double(i) / double(n);
            // The pitch drops from 155 Hz towards 45 and is near 50 after 0.1 s. Because it keeps
            // changing, phase is summed sample by sample; computing it as hz * t would bend the
            // pitch wrongly.
            double hz = 45 + 110 * std::exp(-t * 30);
            double env = std::min(1.0, t / 0.002) * std::pow(1 - u, 2.5);
            buf_[first + i] += amp * env * std::sin(2 * kPi * phase);
            phase += hz / kRate;
        }
    }

    // Noise through a one-pole filter: bright (hats) takes what the low-pass leaves out.
    void noise(double start, double seconds, double amp, bool bright, double toneHz, uint32_t seed) {
        auto first = size_t(std::lround(start * kRate));
        auto n = size_t(seconds * kRate);
        uint32_t state = seed * 2654435761u + 12345u;
        double low = 0, phase = 0;
        for (size_t i = 0; i < n && first + i < buf_.size(); ++i) {
            // Unsigned arithmetic wraps, so a given seed yields the same noise on each render. The
            // top 24 bits then become a value from -1 to just below 1.
            state = state * 1664525u + 1013904223u;
            double white = double(state >> 8) / double(1u << 24) * 2 - 1;
            // low moves a fifth of the way to each new value and so keeps the slow part; white -
            // low is the fast remainder.
            low += (white - low) * 0.2;
            double u = double(i) / double(n), t = double(i) / kRate;
            double env = std::min(1.0, t / 0.001) * std::pow(1 - u, 3.0);
            double s = bright ? white - low : low;
            if (toneHz > 0) s += 0.6 * std::sin(2 * kPi * phase);
            phase += toneHz / kRate;
            buf_[first + i] += amp * env * s;
        }
    }

    std::vector<double>& samples() { return buf_; }

  private:
    std::vector<double> buf_;
};

size_t framesAt(const Song& song, double steps) {
    // Rounds once from the absolute step, so errors do not add up. At 132 bpm and 2 steps a beat a
    // step is 10022.73 frames: step 64 falls on 641455, where 64 rounded steps would give 641472.
    return size_t(std::llround(steps * 60.0 / song.bpm / song.stepsPerBeat * kRate));
}

// Renders the whole form into a buffer `extra` seconds longer than one pass.
std::vector<double> render(const Song& song, double extra) {
    // The negated test refuses NaN as well; a tempo of 0 would divide by zero below.
    if (!(song.bpm > 0) || song.stepsPerBeat < 1)
        throw std::invalid_argument("a song needs a tempo above 0 and at least one step a beat");
    const double step = 60.0 / song.bpm / song.stepsPerBeat;
    Mix mix(songFrames(song) + size_t(extra * kRate));
    int at = 0;  // steps from the start of the pass
    for (char name : song.form) {
        auto found = song.sections.find(name);
        if (found == song.sections.end())
            throw std::invalid_argument("the form names section " + std::string(1, name) +
                                        ", which the song does not have");
        const Section& s = found->second;
        // These seconds are whole frames divided by the rate, so the rounding inside Mix gets back
        // the same frame.
        auto start = [&](int i) { return double(framesAt(song, at + i)) / kRate; };
        for (const Note& n : notes(name, "melody", s.melody))
            mix.note(start(n.step), n.steps * step, frequency(n.pitch), song.leadLevel,
                     song.leadWave, 0.55);
        for (const Note& n : notes(name, "counter", s.counter))
            mix.note(start(n.step), n.steps * step, frequency(n.pitch), song.leadLevel * 0.45, 0, 0.7);
        for (const Note& n : notes(name, "bass", s.bass)) {
            mix.note(start(n.step), n.steps * step, frequency(n.pitch), song.bassLevel, 1, 0.8);
            mix.note(start(n.step), n.steps * step, frequency(n.pitch) * 2, song.bassLevel * 0.2, 0, 0.6);
        }
        auto hits = tokens(s.drums);
        for (size_t i = 0; i < hits.size(); ++i) {
            const std::string& h = hits[i];
            double t = start(int(i));
            // Seeding by the step within the pass makes successive hits differ while repeated
            // renders stay identical.
            auto seed = uint32_t(at + int(i));
            if (h == "k")
                mix.kick(t, song.drumLevel);
            else if (h == "s")
                mix.noise(t, 0.16, song.drumLevel * 0.55, false, 190, seed);
            else if (h == "h")
                mix.noise(t, 0.05, song.drumLevel * 0.35, true, 0, seed);
            else if (h == "o")
                mix.noise(t, 0.22, song.drumLevel * 0.3, true, 0, seed);
            else if (h != ".")
                refuse(name, "drums", i, h, "expected k, s, h, o or \".\"");
        }
        // Moves on by the longest pattern: a shorter one is silent for the rest of its section,
        // and the next section still starts together.
        at += sectionSteps(s);
    }
    // samples() returns a reference, so without the move the whole buffer would be copied.
    return std::move(mix.samples());
}

// frames must not exceed v.size(). The peak is searched in those frames alone, so renderLoop has
// to fold its tail in first.
std::vector<int16_t> toPcm(const std::vector<double>& v, size_t frames, double peak) {
    double top = 0;
    for (size_t i = 0; i < frames; ++i) top = std::max(top, std::abs(v[i]));
    // Silence leaves top at 0; a gain of 0 then avoids dividing by it.
    double gain = top > 0 ? peak * 32767.0 / top : 0;
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = int16_t(std::clamp(std::lround(v[i] * gain), -32767l, 32767l));
    return out;
}

constexpr double kRingOut = 1.5;  // seconds: longer than any note can outlast its pass

}  // namespace

int sectionSteps(const Section& s) {
    size_t n = std::max({tokens(s.melody).size(), tokens(s.bass).size(), tokens(s.drums).size(),
                         tokens(s.counter).size()});
    return int(n);
}

size_t songFrames(const Song& song) {
    int steps = 0;
    for (char name : song.form)
        if (auto it = song.sections.find(name); it != song.sections.end()) steps += sectionSteps(it->second);
    // A bad tempo gives length 0 here, and a section the song lacks counts as no steps; render is
    // where both throw.
    return song.bpm > 0 && song.stepsPerBeat > 0 ? framesAt(song, steps) : 0;
}

// A loop shorter than the ring-out wraps more than once: with 22050 frames, sample 50000 is added
// to sample 5900.
std::vector<int16_t> renderLoop(const Song& song) {
    std::vector<double> v = render(song, kRingOut);
    const size_t frames = songFrames(song);
    // An empty form or empty sections give no frames. Returning here also keeps the modulo below
    // from dividing by zero.
    if (frames == 0) return {};
    // What rings past the end sounds again over the start, as it would when the loop repeats.
    for (size_t i = frames; i < v.size(); ++i) v[i % frames] += v[i];
    return toPcm(v, frames, 0.5);
}

// Has to clamp and truncate the tail as renderOnce and render do, or the two lengths would differ.
// The default tail adds 0.25 * 44100 = 11025 frames.
size_t onceFrames(const Song& song, double tailSeconds) {
    return songFrames(song) + size_t(std::max(tailSeconds, 0.0) * kRate);
}

std::vector<int16_t> renderOnce(const Song& song, double tailSeconds) {
    std::vector<double> v = render(song, std::max(tailSeconds, 0.0));
    return toPcm(v, v.size(), 0.55);
}

}  // namespace zb::audio
