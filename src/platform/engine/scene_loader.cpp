/*
 * Turns scene and template JSON into game objects in two passes. The first builds the object tree
 * in a staging scene, creates or finds the components and queues their JSON in pending_. The
 * second, applyFields, converts the queued values by field type and sets them; by then the whole
 * tree exists, so a reference may name an object that comes later in the file. The roots move to
 * the target scene once both passes succeed, and staging destroys them otherwise. The converters
 * report a problem as nullopt plus an error text with a JSON pointer, which the loader hands to
 * fail() to label, store and log.
 */
#include "platform/engine/scene_loader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene.hpp"

namespace zb {


namespace {

// Cuts a dumped value for an error message: up to 60 bytes stay as they are, while a longer dump
// keeps its first 57 and gains three dots, 60 in all.
template <class J>
std::string shown(const J& j) {
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// Appends key as a JSON pointer step ("~" and "/" escaped) without a string of its own.
void appendEscaped(std::string& out, std::string_view key) {
    // One pass over the key, so the "~" written in place of a "/" is not escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
}

std::string escapePointer(std::string_view key) {
    std::string out;
    appendEscaped(out, key);
    return out;
}

// Writes the common "expected ..., got ..." message. The result is false in every case, so a bool
// function can return it directly, while the converters write "return expected(...), std::nullopt"
// and let the comma operator drop it. An empty pointer means the document's root and is shown as
// "/".
template <class J>
bool expected(std::string& error, const std::string& pointer, std::string_view what,
              const J& got) {
    error = (pointer.empty() ? "/" : pointer) + ": expected " + std::string(what) + ", got " +
            shown(got);
    return false;
}

template <class J>
std::optional<float> number(const J& j) {
    // Checked first because SceneJson::get would turn a string or null into 0, hiding the mistake.
    if (!j.is_number()) return std::nullopt;
    return j.template get<float>();
}

// All or nothing: the array must have exactly N elements and each must be a number. With N = 3,
// [1, 2] and [1, 2, "3"] both give nullopt.
template <size_t N, class J>
std::optional<std::array<float, N>> numbers(const J& j) {
    if (!j.is_array() || j.size() != N) return std::nullopt;
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
        auto f = number(j[i]);
        if (!f) return std::nullopt;
        out[i] = *f;
    }
    return out;
}

// Returns 0 to 15, or -1 for a character that is no hex digit; upper and lower case are equal.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads "#RRGGBB", "#RRGGBBAA", or an array of three or four numbers. Without an alpha part the
// colour is opaque. Array numbers are taken as written, neither clamped nor divided by 255.
template <class J>
std::optional<Color> parseColor(const J& j) {
    if (j.is_string()) {
        std::string s = j.template get<std::string>();
        if (s.size() != 7 && s.size() != 9) return std::nullopt;
        if (s[0] != '#') return std::nullopt;
        float ch[4] = {1, 1, 1, 1};
        // Two digits per channel after the "#": a length of 7 gives three rounds and leaves alpha
        // at 1, a length of 9 gives four. "#FF8000" becomes 1, 128/255 (about 0.502), 0 and alpha
        // 1.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            ch[i] = float(hi * 16 + lo) / 255.0f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        if (j.size() == 3) {
            auto v = numbers<3>(j);
            if (!v) return std::nullopt;
            return Color{(*v)[0], (*v)[1], (*v)[2], 1.0f};
        }
        auto v = numbers<4>(j);
        if (!v) return std::nullopt;
        return Color{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
    }
    return std::nullopt;
}

// Two levels of emptiness: nullopt means failure, with error filled in, while an optional holding
// an empty Ref is the valid result for JSON null. Callers must test the optional first and then,
// where they need an object, the Ref inside.
template <class J>
std::optional<Ref<GameObject>> resolveObject(const J& j, const ResolveContext& ctx,
                                             const std::string& pointer, std::string& error) {
    if (j.is_null()) return Ref<GameObject>();
    if (!j.is_string()) {
        expected(error, pointer, "an object path like \"@/Root/Child\" or a template path", j);
        return std::nullopt;
    }
    std::string s = j.template get<std::string>();
    if (!s.empty() && s[0] == '@') {
        // The lookup gets the path without its "@", so "@/Root/Child" is searched as
        // "/Root/Child". The view points into s, which outlives the call. A context without a
        // findPath function resolves no such path.
        GameObject* o = ctx.findPath ? ctx.findPath(std::string_view(s).substr(1)) : nullptr;
        if (!o) {
            error = pointer + ": unresolved reference " + s + " (no such object)";
            return std::nullopt;
        }
        return refTo(o);
    }
    // Anything else names a template resource.
    GameObject* t = ctx.resources ? ctx.resources->loadTemplate(s) : nullptr;
    if (!t) {
        error = pointer + ": template \"" + s + "\" cannot be loaded: " +
                (ctx.resources ? ctx.resources->lastError() : std::string("no resources here"));
        return std::nullopt;
    }
    return refTo(t);
}

constexpr std::string_view kBindingArg =
    "an argument: a number, true or false, a string, null, [x, y, z] or [x, y, z, w]";

// One argument of a binding as written: which operation it suits is settled afterwards.
template <class J>
std::optional<Value> bindingArgFromJson(const J& j) {
    if (j.is_null()) return Value();
    if (j.is_boolean()) return Value(j.template get<bool>());
    // Whole numbers must be tested before numbers in general, since is_number() is true for them
    // too. This keeps 3 an integer argument and 3.0 a floating one, which the choice of overload
    // can depend on.
    if (j.is_number_integer()) return Value(j.template get<int64_t>());
    if (j.is_number()) return Value(j.template get<double>());
    if (j.is_string()) return Value(j.template get<std::string>());
    // A bare array stands for one vector, not for several arguments. Other lengths, and elements
    // that are not numbers, give nullopt, and the caller words the error.
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return std::nullopt;
            c[i] = j[i].template get<float>();
        }
        if (j.size() == 3) return Value(Vec3{c[0], c[1], c[2]});
        return Value(Vec4{c[0], c[1], c[2], c[3]});
    }
    return std::nullopt;
}

