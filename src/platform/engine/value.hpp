#pragma once
// A dynamically typed field value: what scene data, delayed calls, bindings and the automation
// driver exchange with components through the reflection registry.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/math.hpp"
#include "platform/engine/ref.hpp"

namespace zb {

class GameObject;
class Component;
struct Value;

struct AssetValue {
    std::string type;  // e.g. "AudioClip"
    std::string path;
    std::shared_ptr<void> ptr;
};

struct RecordValue {
    std::vector<std::pair<std::string, Value>> fields;
    const Value* find(std::string_view name) const;
};

struct BindingValue;

struct Value {
    using List = std::vector<Value>;
    using Bindings = std::vector<BindingValue>;
    std::variant<std::monostate, bool, int64_t, double, std::string, Vec2, Vec3, Vec4, Color,
                 Ref<GameObject>, Ref<Component>, AssetValue, List, RecordValue, Bindings>
        data;

    Value() = default;
    Value(bool b) : data(b) {}
    Value(int i) : data(int64_t(i)) {}
    Value(int64_t i) : data(i) {}
    Value(float f) : data(double(f)) {}
    Value(double d) : data(d) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(Vec2 v) : data(v) {}
    Value(Vec3 v) : data(v) {}
    Value(Vec4 v) : data(v) {}
    Value(Color c) : data(c) {}
    Value(Ref<GameObject> o) : data(std::move(o)) {}
    Value(Ref<Component> c) : data(std::move(c)) {}
    Value(AssetValue a) : data(std::move(a)) {}
    Value(List l) : data(std::move(l)) {}
    Value(RecordValue r) : data(std::move(r)) {}
    Value(Bindings b) : data(std::move(b)) {}

    bool isNull() const { return data.index() == 0; }
    template <class T>
    const T* as() const { return std::get_if<T>(&data); }

    bool toBool() const;
    int64_t toInt() const;      // bool, int or float (truncated toward zero, saturating)
    double toFloat() const;     // bool, int or float
    std::string toText() const; // the text expect-field and print compare and show
};

// One listener bound in scene data: an operation of a component on a target object.
struct BindingValue {
    Ref<GameObject> target;
    std::string type;  // component type name
    std::string op;    // operation name
    Value arg;         // null when the operation takes none
};

}  // namespace zb
