#pragma once
// The reflection registry: every component type lists its fields and operations once, in
// `static void reflect(TypeBuilder<T>&)` beside the class. Scene loading, button and event
// bindings, delayed calls by name and the automation driver all read this one registry.
//
//   void GameManager::reflect(TypeBuilder<GameManager>& t) {
//       t.field("levels", &GameManager::levels);
//       t.staticField("instance", &GameManager::instance);
//       t.op("SkipCutScene", &GameManager::SkipCutScene);
//   }

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/value.hpp"

namespace zb {

struct TypeInfo;
struct RecordInfo;

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* nameOf(int v) const;
    const int* valueOf(std::string_view n) const;
};

// An enumeration opts in with ZB_ENUM(Type, {"career", 0}, {"ramp", 1}) at namespace scope.
template <class E>
const EnumInfo& enumInfo();

enum class FieldKind { Bool, Int, Float, String, Enum, Vec2, Vec3, Color, Object, Component,
                       Asset, List, Record, Event };

struct FieldType {
    FieldType(FieldKind k = FieldKind::Int) : kind(k) {}
    FieldKind kind;
    const TypeInfo* component = nullptr;   // Component: the referenced type
    const EnumInfo* enumeration = nullptr; // Enum
    const RecordInfo* record = nullptr;    // Record
    std::string assetType;                 // Asset
    std::shared_ptr<FieldType> element;    // List
    std::string describe() const;          // "int", "list of LevelData", "Slider reference"
};

struct FieldInfo {
    std::string name;
    FieldType type;
    bool isStatic = false;
    bool readOnly = false;                        // read back only: scene data and scripts cannot set it
    std::function<Value(const void*)> get;        // instance: Component* or record pointer
    std::function<void(void*, const Value&)> set;
    std::function<Event*(void*)> event;           // Event fields only
};

enum class ArgKind { None, Int, Float, String, Bool, Object, Vec3, Vec4 };
const char* argKindName(ArgKind k);

// An operation's arguments travel as one Value: null for none, the argument itself for one, a
// list for several.
Value packArgs(std::vector<Value> args);
std::vector<Value> unpackArgs(const Value& packed);

struct OpInfo {
    std::string name;
    std::vector<ArgKind> params;  // in order; empty for none
    bool isStatic = false;
    OpKey key;  // the member function it was registered with (none for static operations)
    std::function<Value(void*, const Value&)> call;  // instance: Component*; packed arguments

    ArgKind param(size_t i) const { return i < params.size() ? params[i] : ArgKind::None; }
    std::string takes() const;      // "an int", "a 3-vector and a float", "no argument"
    std::string signature() const;  // "OnMeshForce(3-vector, float)"
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view n) const;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // null for abstract bases
    unsigned steps = 0;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<std::function<void()>> staticResets;

    const FieldInfo* field(std::string_view n) const;  // own first, then the base's
    const OpInfo* op(std::string_view n) const;        // the first of that name
    // Every operation of that name, own first, then the base's.
    std::vector<const OpInfo*> overloads(std::string_view n) const;
    // The overload of `n` that takes these packed arguments: one whose parameters match them
    // exactly, else one they convert to. With textNamesObjects a string fits an object
    // parameter (scene data names objects by path). Null with `why` set when none fits.
    const OpInfo* resolve(std::string_view n, const Value& packed, bool textNamesObjects = false,
                          std::string* why = nullptr) const;
    bool isA(const TypeInfo& other) const;
    template <class F>
    void forEachField(F&& f) const {
        if (base) base->forEachField(f);
        for (auto& fi : fields) f(fi);
    }
};

class Registry {
public:
    static Registry& global();
    void add(TypeInfo* info);
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;
    void resetStatics() const;  // the game's named statics back to their initial values

private:
    std::map<std::string, TypeInfo*, std::less<>> byName_;
};

template <class T>
const TypeInfo& typeInfoOf();

// ---- value codecs: how a C++ field type maps to Value and FieldType ----------------------

