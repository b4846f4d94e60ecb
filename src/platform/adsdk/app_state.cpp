/*
 * Holds the foreground flag and passes each real change to its subscribers, dropping those whose
 * owning component is gone.
 */
#include "platform/adsdk/app_state.hpp"

#include <algorithm>

#include "platform/engine/log.hpp"

namespace zb {

void AppState::set(bool foreground, Log& log) {
    if (foreground == foreground_) return;
    foreground_ = foreground;
    log.info(foreground ? "app state: foreground" : "app state: background");
    std::erase_if(listeners_, [](const Entry& e) { return e.owned && !e.owner; });
    // Listeners may subscribe or unsubscribe while being told, so the loop walks a copy and checks
    // the live list before each call: one removed midway is skipped, one added waits for the next
    // change.
    auto snapshot = listeners_;
    for (auto& e : snapshot) {
        bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                      [&](const Entry& x) { return x.handle == e.handle; });
        if (stillThere && (!e.owned || e.owner)) e.listener(foreground);
    }
}

int AppState::subscribe(Listener listener, Component* owner) {
    int h = nextHandle_++;
    listeners_.push_back({h, std::move(listener), refTo(owner), owner != nullptr});
    return h;
}

void AppState::unsubscribe(int handle) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.handle == handle; });
}

}  // namespace zb
