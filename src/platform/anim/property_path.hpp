#pragma once
// A property of a scene object that animation tracks and tween animations write, named in
// scene data:
//
//   position, rotation, scale      local transform; rotation in Euler degrees; 3 numbers
//   position.y, scale.x, ...       one axis of those; 1 number
//   active                         the object's own active flag; 1 number, on from 0.5, stepped
//   Type.field                     a reflected field of the object's first component of Type:
//                                  float or int (1), bool (1, stepped), Vec2 (2), Vec3 (3),
//                                  Color (4: r, g, b, a)
//   Type.field.a                   one channel of a vector or colour field (x y z / r g b a)
//
// Reflected fields are resolved through the registry, so "InputGroup.alpha" or
// "Text.color.a" work for any type that registers such a field.
//
// Header-only because the animation and tween modules both use it.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

class PropertyPath {
  public:
    enum class Kind { Position, Rotation, Scale, Active, Field };

    // Parses a property name; nullopt with a reason in error.
    static std::optional<PropertyPath> parse(std::string_view text, std::string& error);

    int arity() const { return arity_; }       // numbers in one value
    bool stepped() const { return stepped_; }  // holds each key's value instead of blending
    const std::string& text() const { return text_; }

    // Resolves the component of a field property on target; false with a reason in error.
    bool bind(GameObject& target, std::string& error);
    // Writes one value of arity() numbers. Does nothing once the target is gone.
    void write(const float* v) const;

  private:
    std::string text_;
    Kind kind_ = Kind::Position;
    const TypeInfo* type_ = nullptr;
    const FieldInfo* field_ = nullptr;
    int channel_ = -1;  // one axis or colour channel, or -1 for the whole value
    int arity_ = 3;
    bool stepped_ = false;
    Ref<GameObject> object_;
    Ref<Component> component_;
};

// ---- implementation ------------------------------------------------------------------------

namespace detail {

inline int channelIndex(std::string_view name, bool colour) {
    static constexpr std::string_view axes[] = {"x", "y", "z", "w"};
    static constexpr std::string_view channels[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i)
        if (name == (colour ? channels[i] : axes[i])) return i;
    return -1;
}

inline float& vecAt(Vec3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
inline float& vecAt(Vec2& v, int i) {
    return i == 0 ? v.x : v.y;
}
inline float& colourAt(Color& c, int i) {
    return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a;
}

}  // namespace detail

inline std::optional<PropertyPath> PropertyPath::parse(std::string_view text, std::string& error) {
    PropertyPath p;
    p.text_ = std::string(text);
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    static const char* kForms =
        "position, rotation, scale (optionally .x/.y/.z), active, or Type.field[.channel]";
    auto transform = [&](Kind k) -> std::optional<PropertyPath> {
        p.kind_ = k;
        if (parts.size() == 1) return p;
        int ch = parts.size() == 2 ? detail::channelIndex(parts[1], false) : -1;
        if (ch < 0 || ch > 2) {
            error = "\"" + p.text_ + "\": expected an axis .x, .y or .z";
            return std::nullopt;
        }
        p.channel_ = ch;
        p.arity_ = 1;
        return p;
    };
    if (parts[0] == "position") return transform(Kind::Position);
    if (parts[0] == "rotation") return transform(Kind::Rotation);
    if (parts[0] == "scale") return transform(Kind::Scale);
    if (parts[0] == "active") {
        if (parts.size() != 1) {
            error = "\"" + p.text_ + "\": active takes no channel";
            return std::nullopt;
        }
        p.kind_ = Kind::Active;
        p.arity_ = 1;
        p.stepped_ = true;
        return p;
    }
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || parts[1].empty()) {
        error = "\"" + p.text_ + "\": expected " + kForms;
        return std::nullopt;
    }
    p.kind_ = Kind::Field;
    p.type_ = Registry::global().find(parts[0]);
    if (!p.type_) {
        error = "\"" + p.text_ + "\": unknown component type \"" + std::string(parts[0]) + "\"";
        return std::nullopt;
    }
    p.field_ = p.type_->field(parts[1]);
    if (!p.field_ || p.field_->isStatic) {
        error = "\"" + p.text_ + "\": " + p.type_->name + " has no field \"" +
                std::string(parts[1]) + "\"";
        return std::nullopt;
    }
    FieldKind k = p.field_->type.kind;
    int whole = k == FieldKind::Float || k == FieldKind::Int || k == FieldKind::Bool ? 1
                : k == FieldKind::Vec2                                               ? 2
                : k == FieldKind::Vec3                                               ? 3
                : k == FieldKind::Color                                              ? 4
                                                                                     : 0;
    if (!whole) {
        error = "\"" + p.text_ + "\": " + p.field_->type.describe() +
                " fields cannot be animated (numbers, bools, vectors and colours can)";
        return std::nullopt;
    }
    p.arity_ = whole;
    p.stepped_ = k == FieldKind::Bool;
    if (parts.size() == 3) {
        int ch = whole > 1 ? detail::channelIndex(parts[2], k == FieldKind::Color) : -1;
        if (ch < 0 || ch >= whole) {
            error = "\"" + p.text_ + "\": " + p.field_->type.describe() + " has no channel \"" +
                    std::string(parts[2]) + "\"";
            return std::nullopt;
        }
        p.channel_ = ch;
        p.arity_ = 1;
    }
    return p;
}

