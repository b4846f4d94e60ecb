#pragma once
// A football or bottle stands still until something touches it; releasing it makes its body
// dynamic, and its trigger colliders solid, so the ball rolls on the road instead of falling
// through it.

namespace zb {

class RigidBody;

namespace classic {

void releaseBall(RigidBody* body);  // nothing for null or a body already dynamic

}  // namespace classic
}  // namespace zb
