/*
 * Records a classic level's ride step by step and plays a stored one back, behind a small view
 * that hides which of two controllers runs the level. In both systems input() finds the running
 * level and hooks the bike's onStep, the hook handles single steps, and animate() closes the ride
 * once the level is leaving. Bike steps count every hooked step, race steps only those ridden.
 * Recorder and replayer must leave out the same steps, or the stored indexes no longer point at
 * the moments they were taken from.
 */
#include "replay/classic_ride.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "classic/classic_support.hpp"
#include "classic/free_mode_game_manager.hpp"
#include "classic/get_points.hpp"
#include "classic/hud_camera_script.hpp"
#include "foundation/progress_keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/vehicle/bike_controller.hpp"
#include "replay/ghost_rider.hpp"
#include "replay/ride_recorder.hpp"
#include "replay/ride_replayer.hpp"

namespace zb {

namespace {

// The classic level running now, whichever of the two controllers runs it.
struct ClassicLevel {
    FreeModeGameManager* scene = nullptr;  // a level scene
    HudCameraScript* play = nullptr;       // "Game Play"

    // The level scene wins if both instances exist. With neither, both pointers stay null, so
    // callers test controller() first: level(), introDone(), exit() and timeLeft() go through play
    // whenever scene is null.
    static ClassicLevel current() {
        if (FreeModeGameManager::instance) return {FreeModeGameManager::instance, nullptr};
        if (HudCameraScript::instance) return {nullptr, HudCameraScript::instance};
        return {};
    }
    // Compares against the live instances only, so a controller that is no longer the current one
    // gives an empty view.
    static ClassicLevel of(Component* c) {
        if (!c) return {};
        if (c == FreeModeGameManager::instance) return {FreeModeGameManager::instance, nullptr};
        if (c == HudCameraScript::instance) return {nullptr, HudCameraScript::instance};
        return {};
    }
    Component* controller() const { return scene ? static_cast<Component*>(scene) : play; }
    GameObject* vehicle() const {
        return scene ? scene->Loader.get() : play ? play->car.get() : nullptr;
    }
    BikeController* bike() const {
        GameObject* v = vehicle();
        return v ? v->getComponent<BikeController>() : nullptr;
    }
    // A vehicle that is not in the list counts as 0, the same as the first entry.
    int vehicleIndex() const {
        const auto& list = scene ? scene->CarsList : play->BicycleList;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == vehicle()) return int(i);
        return 0;
    }
    const char* mode() const { return scene ? "classic" : "classic-play"; }
    int level() const { return scene ? scene->levelpref : play->levelpref; }
    // The intro is over: the level scene's ride has begun, "Game Play"'s clock runs.
    bool introDone() const { return scene ? scene->check : play->istart; }
    const classic::LevelExit& exit() const { return scene ? scene->exit() : play->exit(); }
    float timeLeft() const { return scene ? scene->mytime : play->mytime; }
    // Only "Game Play" keeps this count; for a level scene it stays 0 and so never shows a change.
    int vehicleResets() const { return play ? play->vehicleResets : 0; }
};

int points() {
    return GetPoints::instance ? GetPoints::instance->score : 0;
}

// Taps the button bound to Type.op as the rider did, so what else it does (a panel hidden) is
// done too; the operation itself when no such button can be tapped.
void tapAsRider(Engine& engine, const char* type, const char* op,
                const std::function<void()>& call) {
    // No problem or an empty one counts as tapped; a problem with text falls through to the direct
    // call.
    if (auto* ui = engine.system<UiSystem>())
        if (auto problem = ui->tapBound(type, op, std::nullopt); !problem || problem->empty())
            return;
    call();
}

}  // namespace

// ---- recording ----------------------------------------------------------------------------

ClassicRideRecorder::~ClassicRideRecorder() {
    // The hook captures this recorder, so it must not stay on a bike that outlives it.
    if (auto* b = static_cast<BikeController*>(bike_.get())) b->onStep = nullptr;
}

void ClassicRideRecorder::attach(Component& controller, BikeController& bike) {
    // The same bike needs no clearing, as its hook is replaced below.
    if (auto* old = static_cast<BikeController*>(bike_.get()); old && old != &bike)
        old->onStep = nullptr;
    const ClassicLevel level = ClassicLevel::of(&controller);
    controller_ = refTo(&controller);
    bike_ = refTo<Component>(&bike);
    // Starting afresh drops whatever was recorded before; a ride reaches the disk only through
    // finish().
    ride_ = Ride{};
    ride_.mode = level.mode();
    ride_.level = level.level();
    ride_.vehicle = level.vehicleIndex();
    ride_.assist = bike.assist;
    ride_.autoGo = bike.autoGo;
    ride_.seed = seed_;
    bikeSteps_ = 0;
    okSeen_ = introSeen_ = riding_ = done_ = false;
    seen_ = resetCountsOf(bike, level.vehicleResets());
    bike.onStep = [this](BikeController& b) { onStep(b); };
    // Comes after mode and level are set, because the best ride's file name is built from them.
    spawnGhostOf(controller, bike);
}

