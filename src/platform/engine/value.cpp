/*
 * Reads a dynamically typed Value as bool, integer, floating-point number or text, and finds a
 * record's field by name. The bool and number conversions test the held type step by step and
 * report no failure: a value with no such reading gives false or 0. Text output visits the variant
 * instead, so a new alternative needs an overload there, and lists and records recurse into their
 * elements.
 */
#include "platform/engine/value.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/port/charconv.hpp"

namespace zb {

// Scans in order, so the first of two fields with the same name wins. The result points into
// fields and is valid only while that element stays in place.
const Value* RecordValue::find(std::string_view name) const {
    for (auto& [n, v] : fields)
        if (n == name) return &v;
    return nullptr;
}

bool Value::toBool() const {
    if (auto b = as<bool>()) return *b;
    if (auto i = as<int64_t>()) return *i != 0;
    // NaN differs from 0, so it counts as true here although toInt turns it into 0.
    if (auto d = as<double>()) return *d != 0;
    if (auto s = as<std::string>()) return *s == "true" || *s == "1";
    return false;
}

int64_t Value::toInt() const {
    if (auto i = as<int64_t>()) return *i;
    if (auto b = as<bool>()) return *b ? 1 : 0;
    if (auto d = as<double>()) {
        // Casting NaN or an out-of-range double to int64_t is undefined, so these cases are
        // handled before the cast. The limits sit just inside the real range of about 9.223e18; in
        // between, the cast drops the fraction, so -2.7 gives -2.
        if (std::isnan(*d)) return 0;
        if (*d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (*d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return int64_t(*d);
    }
    if (auto s = as<std::string>()) {
        int64_t v = 0;
        // The parse status is ignored; v keeps its 0 if nothing is stored.
        port::fromChars(s->data(), s->data() + s->size(), v);
        return v;
    }
    return 0;
}

double Value::toFloat() const {
    if (auto d = as<double>()) return *d;
    if (auto i = as<int64_t>()) return double(*i);
    if (auto b = as<bool>()) return *b ? 1 : 0;
    if (auto s = as<std::string>()) {
        double v = 0;
        port::fromChars(s->data(), s->data() + s->size(), v);
        return v;
    }
    return 0;
}

static std::string shortFloat(double d) {
    // Field values are floats: print the shortest text that reads back as the same float.
    float f = float(d);
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = port::toChars(buf, buf + sizeof buf, f);
    // Cut at r.ptr, because the rest of buf is uninitialised.
    return std::string(buf, r.ptr);
}

static std::string vecText(std::initializer_list<float> v) {
    std::string s = "(";
    bool first = true;
    for (float x : v) {
        if (!first) s += ", ";
        first = false;
        s += shortFloat(x);
    }
    return s + ")";
}

std::string Value::toText() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return shortFloat(d); }
        // Strings are neither quoted nor escaped, so the string "null" prints the same as an empty
        // value.
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Vec2 v) const { return vecText({v.x, v.y}); }
        std::string operator()(Vec3 v) const { return vecText({v.x, v.y, v.z}); }
        std::string operator()(Vec4 v) const { return vecText({v.x, v.y, v.z, v.w}); }
        std::string operator()(Color c) const { return vecText({c.r, c.g, c.b, c.a}); }
        std::string operator()(const Ref<GameObject>& o) const {
            return o ? "@" + o->path() : "null";
        }
        std::string operator()(const Ref<Component>& c) const {
            return c ? "@" + c->gameObject().path() + ":" + std::string(c->typeName()) : "null";
        }
        // The pointer decides, not the path: an asset with a path but a null ptr prints as null.
        std::string operator()(const AssetValue& a) const { return a.ptr ? a.path : "null"; }
        std::string operator()(const Value::List& l) const {
            std::string s = "[";
            for (size_t i = 0; i < l.size(); ++i) s += (i ? ", " : "") + l[i].toText();
            return s + "]";
        }
        std::string operator()(const RecordValue& r) const {
            std::string s = "{";
            for (size_t i = 0; i < r.fields.size(); ++i)
                s += (i ? ", " : "") + r.fields[i].first + ": " + r.fields[i].second.toText();
            return s + "}";
        }
        std::string operator()(const Value::Bindings& b) const {
            return std::to_string(b.size()) + " bindings";
        }
    };
    return std::visit(Visitor{}, data);
}

}  // namespace zb
