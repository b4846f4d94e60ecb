#include "platform/render/render_types.hpp"

#include "platform/render/blob_shadow.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gate_light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_burst.hpp"
#include "platform/render/particle_emitter.hpp"

namespace zb {

void registerRenderTypes() {
    registerTypes<MeshRenderer, SpriteRenderer, Camera, ParticleBurst, ParticleEmitter, GateLight,
                  BlobShadow>();
}

}  // namespace zb
