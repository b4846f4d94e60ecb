#pragma once
// An on-screen riding control: holds its control (throttle, brake, left, right...) for as long
// as the pointer presses the widget, through the Screen source of the riding controls, so it
// mixes with the keys, a gamepad and the automation driver.
//
//   { "type": "RideButton", "control": "throttle" }
//
// It is its own Selectable: give the object an Image so touches reach it. A click (press and
// release) does nothing more than the hold.

#include "platform/input/controls.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

class RideButton : public Selectable {
    ZB_COMPONENT(RideButton)
public:
    Control control = Control::Throttle;

    static void reflect(TypeBuilder<RideButton>& t);

    void onUpdate() override;
    void onDisable() override;

protected:
    void activate(UiSystem&) override {}

private:
    void hold(bool on);
    bool holding_ = false;
};

}  // namespace zb

ZB_ENUM(zb::Control, {"throttle", 0}, {"brake", 1}, {"left", 2}, {"right", 3}, {"back", 4},
        {"reset", 5})
