#pragma once
// The services the engine hands to components (Engine::prefs(), screen() ...); owned by whoever
// builds the engine.

namespace zb {

class Prefs;
class Analytics;
class Notifications;
class Toast;
class Links;
class Screen;
class QuitRequest;
class Clock;

struct Services {
    Prefs* prefs = nullptr;
    Analytics* analytics = nullptr;
    Notifications* notifications = nullptr;
    Toast* toast = nullptr;
    Links* links = nullptr;
    Screen* screen = nullptr;
    QuitRequest* quit = nullptr;
    Clock* clock = nullptr;
    // Frames are drawn (a window): what only the eye sees, such as scenery, is built only then.
    bool drawn = false;
};

}  // namespace zb
