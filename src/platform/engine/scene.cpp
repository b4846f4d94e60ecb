/*
 * Keeps a scene's tree of objects and finds objects in it by path. Roots are owned by the scene
 * and children by their parent, and an object is linked into the tree before its activation runs,
 * so its steps can see where they are. findPath walks the live tree on each call, while
 * ScenePathIndex records every reachable path once in a hash table for bulk lookups. The two must
 * agree on which of several equal names wins, so a change to one walk needs the same change in the
 * other.
 */
#include "platform/engine/scene.hpp"

#include <algorithm>
#include <functional>

#include "platform/engine/engine.hpp"
#include "platform/engine/object.hpp"

namespace zb {

Scene::Scene(std::string name, int buildIndex, Engine* engine)
    : name_(std::move(name)), buildIndex_(buildIndex), engine_(engine) {}

// Defined here because deleting the roots needs the complete GameObject type, which the header
// only declares.
Scene::~Scene() = default;

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name), this);
    GameObject* raw = obj.get();
    if (parent) {
        // The parent's scene wins over the one this was called on.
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

// Takes ownership but activates nothing; that is left to the caller.
void Scene::adoptRoot(std::unique_ptr<GameObject> obj) {
    obj->setSceneRecursive(this);
    obj->parent_ = nullptr;
    roots_.push_back(std::move(obj));
    GameObject::hierarchyChanged();
}

void Scene::goLive() {
    if (live_) return;
    live_ = true;
    // Indexed, with the size read again each time: a step that creates a root may move the
    // vector's storage.
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->runActivation();
}

GameObject* Scene::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first || r->destroyPending()) continue;
        if (slash == std::string_view::npos) return r.get();
        // A miss below this root does not end the search, since a later root of the same name may
        // have the child.
        if (auto* found = r->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void ScenePathIndex::build() {
    built_ = true;
    // A power of two, so that a mask can replace the modulo: 20 roots need 40 slots and get 64.
    size_t capacity = 16;
    while (capacity < 2 * scene_.roots().size()) capacity *= 2;
    slots_.assign(capacity, Slot{});
    // As findPath walks: every root of the first name in turn, then always the first child of
    // each name below it, so later siblings of a name (and all under them) are never reached.
    struct Visit {
        GameObject* obj;
        std::string_view path;
    };
    std::vector<Visit> stack;
    std::string joined;
    auto childPath = [this, &joined](std::string_view parent, std::string_view name) {
        joined.assign(parent).append("/").append(name);
        return text_.keep(joined);
    };
    // Pushed in reverse so the first root is popped first; add() keeps the first object it gets
    // for a path.
    for (auto it = scene_.roots().rbegin(); it != scene_.roots().rend(); ++it)
        stack.push_back({it->get(), text_.keep((*it)->name())});
    std::vector<std::string_view> seen;
    std::vector<Visit> below;
    while (!stack.empty()) {
        Visit v = stack.back();
        stack.pop_back();
        // A name with a slash could not be matched part by part, so its whole subtree is left out.
        if (v.obj->destroyPending() || v.obj->name().find('/') != std::string::npos) continue;
        add(v.path, v.obj);
        seen.clear();
        below.clear();
        for (auto& ch : v.obj->children()) {
            if (ch->destroyPending()) continue;
            // With roots A and A, both are walked, but of two children named B under one parent
            // only the first is.
            if (std::find(seen.begin(), seen.end(), ch->name()) != seen.end()) continue;
            seen.push_back(ch->name());
            below.push_back({ch.get(), childPath(v.path, ch->name())});
        }
        stack.insert(stack.end(), below.rbegin(), below.rend());
    }
}

void ScenePathIndex::add(std::string_view path, GameObject* obj) {
    // At most half full, so a probe soon meets an empty slot.
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (auto& s : old)
            if (s.obj) add(s.path, s.obj);
    }
    size_t mask = slots_.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(path) & mask;; i = (i + 1) & mask) {
        if (!slots_[i].obj) {
            slots_[i] = {path, obj};
            ++used_;
            return;
        }
        if (slots_[i].path == path) return;  // the first in walking order is the one findPath finds
    }
}

GameObject* ScenePathIndex::find(std::string_view path) {
    if (!built_) build();
    // Empty parts ("A//B", a leading or trailing slash) count for nothing, as in findPath.
    key_.clear();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        if (!key_.empty()) key_ += '/';
        key_ += part;
    }
    size_t mask = slots_.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(key_) & mask;; i = (i + 1) & mask) {
        // Entries are never removed, so an empty slot proves that the path is absent.
        if (!slots_[i].obj) return nullptr;
        if (slots_[i].path == key_) return slots_[i].obj;
    }
}

// Counts inactive objects and those waiting to be destroyed too; the explicit stack avoids
// recursion on deep trees.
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