template <class T, class = void>
struct Codec;

template <>
struct Codec<bool> {
    static FieldType type() { return {FieldKind::Bool}; }
    static Value to(bool v) { return v; }
    static void from(const Value& v, bool& out) { out = v.toBool(); }
};
template <>
struct Codec<int> {
    static FieldType type() { return {FieldKind::Int}; }
    static Value to(int v) { return v; }
    static void from(const Value& v, int& out);
};
template <>
struct Codec<float> {
    static FieldType type() { return {FieldKind::Float}; }
    static Value to(float v) { return v; }
    static void from(const Value& v, float& out) { out = float(v.toFloat()); }
};
template <>
struct Codec<double> {
    static FieldType type() { return {FieldKind::Float}; }
    static Value to(double v) { return v; }
    static void from(const Value& v, double& out) { out = v.toFloat(); }
};
template <>
struct Codec<std::string> {
    static FieldType type() { return {FieldKind::String}; }
    static Value to(const std::string& v) { return v; }
    static void from(const Value& v, std::string& out) {
        if (auto s = v.as<std::string>()) out = *s;
        else out = v.isNull() ? std::string() : v.toText();
    }
};
template <>
struct Codec<Vec2> {
    static FieldType type() { return {FieldKind::Vec2}; }
    static Value to(Vec2 v) { return v; }
    static void from(const Value& v, Vec2& out) {
        if (auto p = v.as<Vec2>()) out = *p;
    }
};
template <>
struct Codec<Vec3> {
    static FieldType type() { return {FieldKind::Vec3}; }
    static Value to(Vec3 v) { return v; }
    static void from(const Value& v, Vec3& out) {
        if (auto p = v.as<Vec3>()) out = *p;
    }
};
template <>
struct Codec<Color> {
    static FieldType type() { return {FieldKind::Color}; }
    static Value to(Color v) { return v; }
    static void from(const Value& v, Color& out) {
        if (auto p = v.as<Color>()) out = *p;
    }
};
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldType type() {
        FieldType t{FieldKind::Enum};
        t.enumeration = &enumInfo<E>();
        return t;
    }
    static Value to(E v) { return int(v); }
    static void from(const Value& v, E& out) { out = E(int(v.toInt())); }
};
template <>
struct Codec<Ref<GameObject>> {
    static FieldType type() { return {FieldKind::Object}; }
    static Value to(const Ref<GameObject>& v) { return v; }
    static void from(const Value& v, Ref<GameObject>& out) {
        if (auto p = v.as<Ref<GameObject>>()) out = *p;
        else out = {};
    }
};
template <class C>
struct Codec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static FieldType type() {
        FieldType t{FieldKind::Component};
        t.component = &typeInfoOf<C>();
        return t;
    }
    static Value to(const Ref<C>& v) { return Ref<Component>(v); }
    static void from(const Value& v, Ref<C>& out) {
        out = {};
        if (auto p = v.as<Ref<Component>>())
            if (auto* c = dynamic_cast<C*>(p->get())) out = Ref<C>(c, p->flag());
    }
};
// Assets (clips, sprites, meshes) are shared resources named by path; T declares kAssetType.
template <class A>
struct Codec<std::shared_ptr<A>, std::void_t<decltype(A::kAssetType)>> {
    static FieldType type() {
        FieldType t{FieldKind::Asset};
        t.assetType = A::kAssetType;
        return t;
    }
    static Value to(const std::shared_ptr<A>& v) {
        if (!v) return {};
        return AssetValue{A::kAssetType, v->assetPath, v};
    }
    static void from(const Value& v, std::shared_ptr<A>& out) {
        out = nullptr;
        if (auto p = v.as<AssetValue>()) out = std::static_pointer_cast<A>(p->ptr);
    }
};
template <class T>
struct Codec<std::vector<T>> {
    static FieldType type() {
        FieldType t{FieldKind::List};
        t.element = std::make_shared<FieldType>(Codec<T>::type());
        return t;
    }
    static Value to(const std::vector<T>& v) {
        Value::List l;
        l.reserve(v.size());
        for (auto& e : v) l.push_back(Codec<T>::to(e));
        return l;
    }
    static void from(const Value& v, std::vector<T>& out) {
        out.clear();
        if (auto l = v.as<Value::List>()) {
            out.resize(l->size());
            for (size_t i = 0; i < l->size(); ++i) Codec<T>::from((*l)[i], out[i]);
        }
    }
};

