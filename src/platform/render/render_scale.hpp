#pragma once
// How much of the window's resolution the 3D scene is drawn at, following what the frames cost.
//
// A software renderer's cost grows with the pixels it shades, and a child notices a frame that
// comes late far more than a slightly softer picture; the interface is always drawn at the
// window's full resolution, so text and buttons stay sharp. The scale moves over a few fixed
// steps and only after a sustained trend: each window of frames is judged by its 90th
// percentile against the display's frame budget, a step down needs two heavy windows in a row,
// a step up four light ones, with the cost at the higher step predicted as if it all scaled
// with the pixels (so a step up never lands above the line that brings it down again), and the
// window after a change is not judged at all.
//
//   RenderScaleController scale(1.0 / 60);
//   if (scale.addFrame(seconds)) log(scale.scale());

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zb {

class RenderScaleController {
public:
    static constexpr std::array<float, 5> kSteps{1.0f, 0.875f, 0.75f, 0.625f, 0.5f};
    static constexpr size_t kWindowFrames = 30;
    static constexpr float kMinScale = 0.5f, kMaxScale = 1.0f;

    // `budget`: the seconds a frame may take (the display's refresh period).
    explicit RenderScaleController(double budget);

    // One frame's cost in seconds; true when the scale changed with it.
    bool addFrame(double seconds);
    float scale() const { return kSteps[step_]; }
    // The last judged window's 90th percentile, in seconds (0 before the first).
    double lastP90() const { return lastP90_; }
    double budget() const { return budget_; }

private:
    void judge();

    double budget_;
    size_t step_ = 0;
    std::vector<double> window_;
    int heavy_ = 0, light_ = 0;
    bool settling_ = false;
    double lastP90_ = 0;
};

// `--render-scale` and its like: "auto" (nullopt in `fixed`) or a fraction from 0.5 to 1.0.
// False with the reason otherwise.
bool parseRenderScale(const std::string& text, std::optional<float>& fixed, std::string& error);

}  // namespace zb
