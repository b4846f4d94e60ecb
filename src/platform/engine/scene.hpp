#pragma once
// A scene: the root objects of one loaded scene file. Only a live scene runs component steps;
// a scene being loaded in the background and the resource holder are not live.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene_json.hpp"

namespace zb {

class Engine;
class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex, Engine* engine);
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }
    Engine& engine() const { return *engine_; }

    // A new root object (or child of parent), active, with its steps run if the scene is live.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* findPath(std::string_view path) const;  // "/Root/Child"
    size_t objectCount() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneLoader;
    friend struct CloneAccess;

    void adoptRoot(std::unique_ptr<GameObject> obj);
    void goLive();

    std::string name_;
    int buildIndex_;
    Engine* engine_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Every object path of a scene as it stands, for resolving many references at once (a scene
// load): each lookup answers as Scene::findPath would, in constant time. Built on first use;
// it does not follow later changes to the hierarchy.
class ScenePathIndex {
public:
    explicit ScenePathIndex(const Scene& scene) : scene_(scene) {}
    GameObject* find(std::string_view path);

private:
    // An open-addressing table over paths kept in one arena: a big scene's index costs no
    // allocation per object, to make or to free.
    struct Slot {
        std::string_view path;
        GameObject* obj = nullptr;
    };
    void build();
    void add(std::string_view path, GameObject* obj);
    const Scene& scene_;
    bool built_ = false;
    JsonArena text_;
    std::vector<Slot> slots_;
    size_t used_ = 0;
    std::string key_;
};

}  // namespace zb
