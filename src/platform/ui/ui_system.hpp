#pragma once
// The interface model the renderer draws and the pointer reaches: layout of every canvas (see
// layout.hpp for units and scaling), draw order, hit testing, pointer events and clicks, the
// input-field focus, focus scrolling, and the taps of the automation driver.
//
// Draw order: root canvases by sortOrder, ties in scene order (persistent objects first); inside
// a canvas, hierarchy pre-order. Later elements are on top.
//
// Hit testing finds the topmost raycast target under a point: an active object with an enabled
// Image or Text whose raycastTarget is on, or with an enabled Button, Toggle or InputField. A
// subtree under an input group with blocksRaycasts off takes no touches; inside a scroll view
// only the part visible through its viewport can be hit. A click goes to the nearest Selectable
// at or above the hit, if it is interactable (input groups included); otherwise it is
// swallowed.
//
// Pointer events are queued and handled in the engine's input phase, in order, so the mouse,
// touch and the automation driver's taps behave alike. A press followed by a release on the same
// widget is a click; moving more than a small distance while pressed inside a scroll view drags
// it instead.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/system.hpp"
#include "platform/ui/layout.hpp"

namespace zb {

class Button;
class Canvas;
class InputField;
class ScrollView;
class Selectable;

struct UiElement {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;  // the root canvas it belongs to
    Rect rect;                       // screen pixels
    std::optional<Rect> clip;        // drawn and hit only inside this (scroll viewports)
    float alpha = 1;                 // input groups' alpha, combined
    bool takesTouches = true;        // false under an input group with blocksRaycasts off
};

class UiSystem : public System {
public:
    // Adds itself to the engine's systems and removes itself when destroyed; it must not
    // outlive the engine.
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void setScreenSize(int width, int height);
    Layout layout() const { return layout_; }
    float scale() const { return layout_.scale(); }

    // Screen rectangle of an object on a canvas; nullopt for objects on no canvas.
    std::optional<Rect> screenRect(const GameObject& obj) const;
    // Every active element of every enabled root canvas, in draw order.
    std::vector<UiElement> elements() const;
    GameObject* hitTest(Vec2 screenPoint) const;

    // ---- pointer (screen pixels), handled in the next input phase
    void pointerDown(Vec2 at);
    void pointerMove(Vec2 at);
    void pointerUp(Vec2 at);
    void click(Vec2 at) {
        pointerDown(at);
        pointerUp(at);
    }
    // Scrolls a view as a finger moving by this many screen pixels would, at once.
    void drag(ScrollView& view, Vec2 screenDelta);

    InputField* focusedField() const;

    // ---- the automation driver's taps: nullopt when the click was queued, else why not.
    // A target inside a scroll view is scrolled into view first, at once.
    std::optional<std::string> tapProblem(const Button& button);
    // An object carrying a Button, Toggle or InputField, or lying inside one.
    std::optional<std::string> tapObject(GameObject& obj);
    // The first active, interactable button whose onClick binds Type.Operation (and the argument,
    // when one is given); in its absence the first bound one tells why it cannot be tapped.
    std::optional<std::string> tapBound(std::string_view type, std::string_view operation,
                                        const std::optional<Value>& arg);
    // Focuses the input field at or above the object, sets its text and ends the edit.
    std::optional<std::string> typeText(GameObject& obj, std::string_view text);

    // ---- focus scrolling (ScrollFocus), in unscaled time
    void startFocus(ScrollView& view, Vec2 targetPosition, float seconds);
    bool focusRunning(const ScrollView& view) const;

    void input(Engine&) override;
    void animate(Engine&) override;

private:
    friend class InputField;
    struct PointerEvent {
        enum class Kind { Down, Move, Up } kind;
        Vec2 at;
    };
    struct Focus {
        Ref<ScrollView> view;
        Vec2 from, to;
        double start = 0;
        float seconds = 0;
    };

    void handle(const PointerEvent& e);
    void setHovered(Selectable* s);
    void cancelFocus(const ScrollView& view);
    void focusChanging(InputField* gaining, InputField* losing = nullptr);
    std::optional<std::string> tapAt(GameObject& target, const Selectable& widget);
    void scrollIntoView(const GameObject& obj);

    Engine& engine_;
    Layout layout_;
    std::vector<PointerEvent> queued_;
    std::vector<Focus> focuses_;

    Ref<Selectable> pressed_;
    Ref<Selectable> hovered_;
    Ref<ScrollView> dragView_;
    Ref<InputField> focused_;
    bool down_ = false;
    bool dragging_ = false;
    Vec2 downAt_, lastAt_;
};

}  // namespace zb
