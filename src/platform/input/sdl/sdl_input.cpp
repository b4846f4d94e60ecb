/*
 * Translates SDL events into pointer, wheel and text calls on the router, and into held controls
 * per source. A frame runs as beginFrame(), handle() for its events, then endFrame(): the first
 * applies queued lifecycle changes, the last lets go of controls whose release was held back.
 * Keys, pad buttons and stick directions meet in hold(), which records in held_ what is down and
 * tells Controls only when a control's first input goes down or its last one comes up. Text entry
 * follows the router's focused field, checked at both ends of the frame. The event filter may run
 * on another thread, so it touches only the locked lifecycle queue and the atomic quit flag.
 */
#include "platform/input/sdl/sdl_input.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"

#if defined(__EMSCRIPTEN__)
// The page's text field hands over what an on-screen keyboard typed, as the text events a
// physical keyboard gives.
extern "C" EMSCRIPTEN_KEEPALIVE void zb_web_text(const char* text) {
    const size_t n = std::strlen(text);
    for (size_t at = 0; at < n;) {
        // The zeroed event and the one byte kept free below leave the copied text null-terminated.
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Whole UTF-8 sequences only, as many as fit in one event.
        size_t take = std::min(n - at, sizeof e.text.text - 1);
        while (take > 0 && at + take < n && (static_cast<unsigned char>(text[at + take]) & 0xC0) == 0x80) --take;
        std::memcpy(e.text.text, text + at, take);
        // SDL copies the event into its queue, so a local one will do; handle() meets it later as
        // ordinary SDL_TEXTINPUT.
        SDL_PushEvent(&e);
        at += take;
    }
}
#endif

namespace zb {

namespace {

// Phones and tablets show their keyboard only for a focused text field of the page.
void pageKeyboard([[maybe_unused]] bool on) {
#if defined(__EMSCRIPTEN__)
    // A page that defines no zbTextInput hook is left alone.
    EM_ASM({ if (Module.zbTextInput) Module.zbTextInput($0); }, on ? 1 : 0);
#endif
}

// Pad buttons and stick directions share the gamepad's map in held_, so their number ranges must
// not meet: button 0 is 1000, the first stick direction 2000.
constexpr int kPadButton = 1000;  // gamepad inputs are numbered apart from scancodes
constexpr int kPadAxis = 2000;

// Several keys may give the same control, which is why hold() counts inputs and not controls.
std::optional<Control> keyControl(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            return Control::Throttle;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_SPACE:
            return Control::Brake;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            return Control::Left;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            return Control::Right;
        case SDL_SCANCODE_R:
            return Control::Reset;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return Control::Back;
        default:
            return std::nullopt;
    }
}

std::optional<Control> padControl(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Control::Throttle;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Control::Brake;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Control::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Control::Right;
        case SDL_CONTROLLER_BUTTON_Y:
            return Control::Reset;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_START:
            return Control::Back;
        default:
            return std::nullopt;
    }
}

std::optional<PointerPhase> fingerPhase(uint32_t type) {
    switch (type) {
        case SDL_FINGERDOWN:
            return PointerPhase::Began;
        case SDL_FINGERMOTION:
            return PointerPhase::Moved;
        case SDL_FINGERUP:
            return PointerPhase::Ended;
        default:
            return std::nullopt;
    }
}

// Escape is Done here and Back in keyControl(); handleKey() asks the router first, and its answer
// decides which one counts.
EditKey editKey(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_BACKSPACE:
            return EditKey::Backspace;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_ESCAPE:
            return EditKey::Done;
        default:
            return EditKey::Other;
    }
}

}  // namespace

SdlInput::SdlInput(Engine& engine, PointerRouter& router, Controls& controls, AppState& app)
    : engine_(engine), router_(router), controls_(controls), app_(app) {
    // SDL keeps this pointer until the destructor takes the filter out again, so the object must
    // stay where it is.
    SDL_SetEventFilter(&SdlInput::filter, this);
    // Touches arrive as finger events; the mouse events SDL makes from them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL can start with text input already on. Taking over its real state lets the first
    // syncTextInput() switch it off when no field is focused.
    textActive_ = SDL_IsTextInputActive() == SDL_TRUE;
}

SdlInput::~SdlInput() {
    // The filter goes first, so SDL cannot call into an object that is being destroyed.
    SDL_SetEventFilter(nullptr, nullptr);
    for (auto& [id, pad] : gamepads_) SDL_GameControllerClose(pad);
}