template <class R>
const RecordInfo& recordInfoOf();

// Plain records (a list of levels, rewards) opt in with `static void reflect(RecordBuilder<R>&)`
// and ZB_RECORD(Name) in the struct.
template <class R>
struct Codec<R, std::void_t<decltype(R::kRecordName)>> {
    static FieldType type() {
        FieldType t{FieldKind::Record};
        t.record = &recordInfoOf<R>();
        return t;
    }
    static Value to(const R& r) {
        RecordValue rv;
        for (auto& f : recordInfoOf<R>().fields) rv.fields.emplace_back(f.name, f.get(&r));
        return rv;
    }
    static void from(const Value& v, R& out) {
        auto rv = v.as<RecordValue>();
        if (!rv) return;
        for (auto& f : recordInfoOf<R>().fields)
            if (auto fv = rv->find(f.name)) f.set(&out, *fv);
    }
};

template <>
struct Codec<Event> {
    static FieldType type() { return {FieldKind::Event}; }
    static Value to(const Event& e) { return e.bindings(); }
    static void from(const Value& v, Event& out) {
        if (auto b = v.as<Value::Bindings>()) out.setBindings(*b);
    }
};

// ---- builders ------------------------------------------------------------------------------

template <class Owner, class M>
FieldInfo makeMemberField(std::string_view name, M Owner::*member, bool component) {
    FieldInfo f;
    f.name = std::string(name);
    f.type = Codec<M>::type();
    auto self = [component](const void* p) -> const Owner* {
        (void)component;  // only component owners read it
        if constexpr (std::is_base_of_v<Component, Owner>) {
            if (component) return static_cast<const Owner*>(static_cast<const Component*>(p));
        }
        return static_cast<const Owner*>(p);
    };
    f.get = [member, self](const void* p) { return Codec<M>::to(self(p)->*member); };
    f.set = [member, self](void* p, const Value& v) {
        Codec<M>::from(v, const_cast<Owner*>(self(p))->*member);
    };
    if constexpr (std::is_same_v<M, Event>)
        f.event = [member, self](void* p) { return &(const_cast<Owner*>(self(p))->*member); };
    return f;
}

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class M>
    RecordBuilder& field(std::string_view name, M R::*member) {
        info_.fields.push_back(makeMemberField<R, M>(name, member, false));
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class R>
const RecordInfo& recordInfoOf() {
    static const RecordInfo info = [] {
        RecordInfo i;
        i.name = std::string(R::kRecordName);
        RecordBuilder<R> b(i);
        R::reflect(b);
        return i;
    }();
    return info;
}

template <class Arg>
constexpr ArgKind argKindOf() {
    using A = std::remove_cvref_t<Arg>;
    if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<A, GameObject*>) return ArgKind::Object;
    else if constexpr (std::is_same_v<A, Vec3>) return ArgKind::Vec3;
    else if constexpr (std::is_same_v<A, Vec4>) return ArgKind::Vec4;
    else static_assert(sizeof(A) == 0, "operation arguments are ints, floats, bools, strings, "
                                       "objects, 3-vectors or 4-vectors");
}

GameObject* objectArg(const Value& v);

