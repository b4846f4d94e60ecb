// Copies of object trees: templates, particle effects, floating texts, reward cards.

#include <map>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_loader.hpp"

namespace zb {

// Optional placement for a copy; a null pointer to it means the copy keeps the source's local
// transform.
struct Engine::Pose {
    Vec3 position;
    Quat rotation;
};

// Copies a tree in two passes. copyTree creates the objects and components and records which copy
// stands for which original; copyFields then fills in the fields. A field may refer to an object
// later in the tree, so the maps must be complete before the first field is copied. Use a fresh
// instance for each clone.
struct CloneAccess {
    std::map<const GameObject*, GameObject*> objects;
    std::map<const Component*, Component*> components;
    // Creation order, an object's components before those of its children. Walking the components
    // map instead would follow pointer values, which can change from run to run.
    std::vector<std::pair<const Component*, Component*>> order;

    // The root's parent is left unset for the caller. The active flag is copied directly, without
    // running activation.
    std::unique_ptr<GameObject> copyTree(const GameObject& src, Scene& scene) {
        auto dst = std::make_unique<GameObject>(src.name(), &scene);
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        dst->rect_ = src.rect_;
        dst->transform_.setLocalPosition(src.transform_.localPosition());
        dst->transform_.setLocalRotation(src.transform_.localRotation());
        dst->transform_.setLocalScale(src.transform_.localScale());
        objects[&src] = dst.get();
        for (auto& c : src.components_) {
            // A component whose type has no create function is left out. It gets no map entry, so
            // references to it keep pointing at the source's component.
            if (!c->type().create) continue;
            auto copy = c->type().create();
            copy->object_ = dst.get();
            copy->enabled_ = c->enabled_;
            components[c.get()] = copy.get();
            order.emplace_back(c.get(), copy.get());
            dst->components_.push_back(std::move(copy));
        }
        for (auto& ch : src.children_) {
            // Children already marked for destruction are not copied; the root itself is not
            // tested.
            if (ch->destroyPending_) continue;
            auto copy = copyTree(*ch, scene);
            copy->parent_ = dst.get();
            dst->children_.push_back(std::move(copy));
        }
        return dst;
    }

    // Redirects references that point inside the copied tree and leaves those pointing outside it
    // alone. A binding that targets the source's own child ends up on the copy's child, while one
    // that targets another object stays shared. Lists, records and binding arguments are searched
    // recursively, as they can hold references at any depth.
    void remap(Value& v) const {
        if (auto* o = std::get_if<Ref<GameObject>>(&v.data)) {
            if (auto it = objects.find(o->get()); it != objects.end()) *o = refTo(it->second);
        } else if (auto* c = std::get_if<Ref<Component>>(&v.data)) {
            if (auto it = components.find(c->get()); it != components.end())
                *c = refTo(it->second);
        } else if (auto* l = std::get_if<Value::List>(&v.data)) {
            for (auto& e : *l) remap(e);
        } else if (auto* r = std::get_if<RecordValue>(&v.data)) {
            for (auto& [n, e] : r->fields) remap(e);
        } else if (auto* b = std::get_if<Value::Bindings>(&v.data)) {
            for (auto& bind : *b) {
                if (auto it = objects.find(bind.target.get()); it != objects.end())
                    bind.target = refTo(it->second);
                remap(bind.arg);
            }
        }
    }

    void copyFields() const {
        for (const auto& pair : order) {
            const auto* src = pair.first;  // not a structured binding: lambdas below use it
            auto* dst = pair.second;
            src->type().forEachField([&](const FieldInfo& f) {
                // A static field belongs to the type, not to one component, so there is nothing to
                // copy.
                if (f.isStatic || f.readOnly) return;
                Value v = f.get(static_cast<const Component*>(src));
                remap(v);
                f.set(static_cast<Component*>(dst), v);
            });
            // Runs after this component's reflected fields are set, but components later in order
            // have not had theirs copied yet.
            dst->cloneFrom(*src);
        }
    }
};

// The result belongs to the caller: it has the scene set but is not among its roots, and its
// activation has not run.
std::unique_ptr<GameObject> cloneDetached(const GameObject& source, Scene& scene) {
    CloneAccess access;
    auto root = access.copyTree(source, scene);
    access.copyFields();
    return root;
}

GameObject* Engine::instantiate(const GameObject& source, GameObject* parent) {
    return instantiateAt(source, parent, nullptr);
}

GameObject* Engine::instantiate(const GameObject& source, Vec3 position, Quat rotation,
                                GameObject* parent) {
    Pose pose{position, rotation};
    return instantiateAt(source, parent, &pose);
}

// Placed before its steps run, so an enable step sees where it is.
GameObject* Engine::instantiateAt(const GameObject& source, GameObject* parent, const Pose* pose) {
    // A parent decides the scene, so the copy lands in the parent's scene even when another one is
    // active.
    Scene* scene = parent ? parent->scene() : active_.get();
    if (!scene) {
        log_.error("cannot copy " + source.name() + ": no scene is loaded");
        return nullptr;
    }
    auto copy = cloneDetached(source, *scene);
    // Taken before the move below, which empties copy.
    GameObject* raw = copy.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(copy));
    } else {
        scene->roots_.push_back(std::move(copy));
    }
    if (pose) raw->transform().setPositionAndRotation(pose->position, pose->rotation);
    // Under an inactive parent, or as a root in a scene that is not live, the copy is attached and
    // placed but not activated here.
    bool live = parent ? parent->activeInHierarchy() : scene->live();
    if (live) raw->runActivation();
    return raw;
}

}  // namespace zb
