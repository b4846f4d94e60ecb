#pragma once
// One live race from its scene load to the finish on the autopilot, as the race benchmarks time
// it: the game seconds it took, or nullopt after telling the benchmark why it could not.

#include <benchmark/benchmark.h>

#include <optional>

#include "gameplay/game_manager.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/engine/time.hpp"
#include "platform/vehicle/active_bike.hpp"
#include "support/game_world.hpp"

namespace zb::bench {

inline std::optional<double> autopilotRace(test::GameWorld& w, benchmark::State& state) {
    constexpr int kMaxFrames = 300 * 60;
    if (!w.engine->loadScene("GamePlay")) {
        state.SkipWithError("the scene does not load");
        return std::nullopt;
    }
    w.engine->frame(Time::kFixedDelta);
    auto* manager = w.engine->findFirst<GameManager>();
    if (!manager || !callOperation(*manager, "ObjectiveOKButton", Value{}, w.log)) {
        state.SkipWithError("no objective screen to close");
        return std::nullopt;
    }
    int frame = 1;
    bool riding = false;
    for (; frame < kMaxFrames && !manager->isLevelCompleted && !manager->isLevelFailed; ++frame) {
        if (!riding && manager->isGameStarted) riding = setAutopilot(*w.engine, true).empty();
        w.engine->frame(Time::kFixedDelta);
    }
    if (!manager->isLevelCompleted) {
        state.SkipWithError("the autopilot did not finish the level");
        return std::nullopt;
    }
    return frame * double(Time::kFixedDelta);
}

}  // namespace zb::bench
