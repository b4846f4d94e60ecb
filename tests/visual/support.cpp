/*
 * Drives a game in an SDL window, or a whole program as a child process, and turns the result into
 * values a test can check. A WindowFixture opens the window, starts the runtime on a scene and
 * joins both in a game. Input is only queued as SDL events, so a test must run frames before
 * looking at its effect. A capture then copies the renderer's pixels into a Picture, whose colour
 * searches all rest on one tolerance test. Setup failures in the fixture are thrown, while a
 * VirtualPad that cannot attach is left with a null pad.
 */
#include "support.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/audio/sdl/sdl_mixer_backend.hpp"
#include "platform/engine/log.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/ui/ui_system.hpp"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace zb::test {

namespace {

// Window tests draw offscreen and play into SDL's dummy device unless told otherwise.
struct Environment : ::testing::Environment {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};
// Initialising this at load time registers the environment before main, so SetUp runs ahead of the
// first test. GoogleTest takes ownership of the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

// Takes the digits with or without a leading '#': "#ff8000" gives 255, 128, 0. Text that does not
// start as a hex number makes stoul throw.
Rgb hex(const char* s) {
    auto v = std::stoul(std::string(s + (s[0] == '#' ? 1 : 0)), nullptr, 16);
    return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
}

int distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Coordinates outside the picture read the nearest edge pixel. The picture needs at least one
// pixel, since clamp requires its lower bound not to exceed the upper.
Rgb Picture::at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

// Edges are truncated to whole pixels, so x = 10.6 with w = 2 covers columns 10 and 11. The bounds
// test comes before near(), which would otherwise clamp and count edge pixels again for positions
// outside the picture.
int Picture::count(const Rect& r, Rgb want, int tolerance) const {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x)
            if (x >= 0 && y >= 0 && x < width && y < height && near(x, y, want, tolerance)) ++n;
    return n;
}

// Divides by the whole area of r, so parts outside the picture lower the share. The floor of 1
// avoids dividing by zero on an empty rectangle.
float Picture::share(const Rect& r, Rgb want, int tolerance) const {
    return float(count(r, want, tolerance)) / std::max(1.0f, r.w * r.h);
}

int Picture::distinctColors() const {
    std::set<uint32_t> seen;
    // Packs red, green and blue into one key; alpha is left out, so pixels differing only in alpha
    // count as one colour.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        seen.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    return int(seen.size());
}

