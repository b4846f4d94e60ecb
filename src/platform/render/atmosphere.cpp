/*
 * Registers an Atmosphere's colours and fog distances with reflection, and chooses whose sky and
 * fog get painted: an enabled Atmosphere's or the camera's.
 */
#include "platform/render/atmosphere.hpp"

#include "platform/engine/engine.hpp"
#include "platform/render/camera.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void Atmosphere::reflect(TypeBuilder<Atmosphere>& t) {
    t.field("horizonColor", &Atmosphere::horizonColor);
    t.field("skyColor", &Atmosphere::skyColor);
    t.field("fogColor", &Atmosphere::fogColor);
    t.field("fogStart", &Atmosphere::fogStart);
    t.field("fogEnd", &Atmosphere::fogEnd);
}

SkyLook skyLookFor(const Engine& engine, const Camera& camera) {
    for (const Component* c : engine.findAll(typeInfoOf<Atmosphere>())) {
        // The first enabled one supplies the whole look; nothing is blended with the camera's
        // values.
        if (!c->enabled()) continue;
        const auto& a = *static_cast<const Atmosphere*>(c);
        return {a.horizonColor, a.skyColor, a.fogColor, a.fogStart, a.fogEnd};
    }
    // The camera has no separate fog colour, so clearColor fills both horizon and fog.
    return {camera.clearColor, camera.skyColor, camera.clearColor, camera.fogStart, camera.fogEnd};
}

}  // namespace zb