// Converts one JSON value by the kind of the field, calling itself for list elements and record
// fields. Being a template, it gives nlohmann::json and SceneJson the same rules and messages.
// Each kind reads its own part of type (enumeration, component, element or record) without a null
// check, so the type must carry the part that its kind needs. A nullopt result comes with error
// set, and pointer names the place.
template <class J>
std::optional<Value> valueFrom(const J& j, const FieldType& type, const ResolveContext& ctx,
                                   const std::string& pointer, std::string& error) {
    switch (type.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) return expected(error, pointer, "true or false", j), std::nullopt;
            return Value(j.template get<bool>());
        case FieldKind::Int: {
            int64_t v;
            // A floating number passes if it has no fraction: 5.0 becomes 5, and 5.5 is refused.
            // The limit of 3e9 is tested before the cast, so the conversion to int64_t stays in
            // range. The 32-bit check below is still needed: 2.5e9 passes here and fails there.
            if (j.is_number_integer()) v = j.template get<int64_t>();
            else if (j.is_number_float() && std::trunc(j.template get<double>()) == j.template get<double>() &&
                     std::abs(j.template get<double>()) < 3e9)
                v = int64_t(j.template get<double>());
            else return expected(error, pointer, "a whole number", j), std::nullopt;
            if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
                return expected(error, pointer, "a 32-bit whole number", j), std::nullopt;
            return Value(v);
        }
        case FieldKind::Float:
            if (!j.is_number()) return expected(error, pointer, "a number", j), std::nullopt;
            return Value(j.template get<double>());
        case FieldKind::String:
            if (!j.is_string()) return expected(error, pointer, "a string", j), std::nullopt;
            return Value(j.template get<std::string>());
        case FieldKind::Enum: {
            const EnumInfo* e = type.enumeration;
            std::string names;
            for (auto& [n, v] : e->values) names += (names.empty() ? "" : ", ") + n;
            // Accepts a name of the enum or a whole number that has a name in it. Both end as the
            // same int, so the stored value does not show which form was used. A number without a
            // name falls through to the error, which lists the names.
            if (j.is_string())
                if (const int* v = e->valueOf(j.template get<std::string>())) return Value(*v);
            if (j.is_number_integer() && e->nameOf(j.template get<int>())) return Value(j.template get<int>());
            return expected(error, pointer, "one of " + names + " (" + e->name + ")", j),
                   std::nullopt;
        }
        case FieldKind::Vec2: {
            auto v = numbers<2>(j);
            if (!v) return expected(error, pointer, "[x, y]", j), std::nullopt;
            return Value(Vec2{(*v)[0], (*v)[1]});
        }
        case FieldKind::Vec3: {
            auto v = numbers<3>(j);
            if (!v) return expected(error, pointer, "[x, y, z]", j), std::nullopt;
            return Value(Vec3{(*v)[0], (*v)[1], (*v)[2]});
        }
        case FieldKind::Color: {
            auto c = parseColor(j);
            if (!c) return expected(error, pointer, "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]", j),
                        std::nullopt;
            return Value(*c);
        }
        case FieldKind::Object: {
            auto o = resolveObject(j, ctx, pointer, error);
            if (!o) return std::nullopt;
            return Value(*o);
        }
        // The JSON names an object, and the value becomes its first component that is of the
        // wanted type or derives from it. Null gives an empty component reference.
        case FieldKind::Component: {
            auto o = resolveObject(j, ctx, pointer, error);
            if (!o) return std::nullopt;
            if (!*o) return Value(Ref<Component>());
            for (auto& c : (*o)->components())
                if (c->type().isA(*type.component)) return Value(refTo(c.get()));
            // Reading j as a string is sound here: resolveObject returns a filled reference for
            // string input alone, and the empty one was handled above.
            error = pointer + ": expected a " + type.component->name + " on " + j.template get<std::string>() +
                    ", which has none";
            return std::nullopt;
        }
        case FieldKind::Asset: {
            // Null is allowed and means no asset. A name must load now, so a missing asset fails
            // here with the reason from loadAsset and not when the asset is first used.
            if (j.is_null()) return Value();
            if (!j.is_string())
                return expected(error, pointer, "the name of a " + type.assetType, j), std::nullopt;
            std::string why;
            auto asset = ctx.resources ? ctx.resources->loadAsset(type.assetType, j.template get<std::string>(), why)
                                       : nullptr;
            if (!asset) {
                error = pointer + ": " + type.assetType + " \"" + j.template get<std::string>() +
                        "\" cannot be loaded: " + why;
                return std::nullopt;
            }
            return Value(AssetValue{type.assetType, j.template get<std::string>(), asset});
        }
        case FieldKind::List: {
            if (!j.is_array()) return expected(error, pointer, "a list ([...])", j), std::nullopt;
            Value::List out;
            for (size_t i = 0; i < j.size(); ++i) {
                // The index joins the pointer, so a bad third element of
                // "/objects/0/components/1/items" is reported at ".../items/2". One bad element
                // fails the whole list.
                auto v = valueFrom(j[i], *type.element, ctx, pointer + "/" + std::to_string(i), error);
                if (!v) return std::nullopt;
                out.push_back(std::move(*v));
            }
            return Value(std::move(out));
        }
        case FieldKind::Record: {
            const RecordInfo& r = *type.record;
            if (!j.is_object()) return expected(error, pointer, "a " + r.name + " object", j), std::nullopt;
            RecordValue out;
            // Only fields given in the JSON enter the record value; a field left out stays absent
            // and is not filled with a default here. An unknown key is an error, so a misspelt
            // name is not silently ignored.
            for (auto& [key, val] : j.items()) {
                const FieldInfo* f = r.field(key);
                std::string p = pointer + "/" + escapePointer(key);
                if (!f) {
                    error = p + ": " + r.name + " has no field \"" + std::string(key) + "\"";
                    return std::nullopt;
                }
                auto v = valueFrom(val, f->type, ctx, p, error);
                if (!v) return std::nullopt;
                out.fields.emplace_back(key, std::move(*v));
            }
            return Value(std::move(out));
        }
        // Each binding is settled in order: shape and keys, target object, component type and
        // operation name, arguments, overload, then object arguments. The later steps rely on the
        // earlier ones, for instance on "call" being a string and on the type being known.
        case FieldKind::Event: {
            if (!j.is_array())
                return expected(error, pointer, "a list of {\"target\", \"call\"} bindings", j), std::nullopt;
            Value::Bindings out;
            for (size_t i = 0; i < j.size(); ++i) {
                const J& b = j[i];
                std::string p = pointer + "/" + std::to_string(i);
                if (!b.is_object() || !b.contains("target") || !b.contains("call") ||
                    !b["call"].is_string())
                    return expected(error, p, "{\"target\": \"@/...\", \"call\": \"Type.Operation\"}", b),
                           std::nullopt;
                for (auto& [key, val] : b.items())
                    if (key != "target" && key != "call" && key != "arg" && key != "args") {
                        error = p + "/" + escapePointer(key) + ": unknown binding key (target, call, arg, args)";
                        return std::nullopt;
                    }
                auto target = resolveObject(b["target"], ctx, p + "/target", error);
                if (!target) return std::nullopt;
                std::string call = b["call"].template get<std::string>();
                // Splits at the first dot: "Door.Open" gives the type "Door" and the operation
                // "Open". Without a dot t stays null and the error below returns, so dot + 1 is
                // never computed from npos.
                size_t dot = call.find('.');
                const TypeInfo* t = dot == std::string::npos ? nullptr
                                                             : Registry::global().find(call.substr(0, dot));
                if (!t) {
                    error = p + "/call: expected \"Type.Operation\" with a known component type, got \"" + call + "\"";
                    return std::nullopt;
                }
                std::string opName = call.substr(dot + 1);
                // The full set of overloads is kept, because the error messages below list what
                // each of them takes.
                std::vector<const OpInfo*> ops = t->overloads(opName);
                if (ops.empty()) {
                    error = p + "/call: " + t->name + " has no operation \"" + opName + "\"";
                    return std::nullopt;
                }
                // With both keys ruled out, the code below can tell the two forms apart by testing
                // for "arg" alone.
                if (b.contains("arg") && b.contains("args")) {
                    error = p + ": give either \"arg\" or \"args\", not both";
                    return std::nullopt;
                }
                std::string argsAt = p + (b.contains("args") ? "/args" : "/arg");
                const J* argJson = b.contains("arg") ? &b["arg"] : b.contains("args") ? &b["args"] : nullptr;
                std::vector<Value> args;
                // Both forms end in one list. "arg": [1, 2, 3] is a single argument, a Vec3, while
                // "args": [1, 2, 3] is three numbers.
                if (b.contains("arg")) {
                    auto v = bindingArgFromJson(*argJson);
                    if (!v) return expected(error, argsAt, kBindingArg, *argJson), std::nullopt;
                    args.push_back(std::move(*v));
                } else if (b.contains("args")) {
                    if (!argJson->is_array())
                        return expected(error, argsAt, "a list of arguments ([...])", *argJson), std::nullopt;
                    for (size_t k = 0; k < argJson->size(); ++k) {
                        auto v = bindingArgFromJson((*argJson)[k]);
                        if (!v)
                            return expected(error, argsAt + "/" + std::to_string(k), kBindingArg, (*argJson)[k]),
                                   std::nullopt;
                        args.push_back(std::move(*v));
                    }
                }
                const OpInfo* op = t->resolve(opName, packArgs(args), true);
                // An operation whose one parameter is an object may be bound without an argument.
                // The args list then stays empty and is stored that way, so the count check below
                // must let this case through.
                bool objectLeftOut = args.empty() && op && op->params.size() == 1 &&
                                     op->params[0] == ArgKind::Object;
                // An overload can be found and still take a different number of arguments than
                // were written, so the counts are compared as well.
                if (!op || (op->params.size() != args.size() && !objectLeftOut)) {
                    const OpInfo* only = ops.size() == 1 ? ops[0] : nullptr;
                    // The message follows what was written: no argument and a single overload gets
                    // a hint on which key to use, no argument and several overloads gets the list
                    // of what they take, and a wrong argument is shown next to what was expected.
                    if (only && args.empty()) {
                        error = p + ": " + call + " takes " + only->takes() + "; give " +
                                (only->params.size() > 1 ? "them with \"args\"" : "it with \"arg\"");
                        return std::nullopt;
                    }
                    std::string takes;
                    for (size_t k = 0; k < ops.size(); ++k) takes += (k ? ", or " : "") + ops[k]->takes();
                    if (!argJson) {
                        error = p + ": " + call + " takes " + takes;
                        return std::nullopt;
                    }
                    return expected(error, argsAt, takes + " for " + call, *argJson), std::nullopt;
                }
                // Objects are named by path in scene data.
                for (size_t k = 0; k < args.size(); ++k) {
                    // Up to here an object argument is still the plain string or null from the
                    // JSON; now that the overload is known, its path can be resolved. Indexing
                    // params by k is in range, because args is either empty or as long as params.
                    if (op->params[k] != ArgKind::Object) continue;
                    const J& aj = b.contains("arg") ? *argJson : (*argJson)[k];
                    // The pointer for the error differs by form: ".../arg" for the single
                    // argument, ".../args/1" for the second in a list.
                    auto o = resolveObject(aj, ctx, b.contains("arg") ? argsAt : argsAt + "/" + std::to_string(k), error);
                    if (!o) return std::nullopt;
                    args[k] = Value(*o);
                }
                BindingValue bv{*target, t->name, op->name, packArgs(std::move(args))};
                // resolveObject accepts null as an empty reference, so a null target gets this
                // far. It must be refused before the component check below, which uses the object.
                if (!*target) {
                    error = p + "/target: a binding needs a target object";
                    return std::nullopt;
                }
                // Checked here so a binding that could never run fails the load, not the click.
                if (!(*target)->findComponent(t->name)) {
                    error = p + "/call: " + b["target"].template get<std::string>() + " has no " + t->name;
                    return std::nullopt;
                }
                out.push_back(std::move(bv));
            }
            return Value(std::move(out));
        }
    }
    // Reached when the kind has no case above.
    error = pointer + ": unsupported field type";
    return std::nullopt;
}

}  // namespace

