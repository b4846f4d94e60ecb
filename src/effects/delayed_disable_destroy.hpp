#pragma once
// Switches its object off, or removes it, a set time after each enable: for effects and notices
// that should vanish by themselves.

#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

enum class DisableType { disable = 0, destroy = 1 };

class DelayedDisableDestroy : public Component {
    ZB_COMPONENT(DelayedDisableDestroy)
public:
    float delayTime = 2;
    DisableType disableType = DisableType::disable;

    static void reflect(TypeBuilder<DelayedDisableDestroy>& t);

    void onEnable() override { OnEnable(); }
    // The enable step, public so scene actions may schedule it again.
    void OnEnable();
    void DisableObject();
    void DestroyObject();
};

}  // namespace zb

ZB_ENUM(zb::DisableType, {"disable", 0}, {"destroy", 1})
