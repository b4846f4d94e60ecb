#pragma once
// Turns its object slowly about its own up axis, as a vehicle on show in a menu does.

#include "platform/engine/object.hpp"

namespace zb {

class Turntable : public Component {
    ZB_COMPONENT(Turntable)
public:
    float degreesPerSecond = 30;

    static void reflect(TypeBuilder<Turntable>& t);

    void onUpdate() override;
};

}  // namespace zb
