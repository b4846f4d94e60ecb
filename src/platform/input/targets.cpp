/*
 * Turns the text of script commands into things in the engine: an object, a component, a member's
 * value or an operation with its arguments. resolveTarget() walks the text segment by segment and
 * records in the Target the field it ended on, the component owning it, and the path of indices
 * and names inside that field. setTarget() uses that record to read the whole field again, change
 * one place in the copy and write it back. parseOperation() looks up the type and operation and
 * picks the overload that fits the arguments. Failures are reported through `error`, with nullopt
 * or false as the result.
 */
#include "platform/input/targets.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_loader.hpp"
#include "platform/port/charconv.hpp"

namespace zb {

namespace {

// Splits "A.b[1].C.d" on dots outside brackets, parentheses and quotes.
std::vector<std::string> splitSegments(std::string_view s) {
    // The result holds at least one segment, empty for empty text, so resolveTarget() may read
    // segs[0] unchecked.
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    bool quoted = false;
    for (char c : s) {
        if (c == '"') quoted = !quoted;
        if (!quoted) {
            if (c == '[' || c == '(') ++depth;
            if (c == ']' || c == ')') --depth;
            if (c == '.' && depth == 0) {
                out.push_back(cur);
                cur.clear();
                continue;
            }
        }
        cur += c;
    }
    out.push_back(cur);
    return out;
}

// "name[1][2]" → name and the indices; false when the brackets are malformed.
bool splitIndices(const std::string& seg, std::string& name, std::vector<size_t>& indices) {
    // Without a bracket the position is npos, so the whole segment becomes the name and the loop
    // is skipped.
    size_t b = seg.find('[');
    name = seg.substr(0, b);
    while (b != std::string::npos) {
        size_t e = seg.find(']', b);
        if (e == std::string::npos) return false;
        size_t idx = 0;
        auto r = port::fromChars(seg.data() + b + 1, seg.data() + e, idx);
        // The number must run right up to the closing bracket, so name[1x] is malformed.
        if (r.ec != std::errc() || r.ptr != seg.data() + e) return false;
        indices.push_back(idx);
        b = seg.find('[', e);
        // A further index must start directly after the last one: a[1][2] passes, a[1]x[2] does
        // not.
        if (b != std::string::npos && b != e + 1) return false;
    }
    return !name.empty();
}

Component* firstOfType(Engine& engine, const TypeInfo& t) {
    // The second search runs only when the first finds nothing, so a hit with the flag off is
    // preferred.
    if (Component* c = engine.findFirst(t, false)) return c;
    return engine.findFirst(t, true);
}

Component* componentOn(GameObject& obj, const TypeInfo& t) {
    // When several components match, the first in the object's own order wins.
    for (auto& c : obj.components())
        if (c->type().isA(t)) return c.get();
    return nullptr;
}

}  // namespace

std::optional<Target> resolveTarget(const TargetContext& ctx, std::string_view text,
                                    std::string& error) {
    Engine& engine = ctx.engine;
    Target t;
    // The front() calls below need at least one character.
    if (text.empty()) {
        error = "empty target";
        return std::nullopt;
    }
    // An object path may go on with a component type on it and its member:
    // /Levels/Career01/Crate/Body.MeshRenderer.meshVersion
    const size_t pathEnd = text.front() == '/' ? text.find('.') : std::string_view::npos;
    // The path part ends at its first dot, so a path without one names an object and nothing more.
    if (text.front() == '/' && pathEnd == std::string_view::npos) {
        t.object = engine.findPath(text);
        if (!t.object) {
            error = "no object at " + std::string(text);
            return std::nullopt;
        }
        return t;
    }
    if (text.rfind("tag:", 0) == 0) {
        std::string tag(text.substr(4));
        auto all = engine.findAllWithTag(tag);
        if (all.empty()) {
            error = "no active object tagged \"" + tag + "\"";
            return std::nullopt;
        }
        t.object = all.front();
        // Of several tagged objects the one nearest the bike is taken, and on equal distance the
        // earlier one. Without a bike position the first found stands.
        if (auto bike = ctx.bikePosition ? ctx.bikePosition() : std::nullopt) {
            float best = std::numeric_limits<float>::max();
            for (auto* o : all) {
                float d = distance(o->transform().position(), *bike);
                if (d < best) {
                    best = d;
                    t.object = o;
                }
            }
        }
        return t;
    }

    // Tells the loop where it stands. While `value` is set, the next segment looks inside it or at
    // the object it refers to; while it is empty, the next segment is a member of `type`, read
    // from `comp`.
    std::optional<Value> value;
    std::optional<FieldType> valueType;
    std::vector<std::string> segs;
    const TypeInfo* type = nullptr;
    Component* comp = nullptr;
    std::string shown;
    // A leading type name is used up before the loop, so the walk starts at segment 1; after an
    // object path it starts at 0.
    size_t first = 1;
    if (pathEnd != std::string_view::npos) {
        GameObject* start = engine.findPath(text.substr(0, pathEnd));
        if (!start) {
            error = "no object at " + std::string(text.substr(0, pathEnd));
            return std::nullopt;
        }
        segs = splitSegments(text.substr(pathEnd + 1));
        // The object enters the loop as a reference value, so the first segment after the path is
        // taken as a component type on it.
        value = Value(refTo(start));
        shown = std::string(text.substr(0, pathEnd));
        first = 0;
    } else {
    segs = splitSegments(text);
    type = Registry::global().find(segs[0]);
    if (!type) {
        error = "unknown component type \"" + segs[0] + "\"";
        return std::nullopt;
    }
    // This may be null without being an error yet, because a static field can be read with no
    // component loaded.
    comp = firstOfType(engine, *type);
    shown = segs[0];
    if (segs.size() == 1) {
        if (!comp) {
            error = "no " + type->name + " in the loaded scenes";
            return std::nullopt;
        }
        t.component = comp;
        t.object = &comp->gameObject();
        return t;
    }
    }

    // For A.b[1].C.d the type A is already found; b[1] reads field b and steps to its element 1, C
    // finds that component on the object the element refers to, and d reads the field of C.
    for (size_t i = first; i < segs.size(); ++i) {
        std::string name;
        std::vector<size_t> indices;
        if (!splitIndices(segs[i], name, indices)) {
            error = "malformed member \"" + segs[i] + "\" in " + std::string(text);
            return std::nullopt;
        }
        // After an object, the segment names a component type on it.
        if (value) {
            GameObject* obj = nullptr;
            if (auto o = value->as<Ref<GameObject>>()) obj = o->get();
            else if (auto c = value->as<Ref<Component>>()) {
                if (Component* cc = c->get()) {
                    // After a component reference the name is tried first as a field of that very
                    // component, and only then as another component type on its object.
                    if (cc->type().field(name)) {
                        comp = cc;
                        type = &cc->type();
                        value.reset();
                        goto member;
                    }
                    obj = &cc->gameObject();
                }
            } else if (auto r = value->as<RecordValue>()) {
                const Value* fv = r->find(name);
                const FieldInfo* rf = valueType && valueType->record ? valueType->record->field(name) : nullptr;
                // The value alone is not enough: the field's declared type is needed too, to
                // convert what setTarget() may write there.
                if (!fv || !rf) {
                    error = shown + " has no field \"" + name + "\"";
                    return std::nullopt;
                }
                // A record's field is a place inside the field read earlier, so it extends the
                // subpath and leaves t.field as it is.
                t.subpath.emplace_back(name);
                Value field = *fv;  // fv points into value: copy it out first
                value = std::move(field);
                valueType = rf->type;
                shown += "." + name;
                goto indices;
            }
            // Reached with a plain value, such as a number, or with a reference that points to
            // nothing.
            if (!obj) {
                error = shown + " is " + value->toText() + ", which is not an object";
                return std::nullopt;
            }
            const TypeInfo* next = Registry::global().find(name);
            if (!next || !indices.empty()) {
                error = "expected a component type after " + shown + ", got \"" + segs[i] + "\"";
                return std::nullopt;
            }
            comp = componentOn(*obj, *next);
            if (!comp) {
                error = "no " + name + " on " + obj->path();
                return std::nullopt;
            }
            type = next;
            // Emptying the value makes the next segment a member of the component just found.
            value.reset();
            t.object = obj;
            shown += "." + name;
            // Text that ends on a component returns before leafType is filled in, and by that
            // setTarget() knows there is no member to set.
            if (i + 1 == segs.size()) {
                t.component = comp;
                return t;
            }
            continue;
        }
    member: {
        const FieldInfo* f = type->field(name);
        if (!f) {
            error = type->name + " has no field \"" + name + "\"";
            return std::nullopt;
        }
        if (!f->isStatic && !comp) {
            error = "no " + type->name + " in the loaded scenes to read " + name + " from";
            return std::nullopt;
        }
        value = f->get(static_cast<const Component*>(comp));
        valueType = f->type;
        // A static field belongs to no component, so setTarget() will read and write it through a
        // null owner.
        t.owner = f->isStatic ? nullptr : comp;
        t.component = comp;
        t.field = f;
        // The subpath counts from the latest field: in A.b[1].C.d the index 1 belongs to b and
        // must not be applied to d.
        t.subpath.clear();
        shown += "." + name;
    }
    indices:
        for (size_t idx : indices) {
            auto l = value->as<Value::List>();
            if (!l) {
                error = shown + " is not a list";
                return std::nullopt;
            }
            if (idx >= l->size()) {
                error = shown + "[" + std::to_string(idx) + "] is past the end (" +
                        std::to_string(l->size()) + " elements)";
                return std::nullopt;
            }
            Value e = (*l)[idx];
            value = std::move(e);
            // The type steps down with the value, from the list to its element. If the element
            // type is not known, leafType ends up empty and setTarget() refuses the target.
            valueType = valueType->element ? std::optional<FieldType>(*valueType->element) : std::nullopt;
            t.subpath.emplace_back(idx);
            shown += "[" + std::to_string(idx) + "]";
        }
    }
    t.value = value;
    t.leafType = valueType;
    // A final value that refers to an object or component makes that object the target's object,
    // in place of the one the walk passed through.
    if (auto o = value->as<Ref<GameObject>>()) t.object = o->get();
    else if (auto c = value->as<Ref<Component>>(); c && c->get()) t.object = &(*c)->gameObject();
    return t;
}

namespace {

bool assignAt(Value& root, const std::vector<std::variant<size_t, std::string>>& path, size_t i,
              Value leaf) {
    // Each call goes one step down and edits in place: for the path 1, "x" it enters element 1,
    // then field x, and there replaces the value with the leaf.
    if (i == path.size()) {
        root = std::move(leaf);
        return true;
    }
    if (auto* idx = std::get_if<size_t>(&path[i])) {
        auto* l = std::get_if<Value::List>(&root.data);
        // Fails when the value is no longer a list or has become too short since the path was
        // recorded.
        if (!l || *idx >= l->size()) return false;
        return assignAt((*l)[*idx], path, i + 1, std::move(leaf));
    }
    auto* r = std::get_if<RecordValue>(&root.data);
    if (!r) return false;
    for (auto& [n, v] : r->fields)
        if (n == std::get<std::string>(path[i])) return assignAt(v, path, i + 1, std::move(leaf));
    // A field the record does not hold yet is added, empty, and then filled by the next step.
    r->fields.emplace_back(std::get<std::string>(path[i]), Value());
    return assignAt(r->fields.back().second, path, i + 1, std::move(leaf));
}

}  // namespace

bool setTarget(const TargetContext& ctx, const Target& target, std::string_view text, bool quoted,
               std::string& error) {
    if (!target.field || !target.leafType) {
        error = "set-field needs a member (Type.field), not an object";
        return false;
    }
    if (target.field->readOnly) {
        error = "cannot set " + target.field->name + ": it is read only";
        return false;
    }
    nlohmann::json j;
    // Quotes decide the kind: "5" in quotes is a string, a bare 5 is a number.
    if (quoted) {
        j = std::string(text);
    } else {
        j = nlohmann::json::parse(text, nullptr, false);
        // The parser is told not to throw, so a bare word such as hello comes back discarded and
        // is taken as a string.
        if (j.is_discarded()) j = std::string(text);
    }
    ResolveContext rc{[&](std::string_view p) { return ctx.engine.findPath(p); },
                      &ctx.engine.resources()};
    std::string why;
    // The leaf's type, not the look of the text, decides whether the value is accepted.
    auto v = valueFromJson(j, *target.leafType, rc, "", why);
    if (!v) {
        // valueFromJson names the pointer first; for a script the value is the whole story.
        auto colon = why.find(": ");
        error = "cannot set " + target.field->name + ": " +
                (colon == std::string::npos ? why : why.substr(colon + 2));
        return false;
    }
    // Fields are read and written whole, so changing one list element means patching a fresh copy.
    // Reading it now, not at resolve time, keeps changes made to the other elements since then.
    Value whole = target.field->get(static_cast<const Component*>(target.owner));
    if (!assignAt(whole, target.subpath, 0, std::move(*v))) {
        error = "cannot set " + target.field->name + ": the element is gone";
        return false;
    }
    target.field->set(static_cast<Component*>(target.owner), whole);
    return true;
}

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Splits at the commas that stand outside quotes and parentheses.
std::vector<std::string_view> splitArgs(std::string_view s) {
    // The pieces are views into the caller's text, which must outlive them.
    std::vector<std::string_view> out;
    int depth = 0;
    bool quoted = false;
    size_t from = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            // Skips the escaped character, so an escaped quote does not end the string and a comma
            // after it does not split.
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            out.push_back(trimmed(s.substr(from, i - from)));
            from = i + 1;
        }
    }
    // The last piece is added even when empty, so "1," gives "1" and "", and parseCallArg()
    // reports the missing argument.
    out.push_back(trimmed(s.substr(from)));
    return out;
}

