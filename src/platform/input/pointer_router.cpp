/*
 * Splits pointer events into two streams. The mouse and one finger at a time go to the UiSystem as
 * moves, presses and releases; further fingers go to fingerRide(), which turns the button under
 * each into a hold in Controls. pointerFinger_ and ridingFingers_ remember which stream a finger
 * belongs to, so it stays there until it lifts or, when riding, leaves its button. Wheel and
 * typing calls go to the scroll view or the focused field.
 */
#include "platform/input/pointer_router.hpp"

#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/input/ride_button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

namespace {

constexpr float kWheelStep = 60;  // reference pixels a wheel notch scrolls
constexpr Vec2 kNowhere{-1, -1};  // off every widget: hover ends, a release clicks nothing

// Starts at the object itself; a disabled view is passed over, so one further out can scroll
// instead. Null gives null.
ScrollView* scrollViewAbove(GameObject* obj) {
    for (GameObject* o = obj; o; o = o->parent())
        if (auto* s = o->getComponent<ScrollView>(); s && s->enabled()) return s;
    return nullptr;
}

}  // namespace

PointerRouter::PointerRouter(Engine& engine, UiSystem& ui, Controls& controls)
    : engine_(engine), ui_(ui), controls_(controls) {}

void PointerRouter::beginFrame() {
    // Copied first, because fingerRide() can erase from the map while it would be walked.
    std::vector<std::pair<long long, Vec2>> riding;
    for (auto& [f, r] : ridingFingers_) riding.push_back({f, r.at});
    for (auto& [f, at] : riding) fingerRide(f, at);
}

void PointerRouter::pointer(const PointerEvent& e) {
    if (e.id.mouse) mouse(e.phase, e.at);
    else finger(e.id.finger, e.phase, e.at);
}

void PointerRouter::mouse(PointerPhase phase, Vec2 at) {
    switch (phase) {
        case PointerPhase::Began:
            mouseAt_ = at;
            mouseDown_ = true;
            ui_.pointerDown(at);
            break;
        case PointerPhase::Moved:
            mouseAt_ = at;
            ui_.pointerMove(at);
            break;
        case PointerPhase::Ended:
            mouseAt_ = at;
            mouseDown_ = false;
            ui_.pointerUp(at);
            break;
        case PointerPhase::Cancelled:
            mouseDown_ = false;
            ui_.pointerUp(kNowhere);
            ui_.pointerMove(kNowhere);
            break;
        case PointerPhase::Left:
            // Nothing is hovered once the mouse has left, unless it is dragging.
            if (!mouseDown_) ui_.pointerMove(kNowhere);
            break;
    }
}

void PointerRouter::finger(long long id, PointerPhase phase, Vec2 at) {
    if (phase == PointerPhase::Left) return;  // fingers do not hover
    bool lifted = phase == PointerPhase::Ended || phase == PointerPhase::Cancelled;
    bool isPointer = pointerFinger_ == id;
    // Without the map test, a riding thumb's lift would be dropped once the pointer finger is
    // gone, and its control would stay held.
    if (!isPointer && (pointerFinger_ || ridingFingers_.count(id))) {
        // Not the pointer: it can only hold riding buttons.
        fingerRide(id, lifted ? std::nullopt : std::optional<Vec2>(at));
        return;
    }
    if (phase == PointerPhase::Began) {
        pointerFinger_ = id;
        ui_.pointerMove(at);
        ui_.pointerDown(at);
        return;
    }
    // No pointer and no riding button: a finger that never landed as either, or slid off its
    // button, is ignored until it lands anew.
    if (!isPointer) return;
    switch (phase) {
        case PointerPhase::Moved:
            ui_.pointerMove(at);
            break;
        case PointerPhase::Ended:
        case PointerPhase::Cancelled:
            ui_.pointerUp(phase == PointerPhase::Ended ? at : kNowhere);
            ui_.pointerMove(kNowhere);
            pointerFinger_.reset();
            break;
        default:
            break;
    }
}

// Compares the control the finger held before with the one under it now, and writes to Controls
// only on a change. A slide from left to right first releases left, unless something else on
// screen holds it, then sets right.
void PointerRouter::fingerRide(long long finger, std::optional<Vec2> at) {
    std::optional<Control> now;
    if (at)
        if (GameObject* hit = ui_.hitTest(*at))
            if (auto* button = dynamic_cast<RideButton*>(selectableAt(*hit)); button && button->isInteractable())
                now = button->control;
    auto it = ridingFingers_.find(finger);
    std::optional<Control> before;
    if (it != ridingFingers_.end()) before = it->second.control;
    // Stored before the scan below, so the scan sees the finger's new control and not its old one.
    // An unchanged control still gets the new position, which beginFrame() tests again.
    if (now && at) ridingFingers_[finger] = {*now, *at};
    if (now == before) return;
    if (before) {
        if (!now) ridingFingers_.erase(finger);
        bool stillHeld = false;
        for (auto& [f, r] : ridingFingers_) stillHeld = stillHeld || r.control == *before;
        // The pointer may be on the same button; then its RideButton keeps holding.
        for (Component* c : engine_.findAll(typeInfoOf<RideButton>()))
            if (auto* b = static_cast<RideButton*>(c); b->control == *before && b->pressed()) stillHeld = true;
        if (!stillHeld) controls_.set(*before, ControlSource::Screen, false);
    }
    if (now) controls_.set(*now, ControlSource::Screen, true);
}

void PointerRouter::wheel(Vec2 notches) {
    ScrollView* view = scrollViewAbove(ui_.hitTest(mouseAt_));
    if (!view) return;
    // At scale 2 a notch is 120 drawable pixels; one notch up, y = 1, drags the content down by
    // 120.
    float step = kWheelStep * ui_.scale();
    // The wheel turned up shows what is above: the content moves down, as under a finger.
    ui_.drag(*view, {-notches.x * step, notches.y * step});
}

void PointerRouter::text(std::string_view utf8) {
    if (InputField* field = ui_.focusedField()) field->insertText(utf8);
}

bool PointerRouter::editKey(EditKey key) {
    InputField* field = ui_.focusedField();
    if (!field) return false;
    switch (key) {
        case EditKey::Backspace:
            field->backspace();
            break;
        case EditKey::Done:
            field->endEdit();
            break;
        case EditKey::Other:
            break;  // typing, not riding
    }
    return true;
}

std::optional<TypingArea> PointerRouter::typing() const {
    InputField* field = ui_.focusedField();
    if (!field) return std::nullopt;
    TypingArea area;
    // A focused field with no screen rectangle still returns an area, with onScreen false.
    if (auto r = ui_.screenRect(field->gameObject())) area = {true, {r->x, r->y}, {r->w, r->h}};
    return area;
}

}  // namespace zb
