/*
 * Rescales an object's local x scale and x position once, when it starts, leaving y and z alone.
 */
#include "effects/multires.hpp"

#include "platform/engine/engine.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/services/screen.hpp"

namespace zb {

void Multires::reflect(TypeBuilder<Multires>& t) {
    t.field("x", &Multires::x);
    t.field("y", &Multires::y);
    t.field("render", &Multires::render);
}

void Multires::onStart() {
    // These overwrite any values loaded through reflection; the fit below uses its own literals,
    // not x and y.
    x = 800;
    y = 480;
    Screen& screen = engine().screen();
    const float width = float(screen.width()), height = float(screen.height());
    screen.setOrientation(Orientation::LandscapeLeft);
    // On a 1920x1080 screen a value of 1 becomes 0.6, then 1152, then about 1.067.
    render = refTo(gameObject().getComponent<SpriteRenderer>());
    // In this order, in single precision: ((value x 480) / 800) x width / height.
    auto fit = [&](float value) { return value * 480.0f / 800.0f * width / height; };
    Transform& t = transform();
    Vec3 s = t.localScale(), p = t.localPosition();
    t.setLocalScale({fit(s.x), s.y, s.z});
    t.setLocalPosition({fit(p.x), p.y, p.z});
}

}  // namespace zb