int SdlInput::filter(void* self, SDL_Event* e) {
    // Called on whatever thread the system uses; only queue here, the main loop applies.
    auto* in = static_cast<SdlInput*>(self);
    // Returning 0 drops the event, so lifecycle events do not reach handle(); returning 1 lets it
    // into the queue.
    switch (e->type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: {
            // Both the "will" and the "did" event are queued, so one trip to the background puts
            // false in the list twice.
            bool fg = e->type == SDL_APP_WILLENTERFOREGROUND || e->type == SDL_APP_DIDENTERFOREGROUND;
            std::lock_guard lock(in->lifecycleMutex_);
            in->lifecycle_.push_back(fg);
            return 0;
        }
        case SDL_APP_TERMINATING:
            in->quit_ = true;
            return 0;
        default:
            return 1;
    }
}

void SdlInput::setPixelScale(float x, float y) {
    // syncTextInput() divides by the scale, so zero or a negative number falls back to 1.
    scaleX_ = x > 0 ? x : 1;
    scaleY_ = y > 0 ? y : 1;
}

void SdlInput::setDrawableSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void SdlInput::beginFrame() {
    std::vector<bool> changes;
    {
        std::lock_guard lock(lifecycleMutex_);
        // Swapping keeps the lock short: the filter never has to wait for app_.set(), which runs
        // after the lock is gone.
        changes.swap(lifecycle_);
    }
    // Each change is replayed in order, so leaving and returning between two frames is seen as
    // both steps and not just as the final state.
    for (bool fg : changes) app_.set(fg, engine_.log());
    router_.beginFrame();

    syncTextInput();
}

void SdlInput::syncTextInput() {
    // Acts only when the router and textActive_ disagree, so calling it twice a frame costs
    // nothing while focus stays as it is.
    std::optional<TypingArea> typing = router_.typing();
    if (typing && !textActive_) {
        SDL_StartTextInput();
        pageKeyboard(true);
        if (typing->onScreen) {
            // SDL wants window points, so this undoes toPixels(): with a scale of 2, a field at
            // pixel 300 is given as 150.
            SDL_Rect at{int(typing->topLeft.x / scaleX_), int(typing->topLeft.y / scaleY_),
                        int(typing->size.x / scaleX_), int(typing->size.y / scaleY_)};
            SDL_SetTextInputRect(&at);
        }
        textActive_ = true;
    } else if (!typing && textActive_) {
        SDL_StopTextInput();
        pageKeyboard(false);
        textActive_ = false;
    }
}

void SdlInput::endFrame() {
    // The control may be down again by now: after down, up, down within one frame the input is
    // back in held_, and the late release must not end it.
    for (auto [control, source] : deferred_)
        if (!heldBy(control, source)) controls_.set(control, source, false);
    deferred_.clear();
    // From here on a release of a control pressed in an earlier frame takes effect at once.
    pressedThisFrame_.fill(false);
    // A field focused in this frame takes the very next keystrokes.
    syncTextInput();
}

bool SdlInput::heldBy(Control control, ControlSource source) const {
    for (auto& [input, c] : held_[size_t(source)])
        if (c == control) return true;
    return false;
}

void SdlInput::hold(int input, Control control, ControlSource source, bool down) {
    auto& held = held_[size_t(source)];
    if (down) {
        // handleAxis() calls this for each motion past the threshold, so an input already held
        // must change nothing.
        if (held.count(input)) return;
        held[input] = control;
        controls_.set(control, source, true);
        pressedThisFrame_[size_t(control)] = true;
        return;
    }
    // With W and Up both down, letting go of W leaves Throttle on because Up still holds it. An
    // input not in the map, such as a key whose press went to a text field, has nothing to
    // release.
    if (!held.erase(input) || heldBy(control, source)) return;
    if (pressedThisFrame_[size_t(control)]) deferred_.push_back({control, source});
    else controls_.set(control, source, false);
}

void SdlInput::handleKey(const SDL_Event& e, bool down) {
    SDL_Scancode sc = e.key.keysym.scancode;
    // Fullscreen and the device back key are never typing.
    if (down && sc != SDL_SCANCODE_F11 && sc != SDL_SCANCODE_AC_BACK && router_.editKey(editKey(sc)))
        return;
    // Tested only after the router has seen the key, so a held Backspace can repeat in a text
    // field while repeats stay away from the controls. Releases skip the router altogether, so a
    // key held when a field gains focus can still be let go.
    if (e.key.repeat) return;
    if (auto c = keyControl(sc)) hold(int(sc), *c, ControlSource::Keyboard, down);
}

