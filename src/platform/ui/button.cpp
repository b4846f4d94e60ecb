/*
 * Raises a button's onClick, but only while the button is active, enabled and interactable; a
 * refused click runs no listener.
 */
#include "platform/ui/button.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

bool Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) return false;
    onClick.invoke(engine().log());
    return true;
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.base<Selectable>();
    t.field("onClick", &Button::onClick);
}

}  // namespace zb
