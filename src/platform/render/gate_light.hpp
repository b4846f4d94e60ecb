#pragma once
// Lights up a gate once the rider is through it: while the object it watches is inactive (a
// checkpoint switches itself off when it is passed) every mesh under this object glows in
// `litColor`; should the watched object come back, the meshes get their own looks back.
//
//   { "type": "GateLight", "watch": "@/Levels/Career01/Checkpoint0", "litColor": "#FFD23F" }

#include <vector>

#include "platform/engine/object.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace zb {

class GateLight : public Component {
    ZB_COMPONENT(GateLight)
public:
    Ref<GameObject> watch;
    Color litColor{1, 0.82f, 0.25f, 1};
    bool lit = false;  // read back

    static void reflect(TypeBuilder<GateLight>& t);

    void onUpdate() override;
    void Light();
    void Unlight();

private:
    struct Look {
        Ref<MeshRenderer> renderer;
        Color color;
        SurfaceMaterial material;
    };
    std::vector<Look> own_;  // the meshes' looks before they were lit
};

}  // namespace zb
