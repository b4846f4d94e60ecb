/*
 * Keeps run-time listeners in one list and raises the event by calling them. Both ways of adding
 * append an entry with a fresh serial; an empty callback marks an entry that names an operation.
 * Raising runs the scene bindings through runBinding, then finds the listeners again by serial, so
 * the list may change meanwhile.
 */
#include "platform/engine/event.hpp"

#include <algorithm>

#include "platform/engine/log.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void Event::addListener(Component& target, std::string_view operation) {
    listeners_.push_back({refTo(&target), std::string(operation), nullptr, ++serial_});
}

void Event::addCallback(Component& owner, std::string_view key, std::function<void()> fn) {
    // The key is stored where a named operation would be, so removeListener with the owner and key
    // takes a callback away too.
    listeners_.push_back({refTo(&owner), std::string(key), std::move(fn), ++serial_});
}

void Event::removeListener(Component& target, std::string_view operation) {
    // Removes the most recently added match, as a multicast delegate does.
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (it->target.get() == &target && it->operation == operation) {
            // base() of a reverse iterator points one past its element, so step on first: for the
            // last of three entries, next(it).base() is index 2.
            listeners_.erase(std::next(it).base());
            return;
        }
    }
}

void Event::removeAllOf(const Component& target) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.target.get() == &target; });
}

size_t Event::listenerCount() const {
    return size_t(std::count_if(listeners_.begin(), listeners_.end(),
                                [](const Listener& l) { return bool(l.target); }));
}

bool Event::hasListener(std::string_view componentType, std::string_view operation) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
        const Component* c = l.target.get();
        // A callback's key is not an operation name, and the type name must match exactly; base
        // types do not count as they do in findComponent.
        return c && !l.callback && l.operation == operation && c->typeName() == componentType;
    });
}

bool runBinding(const BindingValue& b, Log& log) {
    GameObject* obj = b.target.get();
    if (!obj) {
        log.error("event binding " + b.type + "." + b.op + ": its target object is gone");
        return false;
    }
    Component* c = obj->findComponent(b.type);
    if (!c) {
        log.error("event binding: no " + b.type + " on " + obj->path());
        return false;
    }
    return callOperation(*c, b.op, b.arg, log);
}

void Event::invoke(Log& log) {
    // Copied because an operation may replace bound_ through setBindings during the loop.
    auto bound = bound_;
    for (auto& b : bound) runBinding(b, log);

    // Snapshot by serial so listeners added while raising wait for the next raise, and ones
    // removed while raising are not called.
    std::vector<uint64_t> order;
    order.reserve(listeners_.size());
    for (auto& l : listeners_) order.push_back(l.serial);
    for (uint64_t serial : order) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [&](const Listener& l) { return l.serial == serial; });
        if (it == listeners_.end()) continue;
        Component* c = it->target.get();
        if (!c) {
            listeners_.erase(it);
            continue;
        }
        if (it->callback) {
            auto fn = it->callback;  // the listener may remove itself
            fn();
        } else {
            // Copied because the operation may remove this listener or grow the list, which would
            // free the string.
            std::string op = it->operation;
            callOperation(*c, op, Value{}, log);
        }
    }
}

}  // namespace zb