std::optional<Value> parseCallArg(std::string_view a, std::string& error) {
    if (a.empty()) {
        error = "an argument is missing";
        return std::nullopt;
    }
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"')
        return Value(std::string(a.substr(1, a.size() - 2)));
    if (a.front() == '(') {
        if (a.back() != ')') {
            error = "expected (x, y, z) or (x, y, z, w), got " + std::string(a);
            return std::nullopt;
        }
        auto parts = splitArgs(a.substr(1, a.size() - 2));
        float c[4] = {};
        bool ok = parts.size() == 3 || parts.size() == 4;
        for (size_t k = 0; ok && k < parts.size(); ++k) {
            auto [end, ec] = port::fromChars(parts[k].data(), parts[k].data() + parts[k].size(), c[k]);
            // Each part must be a number to its last character, so (1, 2, 3x) is refused.
            ok = ec == std::errc() && end == parts[k].data() + parts[k].size();
        }
        if (!ok) {
            error = "expected (x, y, z) or (x, y, z, w) of numbers, got " + std::string(a);
            return std::nullopt;
        }
        if (parts.size() == 3) return Value(Vec3{c[0], c[1], c[2]});
        return Value(Vec4{c[0], c[1], c[2], c[3]});
    }
    int64_t i;
    double d;
    auto ri = port::fromChars(a.data(), a.data() + a.size(), i);
    auto rd = port::fromChars(a.data(), a.data() + a.size(), d);
    // Whole numbers are tried first: 3 becomes an integer, while 3.5 stops at the dot, fails the
    // end test and becomes a double.
    if (ri.ec == std::errc() && ri.ptr == a.data() + a.size()) return Value(i);
    if (rd.ec == std::errc() && rd.ptr == a.data() + a.size()) return Value(d);
    if (a == "true" || a == "false") return Value(a == "true");
    // Whatever fits no other form is a string, so a simple word needs no quotes.
    return Value(std::string(a));
}

}  // namespace