template <class Arg>
auto unpackArg(const Value& v) {
    using A = std::remove_cvref_t<Arg>;
    if constexpr (std::is_same_v<A, int>) return int(v.toInt());
    else if constexpr (std::is_same_v<A, float>) return float(v.toFloat());
    else if constexpr (std::is_same_v<A, bool>) return v.toBool();
    else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) {
        auto s = v.as<std::string>();
        return s ? *s : v.toText();
    } else if constexpr (std::is_same_v<A, Vec3>) {
        auto p = v.as<Vec3>();
        return p ? *p : Vec3{};
    } else if constexpr (std::is_same_v<A, Vec4>) {
        auto p = v.as<Vec4>();
        return p ? *p : Vec4{};
    } else return objectArg(v);
}

template <class R>
Value packResult(R&& r) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, bool>) return Value(bool(r));
    else return Codec<std::remove_cvref_t<R>>::to(r);
}

// Calls fn with the packed arguments unpacked into its parameter types.
template <class R, class... A, class F>
Value callUnpacked(F&& fn, const Value& packed) {
    std::vector<Value> args = sizeof...(A) > 1 ? unpackArgs(packed) : std::vector<Value>{packed};
    args.resize(std::max<size_t>(args.size(), sizeof...(A)));
    return [&]<size_t... I>(std::index_sequence<I...>) -> Value {
        if constexpr (std::is_void_v<R>) {
            fn(unpackArg<A>(args[I])...);
            return {};
        } else {
            return packResult(fn(unpackArg<A>(args[I])...));
        }
    }(std::index_sequence_for<A...>{});
}

// Throws std::logic_error when `added` could not be told apart from an operation of the same
// name already in `ops`: same count of arguments, each written the same way in scene data and
// scripts.
void checkDistinguishable(const std::string& typeName, const std::vector<OpInfo>& ops,
                          const OpInfo& added);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &typeInfoOf<B>();
        return *this;
    }
    template <class M, class Owner>
    TypeBuilder& field(std::string_view name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.fields.push_back(makeMemberField<Owner, M>(name, member, true));
        return *this;
    }
    // A static field; its value at registration is restored by Registry::resetStatics.
    template <class M>
    TypeBuilder& staticField(std::string_view name, M* var) {
        FieldInfo f;
        f.name = std::string(name);
        f.type = Codec<M>::type();
        f.isStatic = true;
        f.get = [var](const void*) { return Codec<M>::to(*var); };
        f.set = [var](void*, const Value& v) { Codec<M>::from(v, *var); };
        info_.fields.push_back(std::move(f));
        if constexpr (std::is_copy_assignable_v<M>)
            info_.staticResets.push_back([var, initial = *var] { *var = initial; });
        return *this;
    }
    // A value worked out from the component, for scripts to read (expect-field, print).
    template <class R>
    TypeBuilder& readOnly(std::string_view name, R (*get)(const T&)) {
        FieldInfo f;
        f.name = std::string(name);
        f.type = Codec<R>::type();
        f.readOnly = true;
        f.get = [get](const void* p) {
            return Codec<R>::to(get(*static_cast<const T*>(static_cast<const Component*>(p))));
        };
        f.set = [](void*, const Value&) {};
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A static that is not a field (an instance pointer): reset to null by resetStatics.
    template <class P>
    TypeBuilder& staticInstance(P** var) {
        info_.staticResets.push_back([var] { *var = nullptr; });
        return *this;
    }

    // Operations take any number of arguments (see argKindOf); one name may carry several
    // overloads as long as their arguments tell them apart.
    template <class R, class Owner, class... A>
    TypeBuilder& op(std::string_view name, R (Owner::*fn)(A...)) {
        static_assert(std::is_base_of_v<Owner, T>);
        return addOp(name, {argKindOf<A>()...}, [fn](void* p, const Value& v) -> Value {
            auto* self = static_cast<T*>(static_cast<Component*>(p));
            return callUnpacked<R, A...>([&](auto&&... a) { return (self->*fn)(a...); }, v);
        }, false, opKeyOf(fn));
    }
    template <class R, class Owner, class... A>
    TypeBuilder& op(std::string_view name, R (Owner::*fn)(A...) const) {
        static_assert(std::is_base_of_v<Owner, T>);
        return addOp(name, {argKindOf<A>()...}, [fn](void* p, const Value& v) -> Value {
            const auto* self = static_cast<const T*>(static_cast<Component*>(p));
            return callUnpacked<R, A...>([&](auto&&... a) { return (self->*fn)(a...); }, v);
        }, false, opKeyOf(fn));
    }
    template <class R, class... A>
    TypeBuilder& staticOp(std::string_view name, R (*fn)(A...)) {
        return addOp(name, {argKindOf<A>()...}, [fn](void*, const Value& v) -> Value {
            return callUnpacked<R, A...>([&](auto&&... a) { return fn(a...); }, v);
        }, true);
    }

private:
    TypeBuilder& addOp(std::string_view name, std::vector<ArgKind> params,
                       std::function<Value(void*, const Value&)> call, bool isStatic = false,
                       OpKey key = {}) {
        OpInfo o;
        o.name = std::string(name);
        o.params = std::move(params);
        o.isStatic = isStatic;
        o.key = key;
        o.call = std::move(call);
        checkDistinguishable(info_.name, info_.ops, o);
        info_.ops.push_back(std::move(o));
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
constexpr unsigned stepsOf() {
    unsigned s = 0;
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) s |= kStepUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>)
        s |= kStepLateUpdate;
    return s;
}

