#pragma once
// On a scene object with a trigger volume: a football that touches it is released to the physics
// simulation.

#include "platform/engine/object.hpp"

namespace zb {

class items : public Component {
    ZB_COMPONENT(items)
public:
    static void reflect(TypeBuilder<items>& t);
    void onTriggerEnter(GameObject& other) override;
};

}  // namespace zb
