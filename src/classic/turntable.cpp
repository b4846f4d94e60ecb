/*
 * Adds a small local turn each frame, scaled by frame time: at 30 degrees per second, a 0.02 s
 * frame turns 0.6 degrees.
 */
#include "classic/turntable.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"

namespace zb {

void Turntable::reflect(TypeBuilder<Turntable>& t) {
    t.field("degreesPerSecond", &Turntable::degreesPerSecond);
}

void Turntable::onUpdate() {
    float step = degreesPerSecond * engine().time().deltaTime;
    transform().setLocalRotation(transform().localRotation() * Quat::euler({0, step, 0}));
}

}  // namespace zb