void SdlInput::handleAxis(int axis, int value) {
    float v = float(value) / 32767.0f;
    // Between the two thresholds neither call is made and the state stays: a stick at 0.5 holds,
    // at 0.4 still holds, and at 0.25 lets go.
    auto direction = [&](int id, Control c, bool on, bool off) {
        if (on) hold(id, c, ControlSource::Gamepad, true);
        else if (off) hold(id, c, ControlSource::Gamepad, false);
    };
    // Held past 0.45, let go under 0.3, so a stick resting near the edge does not flicker.
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // Both directions are judged on each event, so a stick thrown from right to left in one
        // step presses Left and releases Right.
        direction(kPadAxis + 0, Control::Left, v < -0.45f, v > -0.3f);
        direction(kPadAxis + 1, Control::Right, v > 0.45f, v < 0.3f);
    } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        direction(kPadAxis + 2, Control::Throttle, v > 0.35f, v < 0.2f);
    } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
        direction(kPadAxis + 3, Control::Brake, v > 0.35f, v < 0.2f);
    }
}

void SdlInput::openGamepad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts opens of the same device, so this close only gives back the extra one and the
    // stored pad stays open.
    if (gamepads_.count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    gamepads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    engine_.log().info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

SdlInput::Action SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys let go while the window was away would otherwise stay held.
                    held_[size_t(ControlSource::Keyboard)].clear();
                    // The map above and Controls must be cleared together; a key left in the map
                    // would make hold() ignore its next press.
                    controls_.releaseAll(ControlSource::Keyboard);
                    app_.set(false, engine_.log());
                    return Action::None;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    app_.set(true, engine_.log());
                    return Action::None;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    return Action::Resized;
                case SDL_WINDOWEVENT_LEAVE:
                    router_.pointer({PointerId::Mouse(), PointerPhase::Left, {}});
                    return Action::None;
                default:
                    return Action::None;
            }
        case SDL_MOUSEMOTION:
            // The same guard as the touch hint: a finger's own events already carry this movement.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
            router_.pointer({PointerId::Mouse(), PointerPhase::Moved,
                             toPixels(float(e.motion.x), float(e.motion.y))});
            return Action::None;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Action::None;
            router_.pointer({PointerId::Mouse(),
                             e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Began : PointerPhase::Ended,
                             toPixels(float(e.button.x), float(e.button.y))});
            return Action::None;
        case SDL_MOUSEWHEEL:
            router_.wheel({e.wheel.preciseX, e.wheel.preciseY});
            return Action::None;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Already in drawable pixels, so the pixel scale is not applied: 0.5 across a 1280
            // wide drawable is 640.
            Vec2 at{e.tfinger.x * float(width_), e.tfinger.y * float(height_)};
            router_.pointer({PointerId::Finger((long long)e.tfinger.fingerId), *fingerPhase(e.type), at});
            return Action::None;
        }
        case SDL_TEXTINPUT:
            router_.text(e.text.text);
            return Action::None;
        case SDL_KEYDOWN:
            // A repeated F11 falls through to handleKey(), which drops it, so holding the key
            // toggles once.
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
                return Action::ToggleFullscreen;
            handleKey(e, true);
            return Action::None;
        case SDL_KEYUP:
            handleKey(e, false);
            return Action::None;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index; for a removed one it is the instance
            // id that gamepads_ is keyed by.
            openGamepad(e.cdevice.which);
            return Action::None;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = gamepads_.find(e.cdevice.which); it != gamepads_.end()) {
                SDL_GameControllerClose(it->second);
                gamepads_.erase(it);
            }
            // held_ does not tell pads apart, so the gamepad's controls are let go together once
            // no pad is left.
            if (gamepads_.empty()) {
                held_[size_t(ControlSource::Gamepad)].clear();
                controls_.releaseAll(ControlSource::Gamepad);
            }
            return Action::None;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto c = padControl(e.cbutton.button))
                hold(kPadButton + e.cbutton.button, *c, ControlSource::Gamepad,
                     e.type == SDL_CONTROLLERBUTTONDOWN);
            return Action::None;
        case SDL_CONTROLLERAXISMOTION:
            handleAxis(e.caxis.axis, e.caxis.value);
            return Action::None;
        default:
            return Action::None;
    }
}

}  // namespace zb
