/*
 * Walks one frame's drawable state in a fixed order and folds it into a 64-bit FNV-1a hash.
 * frameSignature leads the walk, while the small helpers break components and interface items into
 * values that Hash can mix in. Things that animate by themselves only raise a flag, and the time
 * is then added once at the end. Object addresses go into the result, so signatures can be
 * compared only within one run of the program.
 */
#include "platform/render/gl/frame_signature.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/adsdk/ad_service.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/particle_burst.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/services/toast.hpp"
#include "platform/ui/ui_draw.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb::gl {

namespace {

// FNV-1a over the bytes of what is fed in.
class Hash {
public:
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void add(const T& v) {
        // The raw bytes of the value are hashed, so a pointer counts by its address and padding
        // would count too. Strings go through text, and structs that may hold padding are better
        // fed member by member.
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void text(std::string_view s) {
        // The length keeps neighbouring strings apart: "ab", "c" and "a", "bc" would otherwise
        // feed in the same bytes.
        add(s.size());
        bytes(s.data(), s.size());
    }
    void rect(const Rect& r) {
        add(r.x), add(r.y), add(r.w), add(r.h);
    }
    void value(const Value& v) {
        // The index separates alternatives whose bytes agree, and marks an empty value, which adds
        // nothing else.
        add(v.data.index());
        std::visit([this](const auto& x) { item(x); }, v.data);
    }
    uint64_t result() const { return h_; }

private:
    void item(const std::monostate&) {}
    void item(const std::string& s) { text(s); }
    // References count by identity and are not followed, so two objects that refer to each other
    // cannot send the walk round in a loop.
    void item(const Ref<GameObject>& r) { add(r.get()); }
    void item(const Ref<Component>& r) { add(r.get()); }
    void item(const AssetValue& a) {
        text(a.path);
        add(a.ptr.get());
    }
    void item(const Value::List& l) {
        add(l.size());
        for (const Value& e : l) value(e);
    }
    void item(const RecordValue& r) {
        for (const auto& [name, e] : r.fields) value(e);
    }
    void item(const Value::Bindings&) {}  // listeners are not drawn
    template <class T>
    void item(const T& x) {
        add(x);
    }

    uint64_t h_ = 0xcbf29ce484222325ull;
};

void fields(Hash& h, const Component& c) {
    h.add(&c);
    c.type().forEachField([&](const FieldInfo& f) {
        // Static fields, fields without a getter and events are passed over; the rest are read
        // through reflection, so a new reflected field joins the signature by itself.
        if (f.isStatic || !f.get || f.type.kind == FieldKind::Event) return;
        h.value(f.get(&c));
    });
}

// These are the values DrawGrid builds the model matrix from, so a move of the parent that shifts
// the object changes the signature as well.
void pose(Hash& h, const Component& c) {
    const Transform& t = c.transform();
    h.add(t.position());
    h.add(t.rotation());
    h.add(t.lossyScale());
}

void color(Hash& h, const Color& c) {
    h.add(c.r), h.add(c.g), h.add(c.b), h.add(c.a);
}

void outline(Hash& h, const std::optional<UiDrawOutline>& o) {
    // Presence is hashed before the contents, so an outline that appears or goes changes the
    // result. The optional parts of an interface item follow the same pattern.
    h.add(o.has_value());
    if (o) color(h, o->color), h.add(o->distance);
}

// What the interface pass is handed for an element is exactly what it draws.
void item(Hash& h, const UiDrawItem& e) {
    h.add(e.object);
    h.rect(e.rect);
    h.add(e.clip.has_value());
    if (e.clip) h.rect(*e.clip);
    h.add(e.alpha);
    h.add(e.image.has_value());
    if (e.image) {
        h.text(e.image->sprite);
        h.add(e.image->fill);
        color(h, e.image->color);
        outline(h, e.image->outline);
    }
    h.add(e.bar.has_value());
    if (e.bar) h.add(e.bar->value), color(h, e.bar->track), color(h, e.bar->fill);
    h.add(e.onOff.has_value());
    if (e.onOff) h.add(e.onOff->on), color(h, e.onOff->track), color(h, e.onOff->knob);
    h.add(e.text.has_value());
    if (e.text) {
        h.text(e.text->text);
        h.add(e.text->rich), h.add(e.text->fontSize), h.add(e.text->alignment), h.add(e.text->caret);
        color(h, e.text->color);
        outline(h, e.text->outline);
    }
    h.add(e.shine.has_value());
    if (e.shine) color(h, e.shine->color), h.add(e.shine->phase), h.add(e.shine->width);
}

}  // namespace

uint64_t frameSignature(Engine& engine, UiSystem& ui, int width, int height) {
    Hash h;
    const double now = engine.time().unscaledTime;
    bool clockDriven = false;
    h.add(width), h.add(height);

    for (Component* c : engine.findAll(typeInfoOf<Camera>())) {
        if (!c->enabled()) continue;
        fields(h, *c);
        pose(h, *c);
    }
    for (Component* c : engine.findAll(typeInfoOf<MeshRenderer>())) {
        auto* r = static_cast<MeshRenderer*>(c);
        // Changes to a hidden renderer cause no redraw, while hiding or showing one adds or
        // removes all its bytes.
        if (!r->enabled() || !r->visible) continue;
        fields(h, *r);
        pose(h, *r);
        const MeshInstance& mesh = r->mesh();
        // A mesh edited in place is noticed by its version, and a swapped one by its addresses.
        h.add(mesh.source().get()), h.add(mesh.version()), h.add(&mesh.data());
        // Glowing surfaces pulse, and models on the interface sway, with the clock.
        if (r->material == SurfaceMaterial::Glow || ScenePass::onCanvas(r->gameObject())) clockDriven = true;
    }
    for (Component* c : engine.findAll(typeInfoOf<ParticleBurst>())) {
        auto* burst = static_cast<ParticleBurst*>(c);
        if (!burst->enabled() || burst->finished()) continue;
        fields(h, *burst);
        pose(h, *burst);
        clockDriven = true;
    }
    // Emitters' particles move every frame they are alive, whatever their fields say.
    for (Component* c : engine.findAll(typeInfoOf<ParticleEmitter>())) {
        auto* emitter = static_cast<ParticleEmitter*>(c);
        // The emitter's fields need no hashing here, since the time added at the end already
        // changes the result.
        if (emitter->enabled() && (emitter->active > 0 || emitter->emitting)) clockDriven = true;
    }

    h.add(ui.scale());
    const InputField* focused = ui.focusedField();
    for (const UiDrawItem& e : uiDrawList(ui, now)) item(h, e);
    h.add(focused);
    // Only the phase is hashed, not the time: 12.3 gives true and 12.7 false, so a blinking caret
    // alone changes the signature twice a second and not on every frame.
    if (focused) h.add(std::fmod(now, 1.0) < 0.6);  // the caret's blink

    if (auto* service = engine.system<AdService>())
        if (ads::SimulatedAdNetwork* net = service->network()) {
            for (const auto& b : net->visibleBanners()) {
                h.add(b.box), h.add(b.size);
                h.text(b.unitId);
            }
            if (auto view = net->fullScreen()) {
                h.add(view->format), h.add(view->rewarded), h.add(view->countdown), h.add(view->closable);
                h.text(view->unitId);
                if (view->closable) h.add(net->closeButton());
            }
        }
    if (Toast* toast = engine.services().toast) {
        auto message = toast->current(now);
        h.add(message.has_value());
        if (message) h.text(*message);
    }
    // Adding the time only when something needs it is what lets a still picture keep its signature
    // from one frame to the next.
    if (clockDriven) h.add(now);
    return h.result();
}

}  // namespace zb::gl
