/*
 * Hands the render component types to registerTypes in one list; a type added to it needs its
 * header included above, so that the template sees the complete class.
 */
#include "platform/render/render_types.hpp"

#include "platform/render/blob_shadow.hpp"
#include "platform/render/atmosphere.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gate_light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_burst.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/scenery_layout.hpp"

namespace zb {

void registerRenderTypes() {
    registerTypes<MeshRenderer, SpriteRenderer, Camera, Atmosphere, ParticleBurst, ParticleEmitter,
                  GateLight, BlobShadow, SceneryLayout>();
}

}  // namespace zb
