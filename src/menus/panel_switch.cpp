/*
 * Plays the button click, then shows or hides the one referenced panel; reflect registers both
 * operations by name.
 */
#include "menus/panel_switch.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void PanelSwitch::reflect(TypeBuilder<PanelSwitch>& t) {
    t.field("panel", &PanelSwitch::panel);
    t.op("Show", &PanelSwitch::Show);
    t.op("Hide", &PanelSwitch::Hide);
}

void PanelSwitch::Show() {
    playClick(*this);
    refs_.show(panel, "panel", true);
}

void PanelSwitch::Hide() {
    playClick(*this);
    refs_.show(panel, "panel", false);
}

}  // namespace zb
