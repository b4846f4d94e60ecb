#pragma once
// What a click can reach: buttons, toggles and input fields. A click that lands on a raycast
// target goes to the nearest Selectable at or above it; the UiSystem tracks the pressed and
// hovered states the renderer shows.

#include "platform/engine/object.hpp"

namespace zb {

class UiSystem;

class Selectable : public Component {
    ZB_COMPONENT(Selectable)
public:
    enum class State { Normal, Hovered, Pressed, Disabled };

    bool interactable = true;

    // Its own flag and every input group above it allow interaction.
    bool isInteractable() const;
    State state() const;
    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }

    void onDisable() override;

    static void reflect(TypeBuilder<Selectable>& t);

protected:
    friend class UiSystem;
    // A click reached this widget; it was interactable and active.
    virtual void activate(UiSystem& ui) = 0;

    bool pressed_ = false;
    bool hovered_ = false;
};

// The enabled Selectable at or nearest above the object, or null.
Selectable* selectableAt(const GameObject& obj);

}  // namespace zb
