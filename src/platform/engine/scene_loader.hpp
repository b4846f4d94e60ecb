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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/reflection.hpp"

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

// Memory for a loader's parsed JSON, taken in big blocks and freed in one go: a big scene's
// document is a node per value, and freeing those one by one costs about as much as parsing.
class JsonArena {
public:
    // While a scope is open, JSON values made on this thread take their memory from the arena.
    class Scope {
    public:
        explicit Scope(JsonArena& arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        JsonArena* previous_;
    };

    JsonArena() = default;
    ~JsonArena();
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    void* take(size_t bytes);

private:
    static constexpr size_t kFirstBlock = size_t(16) << 10;
    static constexpr size_t kLargestBlock = size_t(1) << 20;
    std::vector<std::byte*> blocks_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
};

void* arenaAllocate(size_t bytes);
void arenaDeallocate(void* memory);

template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(arenaAllocate(n * sizeof(T))); }
    void deallocate(T* p, size_t) { arenaDeallocate(p); }
    friend bool operator==(const ArenaAllocator&, const ArenaAllocator&) { return true; }
};

// The loader's JSON: nlohmann::json with its nodes in a JsonArena while one is open.
using SceneJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, double, ArenaAllocator>;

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
    bool parse(std::string_view text, std::string_view label, SceneJson& out);
    bool buildObjects(const SceneJson& list, const std::string& pointer, Scene& scene,
                      GameObject* parent);
    bool buildObject(const SceneJson& j, const std::string& pointer, Scene& scene,
                     GameObject* parent);
    bool applyFields(Scene& scene);

    struct PendingFields {
        Component* component;
        const SceneJson* json;
        std::string pointer;
    };

    static constexpr int kMaxObjectDepth = 64;

    Engine& engine_;
    Log& log_;
    int depth_ = 0;
    std::string label_;
    std::string error_;
    std::vector<PendingFields> pending_;
    JsonArena arena_;  // before docs_, which live in it
    std::vector<std::unique_ptr<SceneJson>> docs_;
};

// A copy of an object tree with its components, outside any hierarchy; references that point
// inside the source tree point inside the copy. No steps run.
std::unique_ptr<GameObject> cloneDetached(const GameObject& source, Scene& scene);

}  // namespace zb
