#include "platform/render/gl/frame_signature.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/adsdk/ad_service.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gl/particle_burst.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/services/toast.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/shine.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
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
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void text(std::string_view s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    void rect(const Rect& r) {
        add(r.x), add(r.y), add(r.w), add(r.h);
    }
    void value(const Value& v) {
        add(v.data.index());
        std::visit([this](const auto& x) { item(x); }, v.data);
    }
    uint64_t result() const { return h_; }

private:
    void item(const std::monostate&) {}
    void item(const std::string& s) { text(s); }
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
        if (f.isStatic || !f.get || f.type.kind == FieldKind::Event) return;
        h.value(f.get(&c));
    });
}

void pose(Hash& h, const Component& c) {
    const Transform& t = c.transform();
    h.add(t.position());
    h.add(t.rotation());
    h.add(t.lossyScale());
}

// The parts of an element the interface pass draws, by their registered types: cheaper than a
// cast on every component of every element.
struct DrawnTypes {
    const TypeInfo* shine = &typeInfoOf<Shine>();
    const TypeInfo* selectable = &typeInfoOf<Selectable>();
    const TypeInfo* toggle = &typeInfoOf<Toggle>();
    const TypeInfo* slider = &typeInfoOf<Slider>();
    const TypeInfo* image = &typeInfoOf<Image>();
    const TypeInfo* plain[3] = {&typeInfoOf<Text>(), &typeInfoOf<Outline>(), &typeInfoOf<InputField>()};

    bool drawn(const TypeInfo& t) const {
        for (const TypeInfo* p : {selectable, toggle, slider, image, plain[0], plain[1], plain[2]})
            if (t.isA(*p)) return true;
        return false;
    }
};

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
        if (!r->enabled() || !r->visible) continue;
        fields(h, *r);
        pose(h, *r);
        const MeshInstance& mesh = r->mesh();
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

    h.add(ui.scale());
    static const DrawnTypes types;
    const InputField* focused = ui.focusedField();
    for (const UiElement& e : ui.elements()) {
        if (e.alpha <= 0.001f) continue;
        h.add(e.object);
        h.rect(e.rect);
        h.add(e.clip.has_value());
        if (e.clip) h.rect(*e.clip);
        h.add(e.alpha);
        for (const auto& owned : e.object->components()) {
            const Component& c = *owned;
            if (!c.enabled()) continue;
            const TypeInfo& type = c.type();
            if (type.isA(*types.shine)) {
                fields(h, c);
                clockDriven = true;
                continue;
            }
            if (!types.drawn(type)) continue;
            fields(h, c);
            if (type.isA(*types.selectable)) h.add(int(static_cast<const Selectable&>(c).state()));
            if (type.isA(*types.toggle)) h.add(static_cast<const Toggle&>(c).isOn());
            if (type.isA(*types.slider)) h.add(static_cast<const Slider&>(c).normalizedValue());
            if (type.isA(*types.image)) h.add(static_cast<const Image&>(c).fill());
        }
    }
    h.add(focused);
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
    if (clockDriven) h.add(now);
    return h.result();
}

}  // namespace zb::gl
