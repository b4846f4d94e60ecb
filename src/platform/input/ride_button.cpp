#include "platform/input/ride_button.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

void RideButton::reflect(TypeBuilder<RideButton>& t) {
    t.base<Selectable>();
    t.field("control", &RideButton::control);
}

void RideButton::hold(bool on) {
    // Only changes are written: a button at rest leaves the Screen source to the others.
    if (on == holding_) return;
    holding_ = on;
    if (auto* controls = engine().system<Controls>())
        controls->set(control, ControlSource::Screen, on);
}

void RideButton::onUpdate() {
    hold(pressed() && isInteractable());
}

void RideButton::onDisable() {
    Selectable::onDisable();
    // A panel closing under the finger must not leave the bike on full throttle.
    hold(false);
}

}  // namespace zb
