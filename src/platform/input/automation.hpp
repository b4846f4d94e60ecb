#pragma once
// The automation driver: plays a script against the running game, one command at a time,
// before each frame. Commands that take time (scene, wait, wait-until, hold) hold the script
// until they are done. A failed expectation ends the run with status 1 and
// "FILE:LINE: expected ..., got ..."; a malformed script is refused before it starts (status 2).

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/input/script.hpp"
#include "platform/input/targets.hpp"

namespace zb {

class ManualClock;
class Controls;

// What the driver reaches beyond the engine; the runtime fills in what this build offers.
// A missing hook makes its commands fail with "not available".
struct AutomationHooks {
    ManualClock* clock = nullptr;
    Controls* controls = nullptr;
    std::function<float()> listenerVolume;
    std::function<std::optional<Vec3>()> bikePosition;
    // Each returns an error text, empty on success.
    std::function<std::string(GameObject&)> tapObject;
    std::function<std::string(const OperationRef&)> tapBound;
    std::function<std::string(GameObject&, const std::string&)> typeText;
    std::function<std::string(bool foreground)> appState;
    std::function<std::string(const ScriptLine&)> ads;
    std::function<std::string(const std::string& file)> screenshot;
    std::function<std::string(GameObject&)> teleportBike;
    std::function<std::string(bool on)> autopilot;
};

class Automation {
public:
    Automation(Engine& engine, Script script, AutomationHooks hooks, std::FILE* out = stdout,
               std::FILE* err = stderr);

    // Runs the commands due before the next frame. False once the run is over.
    bool beforeFrame();
    bool finished() const { return done_; }
    int exitCode() const { return exitCode_; }

private:
    enum class Step { Next, Hold, Stop };
    Step run(const ScriptLine& line);
    Step fail(const ScriptLine& line, const std::string& message);
    bool holdDone(const ScriptLine& line);

    struct Check {
        bool ok;
        std::string expected, got;
    };
    std::optional<Check> evaluate(const ScriptLine& expectation, std::string& error);

    Engine& engine_;
    Script script_;
    AutomationHooks hooks_;
    TargetContext targets_;
    std::FILE* out_;
    std::FILE* err_;
    size_t next_ = 0;
    bool done_ = false;
    int exitCode_ = 0;

    // The command holding the script, if any.
    bool holding_ = false;
    double holdUntil_ = 0;
    uint64_t holdFrames_ = 0;
    std::shared_ptr<SceneLoad> load_;
    size_t loadLogMark_ = 0;  // log lines before the load, to name its error
    size_t logMark_ = 0;
    size_t eventMark_ = 0;
};

}  // namespace zb
