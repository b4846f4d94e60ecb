#pragma once
// Script targets:
//   /Canvas/HomeMenu/PlayButton          an object by path
//   PlayerInfoSettings                   the object carrying the first component of that type
//                                        (active ones first, then inactive, hierarchy order)
//   GameManager.levelCompletedScreen     a member of that component
//   ModeSelectionScript.levelSelection[1]
//   BikeSelectionScript.bikes[1].BikeInfo.price   a member holding an object goes on with a
//                                        component type on it and its member
//   tag:coin                             the active object with that tag nearest the active bike

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/reflection.hpp"

namespace zb {

struct Target {
    GameObject* object = nullptr;     // the object the target names, if any
    Component* component = nullptr;   // the component whose member was read, or that was named
    std::optional<Value> value;       // the member's value, when a member was named

    // Where a member lives, so set-field can write it back.
    Component* owner = nullptr;
    const FieldInfo* field = nullptr;
    std::vector<std::variant<size_t, std::string>> subpath;  // list indices, record fields
    std::optional<FieldType> leafType;
};

struct TargetContext {
    Engine& engine;
    // The position tag: targets are measured from (the active bike); empty: hierarchy order.
    std::function<std::optional<Vec3>()> bikePosition;
};

// Resolves a target; nullopt with error naming what could not be found.
std::optional<Target> resolveTarget(const TargetContext& ctx, std::string_view text,
                                    std::string& error);

// Writes a value (script text: a number, true/false, null, "@/path", a JSON list, or text) to
// the member a target names.
bool setTarget(const TargetContext& ctx, const Target& target, std::string_view text, bool quoted,
               std::string& error);

// `Type.Operation` or `Type.Operation(ARG)`; ARG a number, a quoted string or a bare word.
// Type.Operation(ARGS): arguments separated by commas, each a number, true or false, a quoted
// or bare string, or a vector (x, y, z) or (x, y, z, w). `op` is the overload they fit and
// `arg` holds them packed (see OpInfo).
struct OperationRef {
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    std::optional<Value> arg;
};
std::optional<std::vector<Value>> parseCallArgs(std::string_view text, std::string& error);
std::optional<OperationRef> parseOperation(std::string_view text, std::string& error);

}  // namespace zb
