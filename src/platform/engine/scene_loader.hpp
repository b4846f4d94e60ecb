#pragma once
// Scene data: JSON object trees whose component fields are set through the reflection
// registry. The format is documented in docs/scene-format.md.
//
// A malformed file, an unknown type or field, a value of the wrong type or a reference that
// does not resolve is one error naming the file, the JSON pointer and what was expected; the
// scene is then not loaded.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/reflection.hpp"
#include "platform/engine/scene_json.hpp"

namespace zb {

class Engine;
class Log;
class Scene;
class GameObject;
class Resources;

// How references in a value are resolved: "@/Root/Child" paths and resource paths.
struct ResolveContext {
    std::function<GameObject*(std::string_view path)> findPath;
    Resources* resources = nullptr;
};

// "line L, column C" of a byte offset in a text (JSON parse errors give the offset).
std::string lineAndColumn(std::string_view text, size_t byteOffset);

// Converts scene-data JSON to a field value of the given type. On failure returns nullopt and
// sets error to "<pointer>: <what was expected>, got <what was found>".
std::optional<Value> valueFromJson(const nlohmann::json& j, const FieldType& type,
                                   const ResolveContext& ctx, const std::string& pointer,
                                   std::string& error);
std::optional<Value> valueFromJson(const SceneJson& j, const FieldType& type,
                                   const ResolveContext& ctx, const std::string& pointer,
                                   std::string& error);

class SceneLoader {
public:
    SceneLoader(Engine& engine, Log& log);
    ~SceneLoader();

    bool loadFile(const std::filesystem::path& file, Scene& into);
    bool loadText(std::string_view text, std::string_view label, Scene& into);
    // A template file holds one object: {"object": {...}}. Its root goes into holder.
    GameObject* loadTemplateFile(const std::filesystem::path& file, Scene& holder);

    const std::string& error() const { return error_; }

private:
    bool fail(std::string message);
    const SceneJson* parse(std::string_view text, std::string_view label);
    bool buildObjects(const SceneJson& list, const std::string& pointer, Scene& scene,
                      GameObject* parent);
    bool buildObject(const SceneJson& j, const std::string& pointer, Scene& scene,
                     GameObject* parent);
    bool applyFields(Scene& scene);

    struct PendingFields {
        Component* component;
        const SceneJson* json;
        std::string_view pointer;  // kept in arena_
    };

    static constexpr int kMaxObjectDepth = 64;

    Engine& engine_;
    Log& log_;
    int depth_ = 0;
    std::string label_;
    std::string error_;
    std::vector<PendingFields> pending_;
    JsonArena arena_;  // the parsed files and the pointers of pending_
};

// A copy of an object tree with its components, outside any hierarchy; references that point
// inside the source tree point inside the copy. No steps run.
std::unique_ptr<GameObject> cloneDetached(const GameObject& source, Scene& scene);

}  // namespace zb
