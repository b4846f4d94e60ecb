#pragma once
// What a frame would show, as one number: two frames with the same signature draw the same
// picture, so the second need not be drawn at all (a menu at rest).
//
// It is taken from what the passes read, not from the pixels: the drawable size, the cameras,
// every visible mesh (pose, fields, mesh version), the particle bursts, every interface element
// (rectangle, clip, alpha, and the fields of the parts drawn for it: image, text, outline,
// slider, toggle, button state, shine band, input caret), the simulated network's ads and the
// toast. What moves with the clock alone (a shine band, a glowing surface, a model turning on
// the interface, a blinking caret, live particles) brings the time in, so it never rests.
// A pass that starts drawing something new must add it here.

#include <cstdint>

namespace zb {
class Engine;
class UiSystem;
}

namespace zb::gl {

uint64_t frameSignature(Engine& engine, UiSystem& ui, int width, int height);

}  // namespace zb::gl
