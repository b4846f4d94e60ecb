#pragma once
// A push button. onClick runs its scene-data bindings (an operation, with an optional int or
// string argument), then the listeners added at run time.

#include "platform/ui/selectable.hpp"
#include "platform/engine/event.hpp"

namespace zb {

class Button : public Selectable {
    ZB_COMPONENT(Button)
public:
    Event onClick;

    // Raises onClick when the button is interactable and active; true when it did.
    bool click();

    static void reflect(TypeBuilder<Button>& t);

protected:
    void activate(UiSystem&) override { click(); }
};

}  // namespace zb