struct ComponentFactory {
    template <class T>
    static std::unique_ptr<Component> make(const TypeInfo& info) {
        auto c = std::make_unique<T>();
        c->type_ = &info;
        c->steps_ = info.steps;
        return c;
    }
    static void stamp(Component& c, const TypeInfo& info) {
        c.type_ = &info;
        c.steps_ = info.steps;
    }
};

template <class T>
const TypeInfo& typeInfoOf() {
    static TypeInfo* info = [] {
        auto* i = new TypeInfo;  // lives for the process, like the code it describes
        i->name = std::string(T::kTypeName);
        i->steps = stepsOf<T>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            i->create = [i] { return ComponentFactory::make<T>(*i); };
        return i;
    }();
    // Reflected outside the static's initialiser and marked first, so a field that refers
    // back to this type (its own type, or two types naming each other) gets the TypeInfo
    // instead of re-entering its initialisation. Types register on the main thread.
    static bool reflected = false;
    if (!reflected) {
        reflected = true;
        if constexpr (requires(TypeBuilder<T>& b) { T::reflect(b); }) {
            TypeBuilder<T> b(*info);
            T::reflect(b);
        }
        Registry::global().add(info);
    }
    return *info;
}

// Makes the types known by name before any instance exists (scene loading needs that).
template <class... T>
void registerTypes() {
    (typeInfoOf<T>(), ...);
}

// Calls an operation by name with its packed arguments, choosing the overload they fit; false
// (and an error line) when it is unknown or no overload takes them.
bool callOperation(Component& target, std::string_view op, const Value& arg, Log& log,
                   Value* result = nullptr);

template <class T>
T* GameObject::addComponent() {
    const TypeInfo& info = typeInfoOf<T>();
    auto c = std::make_unique<T>();
    ComponentFactory::stamp(*c, info);
    T* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

}  // namespace zb

namespace zb {
// ZB_ENUM sits at global scope, so its type is often written qualified; scene data and its
// messages use the plain name.
inline std::string enumDisplayName(std::string_view spelled) {
    size_t colons = spelled.rfind("::");
    return std::string(colons == std::string_view::npos ? spelled : spelled.substr(colons + 2));
}
}  // namespace zb

#define ZB_ENUM(E, ...)                                                               \
    template <>                                                                       \
    inline const ::zb::EnumInfo& zb::enumInfo<E>() {                                  \
        static const ::zb::EnumInfo info{::zb::enumDisplayName(#E), {__VA_ARGS__}};   \
        return info;                                                                  \
    }

#define ZB_RECORD(Name) static constexpr std::string_view kRecordName = #Name;
