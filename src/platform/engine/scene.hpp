#pragma once
// A scene: the root objects of one loaded scene file. Only a live scene runs component steps;
// a scene being loaded in the background and the resource holder are not live.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace zb
