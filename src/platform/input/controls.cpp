/*
 * Keeps one flag for each pair of control and source, so a key let go does not end a hold from the
 * screen. input() ends timed holds, then compares each control with the frame before to find new
 * presses; set() calls must come before it to count in that frame.
 */
#include "platform/input/controls.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/engine.hpp"

#include "platform/input/back_key.hpp"

namespace zb {

static constexpr const char* kNames[kControlCount] = {"throttle", "brake", "left",
                                                      "right",    "back",  "reset"};

std::optional<Control> controlFromName(std::string_view name) {
    for (size_t i = 0; i < kControlCount; ++i)
        if (name == kNames[i]) return Control(i);
    return std::nullopt;
}

const char* controlName(Control c) { return kNames[size_t(c)]; }

void Controls::set(Control c, ControlSource s, bool on) { held_[size_t(c)][size_t(s)] = on; }

bool Controls::held(Control c) const {
    for (bool b : held_[size_t(c)])
        if (b) return true;
    return false;
}

bool Controls::pressedThisFrame(Control c) const { return pressed_[size_t(c)]; }

float Controls::steering() const {
    // Left and right together cancel out to 0.
    return (held(Control::Right) ? 1.0f : 0.0f) - (held(Control::Left) ? 1.0f : 0.0f);
}

void Controls::releaseAll(ControlSource s) {
    for (auto& c : held_) c[size_t(s)] = false;
}

// A second call replaces the deadline of the first.
void Controls::holdFor(Control c, double seconds, double nowUnscaled) {
    held_[size_t(c)][size_t(ControlSource::Script)] = true;
    holdUntil_[size_t(c)] = nowUnscaled + seconds;
}

void Controls::input(Engine& engine) {
    double now = engine.time().unscaledTime;
    for (size_t i = 0; i < kControlCount; ++i) {
        // Ended before held() is read: 2 seconds from 10 end in the first frame at 12 or later; 0
        // means no deadline.
        if (holdUntil_[i] > 0 && now >= holdUntil_[i]) {
            held_[i][size_t(ControlSource::Script)] = false;
            holdUntil_[i] = 0;
        }
        bool h = held(Control(i));
        pressed_[i] = h && !wasHeld_[i];
        wasHeld_[i] = h;
    }
    // One press of the back key is one click of the topmost screen's way back, decided here
    // once, so a dialog it opens does not take the same press.
    if (pressed_[size_t(Control::Back)]) BackKey::pressTopmost(engine);
}

}  // namespace zb
