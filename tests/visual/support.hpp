#pragma once
// Window tests: a real SDL window drawn by Mesa. Unless SDL_VIDEODRIVER says otherwise, SDL
// draws offscreen through EGL, so no X server is needed; sound goes to SDL's dummy device.

#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "app/windowed.hpp"
#include "platform/ui/layout.hpp"

namespace zb::test {

// Counts the clicks the scene binds to it.
class VisualProbe : public Component {
    ZB_COMPONENT(VisualProbe)
public:
    int count = 0;
    void Add(int n) { count += n; }
    static void reflect(TypeBuilder<VisualProbe>& t) {
        t.field("count", &VisualProbe::count);
        t.op("Add", &VisualProbe::Add);
    }
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};
Rgb hex(const char* rrggbb);
int distance(Rgb a, Rgb b);  // the largest channel difference

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first
    Rgb at(int x, int y) const;
    bool near(int x, int y, Rgb want, int tolerance = 12) const { return distance(at(x, y), want) <= tolerance; }
    // Pixels inside r (screen pixels) within `tolerance` of `want`.
    int count(const Rect& r, Rgb want, int tolerance = 12) const;
    // The pixels inside r within `tolerance` of `want`, as a share of its area.
    float share(const Rect& r, Rgb want, int tolerance = 16) const;
    int distinctColors() const;
    // The bounding box of the pixels inside r that are within `tolerance` of `want`.
    std::optional<Rect> box(const Rect& r, Rgb want, int tolerance = 40) const;
};
std::optional<Picture> loadPng(const std::filesystem::path& file);

std::filesystem::path freshDir(const std::string& name);
std::filesystem::path sourceDir();

// A started runtime in a real window, on one scene of an asset tree.
struct WindowFixture {
    explicit WindowFixture(const std::string& scene, const std::string& assets = "tests/visual/assets",
                           int width = 1280, int height = 720, bool es = false);
    ~WindowFixture();

    Engine& engine() { return runtime->engine(); }
    void frames(int n);           // frames of 1/60 s each, presented
    Picture capture();
    GameObject& object(const std::string& path);
    Rect rectOf(const std::string& path);
    void push(SDL_Event e);
    void click(Vec2 at);
    void key(SDL_Scancode code, bool down);
    // Runs frames until `done` holds; false after `seconds` of game frames.
    bool until(const std::function<bool()>& done, float seconds);
    bool active(const std::string& path);  // the object is there and active in the hierarchy

    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<WindowedGame> game;
};

// SDL's virtual game controller with every button and axis: a real device to the game
// controller API. `pad` is null (and SDL_GetError says why) when it could not be attached.
struct VirtualPad {
    explicit VirtualPad(const char* name);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    // Detaches it now (the controller is unplugged).
    void unplug();

    int device = -1;
    SDL_Joystick* pad = nullptr;
};

struct ProgramResult {
    int status = -1;
    std::string out, err;
    std::string lastLine() const;
};
// Runs a program (no shell) and waits; `env` entries replace or, with an empty value, remove
// variables of this process's environment.
ProgramResult runProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env = {});

}  // namespace zb::test
