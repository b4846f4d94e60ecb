/*
 * Registers MeshRenderer and SpriteRenderer in a single call to registerTypes.
 */
#include "platform/render/render_types.hpp"

#include "platform/render/mesh_renderer.hpp"

namespace zb {

void registerRenderTypes() {
    registerTypes<MeshRenderer, SpriteRenderer>();
}

}  // namespace zb
