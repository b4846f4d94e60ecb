#pragma once
// What the mouse, fingers, the wheel and typing mean to the game, decided once for every input
// backend. A backend only turns its device events into the calls below (positions in drawable
// pixels, +y down); the router hands them to the interface and the riding controls.
//
// The mouse, and the first finger down while no finger is the pointer, are the interface
// pointer: hover, press, click, drag. Riding needs two thumbs (throttle and a lean at once): a
// finger that is not the pointer and lands on a riding button (RideButton) holds that button's
// control until it lifts, slides off it, is cancelled, or the button goes away (a panel closing
// under the thumb). A cancelled pointer lets go without clicking.
//
// The wheel scrolls the scroll view under the mouse. Typed text, backspace and the end of an
// edit go to the focused input field; while a field is focused other keys type, not ride.

#include <map>
#include <optional>
#include <string_view>

#include "platform/engine/math.hpp"
#include "platform/input/controls.hpp"

namespace zb {

class Engine;
class UiSystem;

// The mouse, or one finger by the backend's own id for it.
struct PointerId {
    bool mouse = false;
    long long finger = 0;

    static PointerId Mouse() { return {true, 0}; }
    static PointerId Finger(long long id) { return {false, id}; }
    bool operator==(const PointerId&) const = default;
};

// Left: the mouse left the window (hover ends unless it is pressed).
enum class PointerPhase { Began, Moved, Ended, Cancelled, Left };

struct PointerEvent {
    PointerId id;
    PointerPhase phase;
    Vec2 at;  // drawable pixels; ignored for Left
};

// Keys that mean something to a focused input field; Done is return, keypad enter or Escape.
enum class EditKey { Backspace, Done, Other };

// Where text is being typed, for the system's text entry (an on-screen keyboard, an IME box).
struct TypingArea {
    bool onScreen = false;  // the field is on a canvas; then topLeft and size place it
    Vec2 topLeft, size;     // drawable pixels
};

class PointerRouter {
public:
    PointerRouter(Engine& engine, UiSystem& ui, Controls& controls);
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    // Before a frame's events: a riding button can close or move under a resting thumb.
    void beginFrame();

    void pointer(const PointerEvent& e);
    // Wheel notches at the mouse: +x right, +y away from the user (shows what is above).
    void wheel(Vec2 notches);
    void text(std::string_view utf8);
    // A key went down; true when the focused field took it, so it must not ride.
    bool editKey(EditKey key);

    // The focused field while one is; nullopt when typing is off.
    std::optional<TypingArea> typing() const;

private:
    void mouse(PointerPhase phase, Vec2 at);
    void finger(long long id, PointerPhase phase, Vec2 at);
    void fingerRide(long long finger, std::optional<Vec2> at);  // nullopt: lifted

    Engine& engine_;
    UiSystem& ui_;
    Controls& controls_;
    Vec2 mouseAt_;
    bool mouseDown_ = false;
    std::optional<long long> pointerFinger_;  // the touch that is the pointer
    struct RidingFinger {
        Control control;
        Vec2 at;
    };
    std::map<long long, RidingFinger> ridingFingers_;  // other touches holding a riding button
};

}  // namespace zb
