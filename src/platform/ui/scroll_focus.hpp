#pragma once
// Focus scrolling: brings an element of a scroll view's content into the middle of its viewport
// (as far as the content's range allows), smoothly, in unscaled time, so it also runs on a
// paused screen. The UiSystem drives it each frame.

#include "platform/engine/object.hpp"

namespace zb {

class ScrollView;

class ScrollFocus {
public:
    // Reaches the position in 1 / speed unscaled seconds with an ease-out; a speed that is not
    // above zero jumps there at once. A new focus on the same view replaces the running one.
    // Without a UiSystem the view jumps at once.
    static void start(ScrollView& view, const GameObject& target, float speed);
    static bool running(const ScrollView& view);
    // The share of the way covered at time share t (0..1): fast at first, settling gently.
    static float ease(float t);
};

// The content position that brings child into view: after an immediate layout update, the
// negated sum of the viewport's local position and the child's local position, in x and y.
// Local positions are pivot offsets from the parent's pivot, in reference pixels.
Vec2 snapPositionToBringChildIntoView(ScrollView& view, const GameObject& child);

}  // namespace zb
