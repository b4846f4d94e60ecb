/*
 * Finds types, fields, operations and enumeration values by name, and calls operations with
 * loosely typed arguments. callOperation() checks that the name exists, lets TypeInfo::resolve()
 * choose an overload and hands the packed value to it. Arguments travel as one Value: null for
 * none, the value itself for one, a list for several. Lookups start at the type itself and climb
 * its bases, so a derived entry is met before a base one. checkDistinguishable() rejects overloads
 * whose written arguments would look the same.
 */
#include "platform/engine/reflection.hpp"

#include <limits>
#include <stdexcept>

#include "platform/engine/log.hpp"
#include "platform/engine/object.hpp"

namespace zb {

// If two names share a number, the first one listed is returned. The pointer leads into values and
// holds only while that list is unchanged.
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
        // Recurses into the element type, so nested lists read as "list of list of int".
        case FieldKind::List: return "list of " + (element ? element->describe() : "?");
        case FieldKind::Record: return record ? record->name : "record";
        case FieldKind::Event: return "event bindings";
    }
    // The switch has no default label, which lets compilers warn when a new kind lacks a case.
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
        case ArgKind::Vec3: return "a 3-vector";
        case ArgKind::Vec4: return "a 4-vector";
    }
    return "?";
}

// Packing loses some detail: a single null looks like no argument, and a single list looks like
// several. unpackArgs() turns a packed list of 1 and 2 into two arguments, which is why resolve()
// treats one-parameter operations separately.
Value packArgs(std::vector<Value> args) {
    if (args.empty()) return {};
    if (args.size() == 1) return std::move(args[0]);
    return Value(Value::List(std::move(args)));
}

std::vector<Value> unpackArgs(const Value& packed) {
    if (packed.isNull()) return {};
    if (auto l = packed.as<Value::List>()) return *l;
    return {packed};
}

std::string OpInfo::takes() const {
    if (params.empty()) return "no argument";
    std::string s;
    for (size_t i = 0; i < params.size(); ++i) {
        // The last separator differs, so three kinds read as "an int, a float and a string".
        if (i) s += i + 1 == params.size() ? " and " : ", ";
        s += argKindName(params[i]);
    }
    return s;
}

std::string OpInfo::signature() const {
    std::string s = name + "(";
    for (size_t i = 0; i < params.size(); ++i) {
        std::string_view k = argKindName(params[i]);
        // Drops the article by cutting after the first space, so "an int" becomes "int" and the
        // whole reads like move(int, float).
        s += (i ? ", " : "") + std::string(k.substr(k.find(' ') + 1));
    }
    return s + ")";
}