std::optional<Rect> Picture::box(const Rect& r, Rgb want, int tolerance) const {
    // The box starts inside out, so the first match sets all four edges, and x1 still at -1 means
    // nothing matched.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = std::max(0, int(r.y)); y < std::min(height, int(r.y + r.h)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(width, int(r.x + r.w)); ++x)
            if (near(x, y, want, tolerance)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return std::nullopt;
    // Both end pixels belong to the box, hence the + 1: matches from column 3 to column 7 give a
    // width of 5.
    return Rect{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

std::optional<Picture> loadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, which is the layout
    // Picture indexes by; n only receives the file's own channel count.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) return std::nullopt;
    Picture p{w, h, std::vector<uint8_t>(data, data + size_t(w) * size_t(h) * 4)};
    stbi_image_free(data);
    return p;
}

std::filesystem::path sourceDir() { return ZB_SOURCE_DIR; }

// The process id keeps test processes running side by side apart. Within one process, asking for
// the same name again empties the earlier directory.
std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("zembrala-visual-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

WindowFixture::WindowFixture(const std::string& scene, const std::string& assets, int width, int height,
                             bool es) {
    // Component types are registered before the runtime starts on a scene that may use them,
    // VisualProbe included.
    registerPlatformTypes();
    registerTypes<VisualProbe>();
    WindowSettings settings{width, height, false, es};
    std::string error;
    window = Window::open(settings, error);
    if (!window) throw std::runtime_error("no window: " + error);
    Options options;
    options.assets = sourceDir() / assets;
    options.scene = scene;
    options.dataDir = freshDir(scene);
    runtime = std::make_unique<Runtime>(options);
    runtime->setAudioOpener(openSdlMixerBackend);
    runtime->log().setEcho(false);
    if (!runtime->start()) throw std::runtime_error("the runtime did not start on " + scene);
    game = WindowedGame::create(*runtime, *window, error);
    if (!game) throw std::runtime_error("no renderer: " + error);
    frames(1);
}

WindowFixture::~WindowFixture() {
    // Tears down in reverse order of creation, as the game was made from the runtime and the
    // window. The global registry outlives the fixture, so its statics are reset last, for the
    // next one.
    game.reset();
    runtime.reset();
    window.reset();
    Registry::global().resetStatics();
}

void WindowFixture::frames(int n) {
    for (int i = 0; i < n; ++i) {
        game->step(1.0f / 60.0f);
        // A step that drew nothing still counts as one of the n frames, but skips both the present
        // and the framePresented() call that goes with it.
        if (!game->renderer().drewLastFrame()) continue;  // the screen shows this picture already
        window->present();
        game->renderer().framePresented();
    }
}

Picture WindowFixture::capture() {
    GlRenderer& r = game->renderer();
    return {r.width(), r.height(), r.capture()};
}

GameObject& WindowFixture::object(const std::string& path) {
    GameObject* o = engine().findPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

Rect WindowFixture::rectOf(const std::string& path) {
    auto r = engine().system<UiSystem>()->screenRect(object(path));
    if (!r) throw std::runtime_error(path + " is on no canvas");
    return *r;
}

void WindowFixture::push(SDL_Event e) {
    // SDL copies the event into its queue. Only a negative result is an error; 0 means an event
    // filter dropped it, and that does not throw.
    if (SDL_PushEvent(&e) < 0) throw std::runtime_error(std::string("SDL_PushEvent: ") + SDL_GetError());
}

VirtualPad::VirtualPad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each button, and likewise for each axis below: six axes give binary 111111.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = name;
    // An offscreen window never has the input focus that SDL otherwise wants for pad events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    device = SDL_JoystickAttachVirtualEx(&desc);
    if (device >= 0) pad = SDL_JoystickOpen(device);
}

VirtualPad::~VirtualPad() { unplug(); }

// The joystick is closed before its device is detached. Resetting both fields makes a second call
// harmless, such as the destructor's after a test has unplugged the pad itself.
void VirtualPad::unplug() {
    if (pad) SDL_JoystickClose(pad);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    pad = nullptr;
    device = -1;
}

bool WindowFixture::until(const std::function<bool()>& done, float seconds) {
    // Half a second allows 30 frames. The condition is tested before each frame and once more
    // after the last, so zero seconds still tests it once.
    for (int i = 0; i < int(seconds * 60); ++i) {
        if (done()) return true;
        frames(1);
    }
    return done();
}

// Unlike object(), a missing path gives false instead of throwing, so it can serve as a condition
// for until().
bool WindowFixture::active(const std::string& path) {
    GameObject* o = engine().findPath(path);
    return o && o->activeInHierarchy();
}

// Moves the pointer there first, then presses and releases. All three events are queued together,
// with no frame between press and release.
void WindowFixture::click(Vec2 at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = int(at.x), e.motion.y = int(at.y);
    push(e);
    // Clears the motion fields, because the members of SDL_Event share storage.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = int(at.x), e.button.y = int(at.y);
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    push(e);
}

// Sends one edge only, so a full key stroke takes a call with down true and another with false.
void WindowFixture::key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    push(e);
}

// Drops trailing newlines first, so "a\nb\n\n" gives "b". Empty output gives an empty string.
std::string ProgramResult::lastLine() const {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    auto nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
}

// argv[0] must be present and be a path to the program, since posix_spawn does not search PATH. If
// the start fails, status stays -1 and err says so.
ProgramResult runProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env) {
    static int serial = 0;
    auto dir = freshDir("run" + std::to_string(++serial));
    // Output goes to files, not pipes, so the child cannot block on a full pipe while this process
    // waits for it.
    auto outFile = dir / "out", errFile = dir / "err";
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (auto& [k, v] : env) {
        if (v.empty()) vars.erase(k);
        else vars[k] = v;
    }
    std::vector<std::string> envStrings;
    for (auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    // The pointers lead into the strings, so envStrings is filled completely first; growing it
    // later could move them. The arguments below follow the same order, and both lists end in a
    // null pointer.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& s : argCopy) args.push_back(s.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProgramResult r;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        r.err = "cannot start " + argv[0];
        return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives its own code; death by a signal gives 128 plus its number, as shells
    // report it, so signal 11 becomes 139.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const std::filesystem::path& f) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace zb::test
