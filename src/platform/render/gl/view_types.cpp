/*
 * Registers the camera and particle burst components in one registerTypes call.
 */
#include "platform/render/gl/view_types.hpp"

#include "platform/render/camera.hpp"
#include "platform/render/gl/particle_burst.hpp"

namespace zb {

void registerViewTypes() { registerTypes<Camera, ParticleBurst>(); }

}  // namespace zb
