#pragma once
// Engine::forEachObject: every object of the loaded scenes, persistent ones first, in hierarchy
// order. A template over the visitor, so it lives apart from engine.hpp with the scene and
// object headers it walks.

#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene.hpp"

namespace zb {

template <class F>
void Engine::forEachObject(F&& f, bool includeInactive) const {
    std::vector<GameObject*> stack;
    auto walk = [&](const Scene* s) {
        if (!s) return;
        for (auto it = s->roots().rbegin(); it != s->roots().rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!includeInactive && !o->activeInHierarchy()) continue;
            f(*o);
            auto& ch = o->children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
        }
    };
    walk(persistent_.get());
    walk(active_.get());
}

}  // namespace zb
