#pragma once
// Raises actions bound in the scene when its object is enabled and when it is disabled. The
// events are the fields "onEnable" and "onDisable" in scene data.

#include "platform/engine/event.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class InvokeEvents : public Component {
    ZB_COMPONENT(InvokeEvents)
public:
    Event enableEvent;   // "onEnable"
    Event disableEvent;  // "onDisable"

    static void reflect(TypeBuilder<InvokeEvents>& t);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace zb