namespace {

// How an argument is written in scene data and scripts: objects are named by path, so they
// read as text.
int writtenForm(ArgKind k) { return k == ArgKind::Object ? int(ArgKind::String) : int(k); }

// The strict test: the value must already hold the parameter's own type.
bool fitsExactly(ArgKind k, const Value& v) {
    switch (k) {
        case ArgKind::None: return false;
        case ArgKind::Int: return v.as<int64_t>() != nullptr;
        case ArgKind::Float: return v.as<double>() != nullptr;
        case ArgKind::Bool: return v.as<bool>() != nullptr;
        case ArgKind::String: return v.as<std::string>() != nullptr;
        case ArgKind::Object:
            // Null passes as a reference to no object, and a component passes because objectArg()
            // can reach its object.
            return v.isNull() || v.as<Ref<GameObject>>() || v.as<Ref<Component>>();
        case ArgKind::Vec3: return v.as<Vec3>() != nullptr;
        case ArgKind::Vec4: return v.as<Vec4>() != nullptr;
    }
    return false;
}

// The lenient test, tried after the strict one has failed for every overload. A whole number
// passes for a float and a number passes for text, but a float is refused for an int, so 2.5 is
// never cut to 2 here.
bool converts(ArgKind k, const Value& v, bool textNamesObjects) {
    switch (k) {
        case ArgKind::Int: return v.as<int64_t>() || v.as<bool>();
        case ArgKind::Float: return v.as<double>() || v.as<int64_t>();
        case ArgKind::Bool: return v.as<bool>() || v.as<int64_t>();
        case ArgKind::String: return v.as<std::string>() || v.as<int64_t>() || v.as<double>();
        // Text counts as an object only when the caller allows it; callOperation() does not.
        case ArgKind::Object: return fitsExactly(k, v) || (textNamesObjects && v.as<std::string>());
        default: return fitsExactly(k, v);
    }
}

bool fitsAll(const OpInfo& op, const std::vector<Value>& args, bool exact, bool textNamesObjects) {
    if (!exact) {
        // An argument given to one that takes none is ignored; a single argument left out takes
        // its type's empty value (an unset object, 0, "").
        if (op.params.empty()) return true;
        if (args.empty() && op.params.size() == 1) return true;
    }
    if (op.params.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        bool ok = exact ? fitsExactly(op.params[i], args[i])
                        : converts(op.params[i], args[i], textNamesObjects);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void checkDistinguishable(const std::string& typeName, const std::vector<OpInfo>& ops,
                          const OpInfo& added) {
    for (const OpInfo& o : ops) {
        // Overloads with different parameter counts are not compared, since the number of
        // arguments can separate them.
        if (o.name != added.name || o.params.size() != added.params.size()) continue;
        // Starts true, so two overloads without parameters clash as well. A string and an object
        // also clash, as both are written as text, while an int and a float do not, because the
        // exact pass separates them.
        bool same = true;
        for (size_t i = 0; i < o.params.size(); ++i)
            same = same && writtenForm(o.params[i]) == writtenForm(added.params[i]);
        if (same)
            throw std::logic_error(typeName + ": operations " + o.signature() + " and " +
                                   added.signature() + " cannot be told apart by their arguments");
    }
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

// Returns the first overload met, which is enough to tell that the name exists; resolve() chooses
// by argument.
const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return base ? base->op(n) : nullptr;
}

// The order matters: resolve() takes the first fit, so a derived type's overload wins over a base
// one with the same parameters.
std::vector<const OpInfo*> TypeInfo::overloads(std::string_view n) const {
    std::vector<const OpInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) out.push_back(&o);
    return out;
}

const OpInfo* TypeInfo::resolve(std::string_view n, const Value& packed, bool textNamesObjects,
                                std::string* why) const {
    std::vector<const OpInfo*> all = overloads(n);
    if (all.empty()) {
        if (why) *why = "no operation " + name + "." + std::string(n);
        return nullptr;
    }
    // One operation of one argument takes the packed value whole, a list included.
    std::vector<Value> args = all.size() == 1 && all[0]->params.size() == 1
                                  ? std::vector<Value>{packed}
                                  : unpackArgs(packed);
    // Null would otherwise count as one argument, which an int or text parameter refuses. Clearing
    // it makes it an argument left out, which fitsAll() accepts for a single parameter.
    if (all.size() == 1 && all[0]->params.size() == 1 && packed.isNull()) args.clear();
    // Every overload gets the exact test before any gets the lenient one. With f(float) listed
    // before f(int) and the value 3, the exact pass skips the float and returns the int; a single
    // lenient pass would have stopped at the float.
    for (bool exact : {true, false})
        for (const OpInfo* o : all)
            if (fitsAll(*o, args, exact, textNamesObjects)) return o;
    // why is optional, and it is written only on failure.
    if (why) {
        std::string takes;
        for (size_t i = 0; i < all.size(); ++i)
            takes += (i ? ", or " : "") + all[i]->takes();
        *why = name + "." + std::string(n) + " takes " + takes + ", got " +
               (packed.isNull() ? std::string("nothing") : packed.toText());
    }
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    // Types are compared by address, so this relies on one TypeInfo object per type. A type counts
    // as its own kind.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

Registry& Registry::global() {
    // Built on first use, so code that runs during static initialization finds it ready whatever
    // the order.
    static Registry r;
    return r;
}

// Stores the pointer without taking ownership, so info must outlive its use here. A later type of
// the same name replaces the earlier one.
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

// Goes through the registered types, not the objects in a scene, so types without a living
// instance are reset too.
void Registry::resetStatics() const {
    for (auto& [n, t] : byName_)
        for (auto& reset : t->staticResets) reset();
}

void Codec<int>::from(const Value& v, int& out) {
    int64_t i = v.toInt();
    // Clamps instead of wrapping: with a 32-bit int, 3000000000 becomes 2147483647, where a plain
    // cast would give a negative number.
    if (i > std::numeric_limits<int>::max()) i = std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) i = std::numeric_limits<int>::min();
    out = int(i);
}

// A component stands for the object it sits on. A reference whose target is gone, or a value of
// another type, gives null.
GameObject* objectArg(const Value& v) {
    if (auto o = v.as<Ref<GameObject>>()) return o->get();
    if (auto c = v.as<Ref<Component>>()) return *c ? &(*c)->gameObject() : nullptr;
    return nullptr;
}

bool callOperation(Component& target, std::string_view op, const Value& arg, Log& log,
                   Value* result) {
    // Checked ahead of resolve() so that the message can name the object's path, which a TypeInfo
    // does not know.
    if (!target.type().op(op)) {
        log.error("no operation " + std::string(target.typeName()) + "." + std::string(op) +
                  " on " + target.gameObject().path());
        return false;
    }
    std::string why;
    const OpInfo* info = target.type().resolve(op, arg, false, &why);
    if (!info) {
        log.error(why);
        return false;
    }
    // resolve() only chooses; the operation receives the packed argument as it came, not a
    // converted one.
    Value r = info->call(&target, arg);
    // The caller's result is left untouched when the call fails, so the return value must be
    // checked first.
    if (result) *result = std::move(r);
    return true;
}

}  // namespace zb
