#pragma once
// SDL events as the game's input. The backend only translates: the mouse, each finger (touch
// coordinates are 0..1 of the drawable), the wheel and typed text go to the PointerRouter, which
// decides what they mean. Arrows or WASD ride, Space brakes, R resets, Escape and the device back
// key are Back; gamepads (SDL's game controller API) ride with the stick, d-pad, triggers and
// face buttons. While an input field is focused, text entry is on and keys type instead of
// riding. The window losing or regaining focus, and the app lifecycle events of phones (caught
// by an event filter, as they must be), move AppState to the background and back.
//
// A press and release that both land between two frames still holds the control for one
// frame, so a quick tap of Escape or R is never lost.

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "platform/adsdk/app_state.hpp"
#include "platform/input/controls.hpp"
#include "platform/input/pointer_router.hpp"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace zb {

class SdlInput {
public:
    enum class Action { None, Quit, ToggleFullscreen, Resized };

    SdlInput(Engine& engine, PointerRouter& router, Controls& controls, AppState& app);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window points to drawable pixels (high-density screens), and the drawable size that
    // touch coordinates (0..1) are measured against.
    void setPixelScale(float x, float y);
    void setDrawableSize(int width, int height);

    // Before handling a frame's events: lifecycle changes the filter caught, text entry on or
    // off for the focused field.
    void beginFrame();
    Action handle(const SDL_Event& event);
    // After the frame: releases held back so a press shorter than a frame counts.
    void endFrame();

    bool quitRequested() const { return quit_; }  // the system is ending the app

private:
    void hold(int input, Control control, ControlSource source, bool down);
    bool heldBy(Control control, ControlSource source) const;
    void handleKey(const SDL_Event& e, bool down);
    void handleAxis(int axis, int value);
    void syncTextInput();
    Vec2 toPixels(float x, float y) const { return {x * scaleX_, y * scaleY_}; }
    void openGamepad(int deviceIndex);
    static int filter(void* self, SDL_Event* event);

    Engine& engine_;
    PointerRouter& router_;
    Controls& controls_;
    AppState& app_;
    float scaleX_ = 1, scaleY_ = 1;
    int width_ = 1280, height_ = 720;
    // Inputs holding each control, per source: scancodes, gamepad buttons, stick directions.
    std::array<std::map<int, Control>, kSourceCount> held_;
    std::array<bool, kControlCount> pressedThisFrame_{};
    std::vector<std::pair<Control, ControlSource>> deferred_;
    std::map<int, SDL_GameController*> gamepads_;  // by joystick instance id
    std::mutex lifecycleMutex_;
    std::vector<bool> lifecycle_;  // foreground states in the order the system sent them
    std::atomic<bool> quit_{false};
    bool textActive_ = false;
};

}  // namespace zb
