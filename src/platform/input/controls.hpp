#pragma once
// The riding controls, from keys, gamepad, on-screen buttons or the automation driver.
// Each control is held by any number of sources; it reads as held while one of them holds it.

#include <array>
#include <optional>
#include <string_view>

#include "platform/engine/system.hpp"

namespace zb {

enum class Control { Throttle, Brake, Left, Right, Back, Reset };
inline constexpr size_t kControlCount = 6;

std::optional<Control> controlFromName(std::string_view name);
const char* controlName(Control c);

enum class ControlSource { Keyboard, Gamepad, Screen, Script };
inline constexpr size_t kSourceCount = 4;

class Controls : public System {
public:
    void set(Control c, ControlSource s, bool held);
    bool held(Control c) const;
    // True in the frame the control went from free to held (and for the device back key).
    bool pressedThisFrame(Control c) const;
    float steering() const;  // -1 left .. 1 right
    void releaseAll(ControlSource s);

    // Holds a control for a time in unscaled seconds (the automation `hold`).
    void holdFor(Control c, double seconds, double nowUnscaled);

    void input(Engine& engine) override;

private:
    std::array<std::array<bool, kSourceCount>, kControlCount> held_{};
    std::array<bool, kControlCount> wasHeld_{};
    std::array<bool, kControlCount> pressed_{};
    std::array<double, kControlCount> holdUntil_{};
};

}  // namespace zb
