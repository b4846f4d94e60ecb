#include "classic/items.hpp"

#include "classic/release_ball.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/physics/rigid_body.hpp"

namespace zb {

void items::reflect(TypeBuilder<items>&) {}

void items::onTriggerEnter(GameObject& other) {
    if (other.tag() != "football") return;
    classic::releaseBall(other.getComponent<RigidBody>());
    // The ball may be a parent whose body sits on a child.
    classic::releaseBall(other.getComponentInChildren<RigidBody>());
}

}  // namespace zb