void ClassicRideRecorder::spawnGhostOf(Component& controller, BikeController& bike) {
    ghost_ = {};
    auto best =
        readBestRide(bestRideFile(dir_, ride_.mode, ride_.level), controller.engine().log());
    if (!best) return;
    const ClassicLevel level = ClassicLevel::of(&controller);
    const auto& list = level.scene ? level.scene->CarsList : level.play->BicycleList;
    const GameObject* vehicle = &bike.gameObject();
    // The stored ride may have used another vehicle. An index outside the list, such as 3 in a
    // list of three, or an empty entry leaves the player's own bike as the model.
    if (best->vehicle >= 0 && size_t(best->vehicle) < list.size() && list[size_t(best->vehicle)])
        vehicle = list[size_t(best->vehicle)].get();
    GameObject* g = spawnGhost(controller.gameObject(), *vehicle, *best);
    if (!g) return;
    ghost_ = refTo(g);
    // On the race steps: while the level's bike rides, until the level ends.
    g->getComponent<GhostRider>()->clockRuns = [c = refTo(&controller),
                                                b = refTo<Component>(&bike)] {
        // Looked up again on each call, so once the controller is replaced the view is empty and
        // the clock stops before exit() is touched.
        const ClassicLevel l = ClassicLevel::of(c.get());
        return l.controller() && b && b->enabled() && !l.exit().leaving();
    };
    // The setting counts as on when nothing is stored; switched off, the ghost is still built but
    // inactive.
    if (controller.engine().prefs().getInt(keys::kGhost, 1) == 0) g->setActive(false);
}

void ClassicRideRecorder::onStep(BikeController& bike) {
    const ClassicLevel level = ClassicLevel::of(controller_.get());
    if (!level.controller() || bike_.get() != &bike) return;
    // The objective holds the game still: the first step comes after its OK.
    if (!okSeen_) {
        okSeen_ = true;
        // Nothing has been counted since attach() at this point, so this stores 0.
        ride_.okStep = bikeSteps_;
    }
    if (!introSeen_ && level.introDone()) {
        introSeen_ = true;
        // The number of steps before this one: if the intro is first seen over on the sixth call,
        // 5 is stored, and the replayer skips the intro once it has counted 5.
        ride_.countdownStep = bikeSteps_;
    }
    // Counted before the test below, since okStep and countdownStep are in bike steps while
    // ride_.steps holds race steps only.
    ++bikeSteps_;
    if (done_ || level.exit().leaving() || !bike.enabled()) return;
    riding_ = true;
    if (ride_.steps.size() >= kMaxRideSteps) return;
    // Resets are marked before the step is added, while the step count is still the index of the
    // coming step; the replayer resets just before the step of that index.
    markResets(ride_, bike, level.vehicleResets(), seen_);
    recordStep(ride_, bike);
}

// The result is filled in for a failed ride too, so ride() can show it, but only a completed one
// goes on to be stored.
void ClassicRideRecorder::finish(Engine& engine) {
    done_ = true;
    const ClassicLevel level = ClassicLevel::of(controller_.get());
    ride_.result.finished = level.exit().result() == classic::kLevelComplete;
    ride_.result.timeLeft = level.timeLeft();
    ride_.result.points = points();
    ride_.result.endStep = uint32_t(ride_.steps.size());
    ride_.result.endPosition = endPositionOf(level.vehicle());
    // A recording that reached the cap may lack its end, so it is not kept even if the level was
    // completed.
    if (!ride_.result.finished || ride_.steps.size() >= kMaxRideSteps) return;
    const auto file = bestRideFile(dir_, ride_.mode, ride_.level);
    auto best = readBestRide(file, engine.log());
    // With no stored ride there is nothing to beat, and this one is written.
    if (best && !rideBeats(ride_, *best)) return;
    std::string why;
    if (saveRide(file, ride_, why))
        engine.log().info("kept the ride as the best of " + ride_.mode + " level " +
                          std::to_string(ride_.level) + ": " + file.string());
    else
        engine.log().error("the best ride cannot be kept: " + why);
}

void ClassicRideRecorder::input(Engine&) {
    const ClassicLevel level = ClassicLevel::current();
    BikeController* bike = level.controller() ? level.bike() : nullptr;
    if (!bike) return;
    // A new controller or another bike means a new ride.
    if (controller_.get() != level.controller() || bike_.get() != bike)
        attach(*level.controller(), *bike);
}

