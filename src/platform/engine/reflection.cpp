#include "platform/engine/reflection.hpp"

#include <limits>

#include "platform/engine/log.hpp"
#include "platform/engine/object.hpp"

namespace zb {

const std::string* EnumInfo::nameOf(int v) const {
    for (auto& [n, x] : values)
        if (x == v) return &n;
    return nullptr;
}

const int* EnumInfo::valueOf(std::string_view n) const {
    for (auto& [name, x] : values)
        if (name == n) return &x;
    return nullptr;
}

std::string FieldType::describe() const {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Enum: return enumeration ? enumeration->name : "enumeration";
        case FieldKind::Vec2: return "2-vector";
        case FieldKind::Vec3: return "3-vector";
        case FieldKind::Color: return "colour";
        case FieldKind::Object: return "object reference";
        case FieldKind::Component:
            return (component ? component->name : std::string("component")) + " reference";
        case FieldKind::Asset: return assetType + " asset";
        case FieldKind::List: return "list of " + (element ? element->describe() : "?");
        case FieldKind::Record: return record ? record->name : "record";
        case FieldKind::Event: return "event bindings";
    }
    return "?";
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Object: return "an object";
    }
    return "?";
}

const FieldInfo* RecordInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return base ? base->field(n) : nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return base ? base->op(n) : nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

Registry& Registry::global() {
    static Registry r;
    return r;
}

void Registry::add(TypeInfo* info) { byName_[info->name] = info; }

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t);
    return out;
}

void Registry::resetStatics() const {
    for (auto& [n, t] : byName_)
        for (auto& reset : t->staticResets) reset();
}

void Codec<int>::from(const Value& v, int& out) {
    int64_t i = v.toInt();
    if (i > std::numeric_limits<int>::max()) i = std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) i = std::numeric_limits<int>::min();
    out = int(i);
}

GameObject* objectArg(const Value& v) {
    if (auto o = v.as<Ref<GameObject>>()) return o->get();
    if (auto c = v.as<Ref<Component>>()) return *c ? &(*c)->gameObject() : nullptr;
    return nullptr;
}

static bool argFits(ArgKind k, const Value& v) {
    switch (k) {
        case ArgKind::None: return true;  // an argument given to one that takes none is ignored
        case ArgKind::Int: return v.as<int64_t>() || v.as<bool>();
        case ArgKind::Float: return v.as<double>() || v.as<int64_t>();
        case ArgKind::Bool: return v.as<bool>() || v.as<int64_t>();
        case ArgKind::String: return v.as<std::string>() || v.as<int64_t>() || v.as<double>();
        case ArgKind::Object:
            return v.isNull() || v.as<Ref<GameObject>>() || v.as<Ref<Component>>();
    }
    return false;
}

bool callOperation(Component& target, std::string_view op, const Value& arg, Log& log,
                   Value* result) {
    const OpInfo* info = target.type().op(op);
    if (!info) {
        log.error("no operation " + std::string(target.typeName()) + "." + std::string(op) +
                  " on " + target.gameObject().path());
        return false;
    }
    Value a = arg;
    if (info->arg != ArgKind::None && !arg.isNull() && !argFits(info->arg, arg)) {
        log.error(std::string(target.typeName()) + "." + std::string(op) + " takes " +
                  argKindName(info->arg) + ", got " + arg.toText());
        return false;
    }
    Value r = info->call(&target, a);
    if (result) *result = std::move(r);
    return true;
}

}  // namespace zb