std::optional<std::vector<Value>> parseCallArgs(std::string_view text, std::string& error) {
    std::vector<Value> out;
    for (std::string_view a : splitArgs(text)) {
        auto v = parseCallArg(a, error);
        // One bad argument fails the whole list.
        if (!v) return std::nullopt;
        out.push_back(std::move(*v));
    }
    return out;
}

std::optional<OperationRef> parseOperation(std::string_view text, std::string& error) {
    OperationRef r;
    std::string_view head = text;
    std::string_view argText;
    bool hasArg = false;
    if (auto open = text.find('('); open != std::string_view::npos) {
        if (text.back() != ')') {
            error = "malformed call \"" + std::string(text) + "\": expected Type.Operation(ARG)";
            return std::nullopt;
        }
        head = text.substr(0, open);
        // Drops both parentheses: in A.b(1,2) the bracket is at 3 and the length is 8, which
        // leaves the 3 characters 1,2.
        argText = text.substr(open + 1, text.size() - open - 2);
        hasArg = true;
    }
    auto dot = head.find('.');
    if (dot == std::string_view::npos) {
        error = "expected Type.Operation, got \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    r.type = Registry::global().find(head.substr(0, dot));
    if (!r.type) {
        error = "unknown component type \"" + std::string(head.substr(0, dot)) + "\"";
        return std::nullopt;
    }
    r.op = r.type->op(head.substr(dot + 1));
    if (!r.op) {
        error = r.type->name + " has no operation \"" + std::string(head.substr(dot + 1)) + "\"";
        return std::nullopt;
    }
    // Empty parentheses mean the same as none: r.arg stays unset, and splitArgs() is not given a
    // text it would report as a missing argument.
    if (hasArg && !argText.empty()) {
        auto args = parseCallArgs(argText, error);
        if (!args) {
            error = "malformed call \"" + std::string(text) + "\": " + error;
            return std::nullopt;
        }
        r.arg = packArgs(std::move(*args));
    }
    std::string why;
    // The lookup by name only showed that the operation exists; this picks the overload that fits
    // the arguments.
    const OpInfo* fit = r.type->resolve(r.op->name, r.arg.value_or(Value()), false, &why);
    size_t given = r.arg ? unpackArgs(*r.arg).size() : 0;
    // Calling without an argument an operation that takes one is allowed only when that parameter
    // is an Object.
    if (fit && !r.arg && fit->params.size() == 1 && fit->params[0] != ArgKind::Object) fit = nullptr;
    // With more than one parameter the counts must agree, so two arguments for three parameters
    // are refused.
    if (!fit || (fit->params.size() > 1 && fit->params.size() != given)) {
        std::string takes;
        auto all = r.type->overloads(r.op->name);
        // Lists what each overload takes, so the message shows all the accepted forms.
        for (size_t k = 0; k < all.size(); ++k) takes += (k ? ", or " : "") + all[k]->takes();
        error = r.type->name + "." + r.op->name + " takes " + takes +
                (r.arg ? ", got " + r.arg->toText() : std::string());
        return std::nullopt;
    }
    r.op = fit;
    return r;
}

}  // namespace zb