inline bool PropertyPath::bind(GameObject& target, std::string& error) {
    object_ = refTo(&target);
    component_ = {};
    if (kind_ != Kind::Field) return true;
    Component* c = target.findComponent(type_->name);
    if (!c) {
        error = "\"" + text_ + "\": " + target.path() + " has no " + type_->name;
        return false;
    }
    component_ = refTo(c);
    return true;
}

inline void PropertyPath::write(const float* v) const {
    GameObject* obj = object_.get();
    if (!obj) return;
    Transform& tr = obj->transform();
    auto vec3 = [&](Vec3 current) {
        if (channel_ < 0) return Vec3{v[0], v[1], v[2]};
        detail::vecAt(current, channel_) = v[0];
        return current;
    };
    switch (kind_) {
        case Kind::Position:
            tr.setLocalPosition(vec3(tr.localPosition()));
            return;
        case Kind::Rotation:
            tr.setLocalEulerAngles(vec3(tr.localEulerAngles()));
            return;
        case Kind::Scale:
            tr.setLocalScale(vec3(tr.localScale()));
            return;
        case Kind::Active:
            obj->setActive(v[0] >= 0.5f);
            return;
        case Kind::Field:
            break;
    }
    Component* c = component_.get();
    if (!c) return;
    void* self = static_cast<Component*>(c);
    switch (field_->type.kind) {
        case FieldKind::Float:
            field_->set(self, Value(v[0]));
            return;
        case FieldKind::Int:
            field_->set(self, Value(int(std::lround(v[0]))));
            return;
        case FieldKind::Bool:
            field_->set(self, Value(v[0] >= 0.5f));
            return;
        case FieldKind::Vec2: {
            Vec2 cur{v[0], channel_ < 0 ? v[1] : 0};
            if (channel_ >= 0) {
                Value now = field_->get(self);
                if (auto p = now.as<Vec2>()) cur = *p;
                detail::vecAt(cur, channel_) = v[0];
            }
            field_->set(self, Value(cur));
            return;
        }
        case FieldKind::Vec3: {
            Vec3 cur{};
            Value now = field_->get(self);
            if (auto p = now.as<Vec3>()) cur = *p;
            field_->set(self, Value(vec3(cur)));
            return;
        }
        case FieldKind::Color: {
            Color cur;
            if (channel_ < 0) {
                cur = {v[0], v[1], v[2], v[3]};
            } else {
                Value now = field_->get(self);
                if (auto p = now.as<Color>()) cur = *p;
                detail::colourAt(cur, channel_) = v[0];
            }
            field_->set(self, Value(cur));
            return;
        }
        default:
            return;
    }
}

}  // namespace zb
