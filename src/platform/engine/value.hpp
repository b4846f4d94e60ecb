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

    // Defined below: the variant needs BindingValue complete.
    Value() = default;
    Value(bool b);
    Value(int i);
    Value(int64_t i);
    Value(float f);
    Value(double d);
    Value(const char* s);
    Value(std::string s);
    Value(Vec2 v);
    Value(Vec3 v);
    Value(Vec4 v);
    Value(Color c);
    Value(Ref<GameObject> o);
    Value(Ref<Component> c);
    Value(AssetValue a);
    Value(List l);
    Value(RecordValue r);
    Value(Bindings b);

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

inline Value::Value(bool b) : data(b) {}
inline Value::Value(int i) : data(int64_t(i)) {}
inline Value::Value(int64_t i) : data(i) {}
inline Value::Value(float f) : data(double(f)) {}
inline Value::Value(double d) : data(d) {}
inline Value::Value(const char* s) : data(std::string(s)) {}
inline Value::Value(std::string s) : data(std::move(s)) {}
inline Value::Value(Vec2 v) : data(v) {}
inline Value::Value(Vec3 v) : data(v) {}
inline Value::Value(Vec4 v) : data(v) {}
inline Value::Value(Color c) : data(c) {}
inline Value::Value(Ref<GameObject> o) : data(std::move(o)) {}
inline Value::Value(Ref<Component> c) : data(std::move(c)) {}
inline Value::Value(AssetValue a) : data(std::move(a)) {}
inline Value::Value(List l) : data(std::move(l)) {}
inline Value::Value(RecordValue r) : data(std::move(r)) {}
inline Value::Value(Bindings b) : data(std::move(b)) {}

}  // namespace zb
