/*
 * Switches the meshes under a gate between their own looks and a glow, following whether the
 * watched object is active. Each update compares that state with `lit` and acts only on a change;
 * own_ carries the saved looks from Light() to Unlight().
 */
#include "platform/render/gate_light.hpp"

namespace zb {

void GateLight::reflect(TypeBuilder<GateLight>& t) {
    t.field("watch", &GateLight::watch);
    t.field("litColor", &GateLight::litColor);
    t.field("lit", &GateLight::lit);
    t.op("Light", &GateLight::Light);
    t.op("Unlight", &GateLight::Unlight);
}

void GateLight::onUpdate() {
    // A watched object that is gone altogether was never passed: the gate stays as it is.
    GameObject* w = watch.get();
    if (!w) return;
    if (!lit && !w->activeInHierarchy()) Light();
    else if (lit && w->activeInHierarchy()) Unlight();
}

void GateLight::Light() {
    // A second pass would save the glow as the meshes' own look.
    if (lit) return;
    lit = true;
    own_.clear();
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>(true)) {
        own_.push_back({refTo(r), r->color, r->material});
        r->color = litColor;
        r->material = SurfaceMaterial::Glow;
    }
}

void GateLight::Unlight() {
    if (!lit) return;
    lit = false;
    for (const Look& l : own_) {
        // A mesh gone since lighting is skipped.
        if (MeshRenderer* r = l.renderer.get()) {
            r->color = l.color;
            r->material = l.material;
        }
    }
    own_.clear();
}

}  // namespace zb
