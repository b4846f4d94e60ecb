/*
 * Keeps the graphic in step with a stored on/off state, and raises the event only for a real
 * change through setIsOn.
 */
#include "platform/ui/toggle.hpp"

#include "platform/engine/engine.hpp"

namespace zb {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    // Raised last, so handlers find the new state and graphic in place.
    onValueChanged.invoke(engine().log());
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showGraphic();
}

void Toggle::showGraphic() {
    if (GameObject* g = graphic.get()) g->setActive(isOn_);
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    t.base<Selectable>();
    t.field("graphic", &Toggle::graphic);
    t.field("isOn", &Toggle::isOnField);
    t.field("onValueChanged", &Toggle::onValueChanged);
}

}  // namespace zb