// In the frame the level ends, before "Game Over" takes its place.
void ClassicRideRecorder::animate(Engine& engine) {
    const ClassicLevel level = ClassicLevel::of(controller_.get());
    if (!level.controller()) return;
    // Needs at least one race step, and done_ lets finish() run once per attach().
    if (riding_ && !done_ && level.exit().leaving()) finish(engine);
}

// ---- replaying ----------------------------------------------------------------------------

std::string ClassicRideReplayer::sceneOf(const Ride& ride) {
    return ride.mode == "classic" ? keys::classicLevelScene(ride.level) : std::string("Game Play");
}

ClassicRideReplayer::~ClassicRideReplayer() {
    if (auto* b = static_cast<BikeController*>(bike_.get())) b->onStep = nullptr;
}

void ClassicRideReplayer::onStep(BikeController& bike) {
    const ClassicLevel level = ClassicLevel::of(controller_.get());
    if (!level.controller() || bike_.get() != &bike) return;
    // Counts under the same conditions as the recorder's hook, and the test below must match its
    // as well.
    ++bikeSteps_;
    if (ended_ || level.exit().leaving() || !bike.enabled()) return;
    // After the last recorded step the bike gets default input, which gives the level time to end
    // by itself.
    rideStep(bike, raceStep_ < ride_.steps.size() ? ride_.steps[raceStep_] : RideStep{});
    ++raceStep_;
}

void ClassicRideReplayer::input(Engine& engine) {
    if (ended_) return;
    ClassicLevel level = ClassicLevel::current();
    BikeController* bike = level.controller() ? level.bike() : nullptr;
    if (!bike) return;
    if (controller_.get() != level.controller() || bike_.get() != bike) {
        // Cleared before the new hook is set, because the old bike can be the same one when only
        // the controller changed. The step counters carry on.
        if (auto* old = static_cast<BikeController*>(bike_.get())) old->onStep = nullptr;
        controller_ = refTo(level.controller());
        bike_ = refTo<Component>(bike);
        bike->onStep = [this](BikeController& b) { onStep(b); };
    }
    // The taps of the recording, before the step that first saw them.
    if (!okDone_ && bikeSteps_ >= ride_.okStep) {
        okDone_ = true;
        if (level.scene)
            tapAsRider(engine, "FreeModeGameManager", "objectiveok",
                       [&] { level.scene->objectiveok(); });
        else
            tapAsRider(engine, "HudCameraScript", "objectiveokbutton",
                       [&] { level.play->objectiveokbutton(); });
    }
    if (okDone_ && !introDone_ && bikeSteps_ >= ride_.countdownStep) {
        // Set even when the intro has already ended by itself, so a later frame does not try
        // again.
        introDone_ = true;
        if (!level.introDone()) {
            if (level.scene)
                tapAsRider(engine, "FreeModeGameManager", "SkipIntro",
                           [&] { level.scene->SkipIntro(); });
            else
                tapAsRider(engine, "HudCameraScript", "skipintro",
                           [&] { level.play->skipintro(); });
        }
    }
    // Relies on ascending indexes. With resets at 40, 40 and 90 and raceStep_ at 40, the bike
    // resets twice and 90 waits; had raceStep_ already reached 42, both 40s would be passed over
    // without a reset.
    while (nextReset_ < ride_.resets.size() && ride_.resets[nextReset_] <= raceStep_) {
        if (ride_.resets[nextReset_] == raceStep_ && bike->enabled()) bike->reset();
        ++nextReset_;
    }
    while (nextVehicleReset_ < ride_.checkpointResets.size() &&
           ride_.checkpointResets[nextVehicleReset_] <= raceStep_) {
        if (ride_.checkpointResets[nextVehicleReset_] == raceStep_ && level.play)
            level.play->ResetCar1();
        ++nextVehicleReset_;
    }
    while (nextUprightReset_ < ride_.uprightResets.size() &&
           ride_.uprightResets[nextUprightReset_] <= raceStep_) {
        if (ride_.uprightResets[nextUprightReset_] == raceStep_) bike->resetUpright();
        ++nextUprightReset_;
    }
}

void ClassicRideReplayer::animate(Engine&) {
    const ClassicLevel level = ClassicLevel::of(controller_.get());
    if (ended_ || !level.controller() || !okDone_) return;
    // If the level does not end, a ride of 600 steps is closed at 600 plus the grace steps.
    if (!level.exit().leaving() && raceStep_ < ride_.steps.size() + RideReplayer::kGraceSteps)
        return;
    // Set before the callback, so the result is reported once.
    ended_ = true;
    RideResult r;
    r.finished = level.exit().result() == classic::kLevelComplete;
    r.timeLeft = level.timeLeft();
    r.points = points();
    r.endStep = raceStep_;
    r.endPosition = endPositionOf(level.vehicle());
    if (done_) done_(r);
}

}  // namespace zb
