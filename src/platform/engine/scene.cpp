#include "platform/engine/scene.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/object.hpp"

namespace zb {

Scene::Scene(std::string name, int buildIndex, Engine* engine)
    : name_(std::move(name)), buildIndex_(buildIndex), engine_(engine) {}

Scene::~Scene() = default;

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name), this);
    GameObject* raw = obj.get();
    if (parent) {
        raw->scene_ = parent->scene_;
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
        if (parent->activeInHierarchy()) raw->runActivation();
    } else {
        roots_.push_back(std::move(obj));
        if (live_) raw->runActivation();
    }
    return raw;
}

void Scene::adoptRoot(std::unique_ptr<GameObject> obj) {
    obj->setSceneRecursive(this);
    obj->parent_ = nullptr;
    roots_.push_back(std::move(obj));
}

void Scene::goLive() {
    if (live_) return;
    live_ = true;
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->runActivation();
}

GameObject* Scene::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first || r->destroyPending()) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* found = r->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

size_t Scene::objectCount() const {
    size_t n = 0;
    std::vector<const GameObject*> stack;
    for (auto& r : roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        ++n;
        for (auto& c : o->children()) stack.push_back(c.get());
    }
    return n;
}

}  // namespace zb
