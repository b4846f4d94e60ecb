#include "platform/port/charconv.hpp"
#include "platform/render/render_scale.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zb {

namespace {

constexpr double kHeavy = 0.9;  // of the budget: the frames leave too little room
constexpr double kLight = 0.7;  // predicted at the higher step: room to spare there
constexpr int kHeavyWindows = 2, kLightWindows = 4;
constexpr double kVeryHeavy = 1.4;  // far over: two steps at once, so a slow machine is helped soon

}  // namespace

RenderScaleController::RenderScaleController(double budget) : budget_(budget > 0 ? budget : 1.0 / 60) {
    window_.reserve(kWindowFrames);
}

bool RenderScaleController::addFrame(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return false;
    window_.push_back(seconds);
    if (window_.size() < kWindowFrames) return false;
    size_t before = step_;
    judge();
    window_.clear();
    return step_ != before;
}

void RenderScaleController::judge() {
    std::vector<double> sorted = window_;
    size_t at = (sorted.size() * 9) / 10;
    std::nth_element(sorted.begin(), sorted.begin() + long(at), sorted.end());
    lastP90_ = sorted[at];
    if (settling_) {
        // The first frames at a new size pay for the new target; they say nothing about it.
        settling_ = false;
        heavy_ = light_ = 0;
        return;
    }
    double load = lastP90_ / budget_;
    bool canUp = step_ > 0;
    double ratio = canUp ? double(kSteps[step_ - 1]) / double(kSteps[step_]) : 1;
    bool heavy = load > kHeavy && step_ + 1 < kSteps.size();
    bool light = canUp && load * ratio * ratio < kLight;
    heavy_ = heavy ? heavy_ + 1 : 0;
    light_ = light ? light_ + 1 : 0;
    if (heavy_ >= kHeavyWindows) {
        step_ = std::min(step_ + (load > kVeryHeavy ? 2 : 1), kSteps.size() - 1);
        settling_ = true;
    } else if (light_ >= kLightWindows) {
        --step_;
        settling_ = true;
    }
    if (settling_) heavy_ = light_ = 0;
}

bool parseRenderScale(const std::string& text, std::optional<float>& fixed, std::string& error) {
    if (text == "auto") {
        fixed.reset();
        return true;
    }
    float v = 0;
    auto r = port::fromChars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() ||
        !(v >= RenderScaleController::kMinScale && v <= RenderScaleController::kMaxScale)) {
        error = "\"" + text + "\" is neither auto nor a scale from 0.5 to 1.0";
        return false;
    }
    fixed = v;
    return true;
}

}  // namespace zb
