#pragma once
// Raises its event when an object with the given tag starts touching a trigger of its object:
// how a scene lets a screen hear that a vehicle reached a tagged volume.

#include <string>

#include "platform/engine/event.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class TriggerRelay : public Component {
    ZB_COMPONENT(TriggerRelay)
public:
    std::string tag;
    Event onEnter;

    static void reflect(TypeBuilder<TriggerRelay>& t);
    void onTriggerEnter(GameObject& other) override;
};

}  // namespace zb
