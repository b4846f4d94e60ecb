/*
 * Turns one back press into one button click. pressTopmost() takes a single list of the
 * interface's elements, has reachable() place each enabled BackKey's button in it, and clicks the
 * button with the highest place. Using one list for them all keeps the places comparable.
 */
#include "platform/input/back_key.hpp"

#include <optional>

#include "platform/engine/engine.hpp"
#include "platform/engine/object_walk.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

void BackKey::reflect(TypeBuilder<BackKey>& t) { t.field("button", &BackKey::button); }

namespace {

// Where the button lies in draw order, or nullopt when a tap at its centre would not reach it.
std::optional<size_t> reachable(const UiSystem& ui, const std::vector<UiElement>& elements,
                                const Button& button) {
    if (!button.isActiveAndEnabled() || !button.isInteractable()) return std::nullopt;
    const GameObject& obj = button.gameObject();
    // An object listed more than once keeps its last place, the one drawn highest.
    std::optional<size_t> order;
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].object == &obj) {
            if (!elements[i].takesTouches) return std::nullopt;
            order = i;
        }
    auto rect = ui.screenRect(obj);
    if (!order || !rect) return std::nullopt;
    // A hit on a child, such as a label, still counts as the button.
    const GameObject* hit = ui.hitTest(rect->center());
    if (!hit || !(hit == &obj || hit->isDescendantOf(obj))) return std::nullopt;
    return order;
}

}  // namespace

bool BackKey::pressTopmost(Engine& engine) {
    auto* ui = engine.system<UiSystem>();
    if (!ui) return false;
    std::vector<UiElement> elements = ui->elements();
    Button* top = nullptr;
    size_t topOrder = 0;
    for (Component* c : engine.findAll(typeInfoOf<BackKey>())) {
        auto* key = static_cast<BackKey*>(c);
        Button* b = key->enabled() ? key->button.get() : nullptr;
        if (!b) continue;
        if (auto order = reachable(*ui, elements, *b); order && (!top || *order > topOrder)) {
            top = b;
            topOrder = *order;
        }
    }
    // The click comes after the walk, so what it changes cannot disturb the search.
    return top && top->click();
}

}  // namespace zb
