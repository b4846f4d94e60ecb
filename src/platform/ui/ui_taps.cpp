// The automation driver's taps and typing: the same checks a player's eyes and finger make,
// then a click through the pointer path.

#include <fmt/format.h>

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/input_group.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

namespace {

// Expects an object already known to be inactive. The walk goes on to the top, so the outermost
// switched-off ancestor is named: turning on anything below it would not show the object.
std::string whyInactive(const GameObject& obj) {
    const GameObject* off = nullptr;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (!o->activeSelf()) off = o;
    if (off == &obj) return "it is inactive";
    if (off) return off->path() + " is inactive";
    return "it is not in a running scene";
}

// Takes disabled widgets as well, so that tapAt can say the widget is disabled instead of finding
// none.
Selectable* anySelectableAt(GameObject& obj) {
    for (GameObject* o = &obj; o; o = o->parent())
        if (auto* s = o->getComponent<Selectable>()) return s;
    return nullptr;
}

}  // namespace

void UiSystem::scrollIntoView(const GameObject& obj) {
    // Innermost view first, so an outer view brings the inner one's shown part into sight.
    for (const GameObject* o = obj.parent(); o; o = o->parent()) {
        auto* view = o->getComponent<ScrollView>();
        if (!view || !view->enabled() || !view->content) continue;
        // An object under the view but outside its content does not move when the view scrolls.
        if (!obj.isDescendantOf(*view->content.get())) continue;
        view->setContentPosition(view->positionShowing(obj));
    }
}

// Returns the first obstacle found, worded to follow the object's path, which tapBound puts in
// front. The checks run from the specific to the general, so that the final hit test, which can
// only say "covered", is left with what the others do not explain.
std::optional<std::string> UiSystem::tapAt(GameObject& target, const Selectable& widget) {
    if (!target.activeInHierarchy()) return "is hidden: " + whyInactive(target);
    if (!widget.enabled()) return fmt::format("is hidden: its {} is disabled", widget.typeName());
    Canvas* root = rootCanvasOf(target);
    if (!root) return std::string("is hidden: it is on no canvas");
    if (!root->enabled())
        return "is hidden: the Canvas of " + root->gameObject().path() + " is disabled";

    scrollIntoView(target);
    // Read after scrolling, which moves the target. It is dereferenced unchecked because
    // screenRect gives nullopt only for objects on no canvas, and those were turned away above.
    Rect r = *screenRect(target);
    if (r.empty()) return std::string("is hidden: it has no size");
    Vec2 c = r.center();
    Vec2 screen = layout_.screenSize();
    // Only the centre counts, as that is the point clicked; a target partly off the screen can
    // pass.
    if (!Rect{0, 0, screen.x, screen.y}.contains(c))
        return fmt::format("is hidden: its centre ({:g}, {:g}) is off the {:g}x{:g} screen", c.x,
                           c.y, screen.x, screen.y);
    // Scrolling may not have helped, for instance when the target is not part of the view's
    // content, so each enclosing viewport is checked.
    for (const GameObject* o = target.parent(); o; o = o->parent()) {
        auto* view = o->getComponent<ScrollView>();
        if (!view || !view->enabled()) continue;
        GameObject* vp = view->viewportObject();
        auto shown = screenRect(*vp);
        if (target.isDescendantOf(*vp) && &target != vp && shown && !shown->contains(c))
            return "is hidden: it lies outside the viewport of " + vp->path();
    }

    // The widget's own flag and the groups are tested apart so that the message can name the one
    // at fault.
    if (!widget.interactable)
        return fmt::format("is not interactable: its {} is not", widget.typeName());
    GroupState groups = groupStateOf(target);
    if (!groups.interactable)
        return "is not interactable: the input group on " + groups.disabledBy->path() + " is not";
    if (!groups.blocksRaycasts)
        return "takes no touches: the input group on " + groups.blockedBy->path() +
               " lets them through";

    GameObject* hit = hitTest(c);
    // Compares widgets, not objects, because the topmost hit may be a label or image inside the
    // button.
    if (!hit || selectableAt(*hit) != &widget)
        return "is covered by " + (hit ? hit->path() : std::string("nothing that takes touches"));
    // Only queues the press and release. They are hit-tested again in the next input phase, so a
    // layout changed before then can send them elsewhere.
    click(c);
    return std::nullopt;
}

std::optional<std::string> UiSystem::tapProblem(const Button& button) {
    return tapAt(button.gameObject(), button);
}

std::optional<std::string> UiSystem::tapObject(GameObject& obj) {
    Selectable* widget = anySelectableAt(obj);
    if (!widget) return obj.path() + " has no Button, Toggle or InputField, nor lies inside one";
    // Aims at the object given, not at the widget's own: for a label inside a button, the label's
    // centre is tapped and its size and visibility are checked.
    return tapAt(obj, *widget);
}

std::optional<std::string> UiSystem::tapBound(std::string_view type, std::string_view operation,
                                              const std::optional<Value>& arg) {
    const TypeInfo* wanted = Registry::global().find(type);
    auto bound = [&](const Button& b) {
        for (auto& binding : b.onClick.bindings()) {
            const TypeInfo* t = Registry::global().find(binding.type);
            // A binding fits by exact name or when its type derives from the wanted one. With a
            // type name the registry does not know, only the exact name can match.
            bool typeFits = binding.type == type || (t && wanted && t->isA(*wanted));
            if (!typeFits || binding.op != operation) continue;
            // Arguments are compared by their text form; with none given, a binding with any
            // argument will do.
            if (!arg || binding.arg.toText() == arg->toText()) return true;
        }
        return false;
    };
    Button* first = nullptr;
    for (Component* c : engine_.findAll(typeInfoOf<Button>(), true)) {
        auto* b = static_cast<Button*>(c);
        if (!bound(*b)) continue;
        // The first usable button decides: if it is covered, say, the reason is returned and later
        // buttons are not tried.
        if (b->isActiveAndEnabled() && b->isInteractable()) return tapProblem(*b);
        if (!first) first = b;
    }
    std::string name = std::string(type) + "." + std::string(operation) +
                       (arg ? "(" + arg->toText() + ")" : std::string());
    if (!first) return "no button is bound to " + name;
    auto why = tapProblem(*first);
    if (!why) return std::nullopt;
    return first->gameObject().path() + " " + *why;
}

// Takes the nearest field at or above the object and works on it directly, without pointer or hit
// test, so a covered or off-screen field can still be typed into.
std::optional<std::string> UiSystem::typeText(GameObject& obj, std::string_view text) {
    InputField* field = nullptr;
    for (GameObject* o = &obj; o && !field; o = o->parent()) field = o->getComponent<InputField>();
    if (!field) return obj.path() + " has no InputField, nor lies inside one";
    std::string at = field->gameObject().path();
    if (!field->gameObject().activeInHierarchy())
        return "cannot type into " + at + ": " + whyInactive(field->gameObject());
    if (!field->enabled()) return "cannot type into " + at + ": its InputField is disabled";
    if (!field->isInteractable()) return "cannot type into " + at + ": it is not interactable";
    field->focus();
    field->setText(text);
    field->endEdit();
    return std::nullopt;
}

}  // namespace zb
