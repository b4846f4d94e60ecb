/*
 * Decides whether a widget can be used and which state it shows, and finds the widget an object
 * belongs to.
 */
#include "platform/ui/selectable.hpp"

#include "platform/ui/input_group.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

bool Selectable::isInteractable() const {
    return interactable && groupStateOf(gameObject()).interactable;
}

Selectable::State Selectable::state() const {
    // Tested first, so a widget disabled while held shows Disabled, not Pressed.
    if (!isInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Hovered;
    return State::Normal;
}

void Selectable::onDisable() {
    // Cleared so the widget does not come back pressed or hovered when enabled again.
    pressed_ = false;
    hovered_ = false;
}

void Selectable::reflect(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable);
}

Selectable* selectableAt(const GameObject& obj) {
    // A disabled Selectable is passed over and the search goes on upwards.
    for (const GameObject* o = &obj; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled()) return s;
    return nullptr;
}

}  // namespace zb