std::optional<Value> valueFromJson(const nlohmann::json& j, const FieldType& type,
                                   const ResolveContext& ctx, const std::string& pointer,
                                   std::string& error) {
    return valueFrom(j, type, ctx, pointer, error);
}

std::optional<Value> valueFromJson(const SceneJson& j, const FieldType& type,
                                   const ResolveContext& ctx, const std::string& pointer,
                                   std::string& error) {
    return valueFrom(j, type, ctx, pointer, error);
}

using json = SceneJson;

// ---- loader -------------------------------------------------------------------------------

std::string lineAndColumn(std::string_view text, size_t byteOffset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < byteOffset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

SceneLoader::SceneLoader(Engine& engine, Log& log) : engine_(engine), log_(log) {}
SceneLoader::~SceneLoader() = default;

// Puts the label in front, so label_ must be set before anything can fail. It returns false so
// that a bool function can write "return fail(...)"; functions that return a pointer add ",
// nullptr".
bool SceneLoader::fail(std::string message) {
    error_ = label_ + ": " + message;
    log_.error(error_);
    return false;
}

// Returns a document stored in arena_, or null after reporting the error. The arena keeps its own
// copy of the strings, so text may go away once this returns.
const json* SceneLoader::parse(std::string_view text, std::string_view label) {
    label_ = std::string(label);
    try {
        return &parseSceneJson(text, arena_);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // The text before "syntax error" holds the library's own error id and position. It is cut
        // because the message already starts with the line and column. The parse_error handler has
        // to stand before the general one, which is its base class and would catch it first.
        if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
        fail(lineAndColumn(text, e.byte) + ": malformed JSON: " + what);
    } catch (const nlohmann::json::exception& e) {  // a number too large for a double
        fail(std::string("malformed JSON: ") + e.what());
    }
    return nullptr;
}

static bool readFile(const std::filesystem::path& file, std::string& out) {
    // Binary mode leaves line ends as they are, so the byte offset in a parse error matches the
    // file. An empty file is read successfully and is left for the parser to reject.
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool SceneLoader::loadFile(const std::filesystem::path& file, Scene& into) {
    std::string text;
    if (!readFile(file, text)) {
        // Normally parse() sets the label, but it is not reached when the file cannot be read.
        label_ = file.string();
        return fail("cannot read the file");
    }
    return loadText(text, file.string(), into);
}

bool SceneLoader::loadText(std::string_view text, std::string_view label, Scene& into) {
    const json* doc = parse(text, label);
    if (!doc) return false;
    const json& j = *doc;
    if (!j.is_object()) return fail("/: expected a scene object {\"scene\": ..., \"objects\": [...]}");
    // Unknown keys are errors at this level too, so a misspelt "objects" is named directly. The
    // "comment" key is accepted and not read.
    for (auto& [key, val] : j.items())
        if (key != "scene" && key != "objects" && key != "comment")
            return fail("/" + escapePointer(key) + ": unknown key (scene, objects, comment)");
    if (j.contains("scene") && !j["scene"].is_string())
        return fail("/scene: expected the scene's name as a string, got " + shown(j["scene"]));
    if (!j.contains("objects") || !j["objects"].is_array())
        return fail("/objects: expected a list of objects");
    // Objects are built apart from the target, under the same name and build index. Any return
    // before the move below destroys staging along with whatever was built so far.
    Scene staging(into.name(), into.buildIndex(), &engine_);
    if (!buildObjects(j["objects"], "/objects", staging, nullptr)) return false;
    if (!applyFields(staging)) return false;
    // Remembers where the new roots begin, so those already in the scene are not activated again:
    // with 3 roots present and 2 loaded, indices 3 and 4 are activated. Activation waits until all
    // new roots have been adopted.
    size_t first = into.roots_.size();
    for (auto& r : staging.roots_) into.adoptRoot(std::move(r));
    // The moves left null pointers in the list; they are dropped so staging ends with no entries.
    staging.roots_.clear();
    // Loaded into a live scene, the objects go live with it.
    if (into.live())
        for (size_t i = first; i < into.roots_.size(); ++i) into.roots_[i]->runActivation();
    return true;
}

// Loads one object with its children and hands it to holder, which owns it from then on. The
// returned pointer is therefore valid as long as holder keeps the object. Unlike loadText, it does
// not run activation.
GameObject* SceneLoader::loadTemplateFile(const std::filesystem::path& file, Scene& holder) {
    std::string text;
    label_ = file.string();
    if (!readFile(file, text)) return fail("cannot read the file"), nullptr;
    const json* doc = parse(text, file.string());
    if (!doc) return nullptr;
    const json& j = *doc;
    if (!j.is_object() || !j.contains("object") || !j["object"].is_object())
        return fail("/object: expected a template {\"object\": {...}}"), nullptr;
    Scene staging("template", -1, &engine_);
    if (!buildObject(j["object"], "/object", staging, nullptr)) return nullptr;
    if (!applyFields(staging)) return nullptr;
    // Without a parent, a successful buildObject adds exactly one root, so front() exists. The raw
    // pointer is taken before ownership moves away.
    GameObject* root = staging.roots_.front().get();
    holder.adoptRoot(std::move(staging.roots_.front()));
    staging.roots_.clear();
    return root;
}

bool SceneLoader::buildObjects(const json& list, const std::string& pointer, Scene& scene,
                               GameObject* parent) {
    // Every step down is a call here and in copying, activating and destroying the tree.
    if (depth_ >= kMaxObjectDepth)
        return fail(pointer + ": objects nested more than " + std::to_string(kMaxObjectDepth) +
                    " deep");
    // Counts the nested calls through buildObject. A failing child ends the loop through ok and
    // not by a return, so the count is lowered again on that path too.
    ++depth_;
    bool ok = true;
    if (!parent) scene.roots_.reserve(scene.roots_.size() + list.size());
    // One buffer for the pointers, here and below: a big scene would otherwise make and free a
    // string for every object and key, and the allocator's clean-ups grow with the heap.
    std::string p;
    for (size_t i = 0; ok && i < list.size(); ++i) {
        p.assign(pointer).append("/").append(std::to_string(i));
        ok = buildObject(list[i], p, scene, parent);
    }
    --depth_;
    return ok;
}

// Starts from a default RectSpec and changes what the keys name. The result is complete in itself,
// so buildObject replaces the object's whole rect with it: for a template copy, keys left out go
// back to the defaults and not to the template's values.
static std::optional<RectSpec> parseRect(const json& j, const std::string& p, std::string& error) {
    if (!j.is_object()) return expected(error, p, "a rect {\"anchor\", \"pos\", \"size\"}", j), std::nullopt;
    RectSpec r;
    // x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top. Equal
    // minimum and maximum pin the rect to a point or line; "stretch-top" spans x 0 to 1 at y 1.
    // The names are repeated in the error message below, so a new preset has to be added in both
    // places.
    static const std::pair<const char*, std::array<float, 6>> presets[] = {
        // name, anchorMin xy, anchorMax xy, pivot xy
        {"center", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"top", {0.5f, 1, 0.5f, 1, 0.5f, 1}},
        {"bottom", {0.5f, 0, 0.5f, 0, 0.5f, 0}},
        {"left", {0, 0.5f, 0, 0.5f, 0, 0.5f}},
        {"right", {1, 0.5f, 1, 0.5f, 1, 0.5f}},
        {"top-left", {0, 1, 0, 1, 0, 1}},
        {"top-right", {1, 1, 1, 1, 1, 1}},
        {"bottom-left", {0, 0, 0, 0, 0, 0}},
        {"bottom-right", {1, 0, 1, 0, 1, 0}},
        {"stretch", {0, 0, 1, 1, 0.5f, 0.5f}},
        {"stretch-top", {0, 1, 1, 1, 0.5f, 1}},
        {"stretch-bottom", {0, 0, 1, 0, 0.5f, 0}},
        {"stretch-left", {0, 0, 0, 1, 0, 0.5f}},
        {"stretch-right", {1, 0, 1, 1, 1, 0.5f}},
        {"stretch-horizontal", {0, 0.5f, 1, 0.5f, 0.5f, 0.5f}},
        {"stretch-vertical", {0.5f, 0, 0.5f, 1, 0.5f, 0.5f}},
    };
    // Members come sorted by key, and "anchor" sorts before "anchorMax", "anchorMin" and "pivot".
    // Explicit values therefore override the preset wherever they stand in the file: {"pivot": [0,
    // 1], "anchor": "top"} keeps the top anchors and ends with the pivot 0, 1.
    for (auto& [key, val] : j.items()) {
        std::string kp = p + "/" + escapePointer(key);
        if (key == "anchor") {
            bool found = false;
            if (val.is_string())
                for (auto& [name, v] : presets)
                    if (val.get<std::string>() == name) {
                        r.anchorMin = {v[0], v[1]};
                        r.anchorMax = {v[2], v[3]};
                        r.pivot = {v[4], v[5]};
                        found = true;
                    }
            if (!found)
                return expected(error, kp, "an anchor preset (center, top, bottom, left, right, "
                                "top-left, top-right, bottom-left, bottom-right, stretch, "
                                "stretch-top, stretch-bottom, stretch-left, stretch-right, "
                                "stretch-horizontal, stretch-vertical)", val), std::nullopt;
        } else if (key == "anchorMin" || key == "anchorMax" || key == "pivot" || key == "pos" ||
                   key == "size") {
            auto v = numbers<2>(val);
            if (!v) return expected(error, kp, "[x, y]", val), std::nullopt;
            Vec2 x{(*v)[0], (*v)[1]};
            if (key == "anchorMin") r.anchorMin = x;
            else if (key == "anchorMax") r.anchorMax = x;
            else if (key == "pivot") r.pivot = x;
            else if (key == "pos") r.pos = x;
            else r.size = x;
        } else {
            error = kp + ": unknown rect key (anchor, anchorMin, anchorMax, pivot, pos, size)";
            return std::nullopt;
        }
    }
    return r;
}

// Creates the object, or copies a template, and attaches it before reading the other keys. On an
// error the unfinished object already belongs to the staging scene and goes with it, so the early
// returns need no clean-up. Component fields are not set here, just queued.
bool SceneLoader::buildObject(const json& j, const std::string& p, Scene& scene,
                              GameObject* parent) {
    if (!j.is_object()) return fail(p + ": expected an object {\"name\": ...}, got " + shown(j));
    GameObject* obj = nullptr;
    const json* templ = j.find("template");
    if (templ) {
        if (!templ->is_string())
            return fail(p + "/template: expected a template path, got " + shown(*templ));
        GameObject* t = engine_.resources().loadTemplate(templ->str());
        if (!t) return fail(p + "/template: template \"" + templ->get<std::string>() +
                            "\" cannot be loaded: " + engine_.resources().lastError());
        auto copy = cloneDetached(*t, scene);
        obj = copy.get();
        // The copy comes without a parent, so both directions are linked here: the parent owns the
        // child, and the child points back. obj stays valid after the move, since moving the
        // unique_ptr does not move the object.
        if (parent) {
            copy->parent_ = parent;
            parent->children_.push_back(std::move(copy));
        } else {
            scene.roots_.push_back(std::move(copy));
        }
    } else {
        // A name is required only without a template; a template copy may leave it out, or give
        // one to replace its own.
        const json* name = j.find("name");
        if (!name || !name->is_string())
            return fail(p + "/name: every object needs a name (a string)");
        auto fresh = std::make_unique<GameObject>(name->get<std::string>(), &scene);
        obj = fresh.get();
        if (parent) {
            fresh->parent_ = parent;
            parent->children_.push_back(std::move(fresh));
        } else {
            scene.roots_.push_back(std::move(fresh));
        }
    }

    // A key's pointer is only made for an error or for what lies below the key.
    auto at = [&p](std::string_view key) {
        std::string kp = p + "/";
        appendEscaped(kp, key);
        return kp;
    };
    // Members come in key order, not in the order of the file. "children" is therefore built
    // before "components", and the children's fields are queued, and later set, ahead of their
    // parent's.
    for (auto& [key, val] : j.items()) {
        if (key == "name") {
            if (!val.is_string()) return fail(at(key) + ": expected a string, got " + shown(val));
            if (templ) obj->setName(val.get<std::string>());  // a fresh object has it already
        } else if (key == "tag") {
            if (!val.is_string()) return fail(at(key) + ": expected a string, got " + shown(val));
            obj->setTag(val.get<std::string>());
        } else if (key == "active") {
            if (!val.is_boolean()) return fail(at(key) + ": expected true or false, got " + shown(val));
            // Sets just the flag. No component steps run while the tree is being built; loadText
            // activates the roots at the end if the target scene is live.
            obj->activeSelf_ = val.get<bool>();
        } else if (key == "layer") {
            if (!val.is_number_integer())
                return fail(at(key) + ": expected a whole number, got " + shown(val));
            obj->setLayer(val.get<int>());
        } else if (key == "position" || key == "rotation") {
            auto v = numbers<3>(val);
            if (!v) return fail(at(key) + ": expected [x, y, z], got " + shown(val));
            Vec3 x{(*v)[0], (*v)[1], (*v)[2]};
            if (key == "position") obj->transform().setLocalPosition(x);
            else obj->transform().setLocalEulerAngles(x);
        } else if (key == "scale") {
            // A single number scales all three axes alike: 2 becomes 2, 2, 2.
            if (auto s = number(val)) obj->transform().setLocalScale({*s, *s, *s});
            else if (auto v = numbers<3>(val)) obj->transform().setLocalScale({(*v)[0], (*v)[1], (*v)[2]});
            else return fail(at(key) + ": expected a number or [x, y, z], got " + shown(val));
        } else if (key == "rect") {
            std::string why;
            auto r = parseRect(val, at(key), why);
            if (!r) return fail(why);
            obj->rect() = *r;
        } else if (key == "components") {
            std::string kp = at(key), cp;
            if (!val.is_array()) return fail(kp + ": expected a list of components");
            for (size_t i = 0; i < val.size(); ++i) {
                const json& cj = val[i];
                cp.assign(kp).append("/").append(std::to_string(i));
                const json* typeName = cj.is_object() ? cj.find("type") : nullptr;
                if (!typeName || !typeName->is_string())
                    return fail(cp + "/type: every component needs a type name");
                const TypeInfo* t = Registry::global().find(typeName->str());
                if (!t) return fail(cp + "/type: unknown component type \"" +
                                    typeName->get<std::string>() + "\"");
                Component* c = nullptr;
                // The type must match exactly; a derived type does not count. If the template
                // carries several components of this type, the last one is taken. A type that the
                // template lacks is added as a new component, and without a template each entry
                // makes its own.
                if (templ)  // an override of a component the template carries
                    for (auto& existing : obj->components())
                        if (&existing->type() == t) c = existing.get();
                if (!c) {
                    // A registered type may have no create function; it can be looked up by name
                    // but not made from scene data.
                    if (!t->create)
                        return fail(cp + "/type: \"" + typeName->get<std::string>() +
                                    "\" cannot be created on its own");
                    auto made = t->create();
                    made->object_ = obj;
                    c = made.get();
                    obj->components_.push_back(std::move(made));
                }
                // Fields wait until the tree is complete, because they may refer to objects not
                // built yet. The pointer text is copied into the arena since cp is overwritten on
                // the next round; the JSON value already lives there, so its address stays valid.
                pending_.push_back({c, &cj, arena_.keep(cp)});
            }
        } else if (key == "children") {
            std::string kp = at(key);
            if (!val.is_array()) return fail(kp + ": expected a list of objects");
            // The failing call below has already reported its error, so false is passed up without
            // another message.
            if (!buildObjects(val, kp, scene, obj)) return false;
        } else if (key == "template" || key == "comment") {
        } else {
            return fail(at(key) + ": unknown object key (name, tag, active, layer, position, "
                                  "rotation, scale, rect, components, children, template, comment)");
        }
    }
    return true;
}

// Second pass, run once the whole tree is in scene. References starting with "@" are looked up in
// this scene, the staging one, so they reach objects of the same load and not those already in the
// target.
bool SceneLoader::applyFields(Scene& scene) {
    // The index is built at the first lookup and does not follow later changes, so the hierarchy
    // must stay as it is during the loop. The context's lambda refers to it, and both live until
    // the end of this function.
    ScenePathIndex index(scene);
    ResolveContext ctx{[&index](std::string_view path) { return index.find(path); },
                       &engine_.resources()};
    std::string kp;
    for (auto& pf : pending_) {
        Component& c = *pf.component;
        for (auto& [key, val] : pf.json->items()) {
            kp.assign(pf.pointer).append("/");
            appendEscaped(kp, key);
            // The type was used when the component was made or found, so it is skipped and not
            // looked up as a field.
            if (key == "type") continue;
            // This key belongs to the component itself, so it is handled ahead of the field
            // lookup, and a registered field of the same name could not be set from scene data.
            if (key == "enabled") {
                if (!val.is_boolean()) return fail(kp + ": expected true or false, got " + shown(val));
                c.enabled_ = val.get<bool>();
                continue;
            }
            // Both checks come before the conversion, so an unknown or read-only field is reported
            // as such, whatever its value looks like.
            const FieldInfo* f = c.type().field(key);
            if (!f) return fail(kp + ": " + std::string(c.typeName()) + " has no field \"" + std::string(key) + "\"");
            if (f->readOnly) return fail(kp + ": " + std::string(c.typeName()) + "." + std::string(key) + " is read only");
            std::string why;
            auto v = valueFromJson(val, f->type, ctx, kp, why);
            if (!v) return fail(why);
            f->set(static_cast<Component*>(&c), *v);
        }
    }
    pending_.clear();
    return true;
}

}  // namespace zb
