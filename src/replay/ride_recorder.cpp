/*
 * Records a race as one rounded input per physics step, keeps it on disk when it beats the stored
 * best, and lets the player race or watch that best. input() notices a new race or bike and calls
 * attach(), which either hands the race to a replayer or starts an empty ride, hooks the bike's
 * step callback and spawns the ghost. From then on onStep() gathers the start marks, resets,
 * inputs and poses, and animate() closes the ride once the race is won or lost. The free functions
 * hold the file naming, reset counting and step recording these methods build on.
 */
#include "replay/ride_recorder.hpp"

#include <cmath>

#include "platform/engine/log.hpp"
#include "foundation/game_mode.hpp"
#include "foundation/progress_keys.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/text.hpp"
#include "replay/ghost_rider.hpp"
#include "gameplay/game_manager.hpp"
#include "menus/bike_selection_script.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb {

std::filesystem::path bestRideFile(const std::filesystem::path& replaysDir, const std::string& mode,
                                   int level) {
    return replaysDir / (mode + "-" + std::to_string(level) + ".replay");
}

// Nullopt stands for no file, a ride of another version or an unreadable file; only the last is
// renamed, which frees the name for the next save.
std::optional<Ride> readBestRide(const std::filesystem::path& file, Log& log) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    RideError error;
    std::string why;
    auto ride = loadRide(file, error, why);
    if (ride) return ride;
    // A best of another version cannot be raced against, but it is not damaged: it stays until
    // the next finished ride of this version takes its place.
    if (error == RideError::ForeignVersion) {
        log.info("best ride " + why + "; not raced against");
        return std::nullopt;
    }
    const std::filesystem::path aside = file.string() + ".damaged";
    std::filesystem::rename(file, aside, ec);
    log.error("best ride " + why + "; moved aside to " + aside.string() +
              (ec ? " failed (" + ec.message() + ")" : std::string()) + ", the next finished ride is kept");
    return std::nullopt;
}

std::array<float, 3> endPositionOf(const GameManager& gm) { return endPositionOf(gm.activeBike.get()); }

// Without a bike or a body the result is the origin, not an error.
std::array<float, 3> endPositionOf(const GameObject* bike) {
    auto* body = bike ? bike->getComponent<RigidBody>() : nullptr;
    if (!body) return {};
    const Vec3 p = body->pose().position;
    return {p.x, p.y, p.z};
}

ResetCounts resetCountsOf(const BikeController& bike, int checkpointResets) {
    return {bike.riderResets, checkpointResets, bike.uprightResets};
}

// Call it before recordStep: the number of steps recorded so far is then the index of the step
// about to be ridden, so a reset after 120 steps is marked 120. Counters are tested for change,
// not by how much, so several resets of one kind between two calls leave one mark.
void markResets(Ride& ride, const BikeController& bike, int checkpointResets, ResetCounts& seen) {
    const auto step = uint32_t(ride.steps.size());
    if (bike.riderResets != seen.rider) {
        seen.rider = bike.riderResets;
        // Taking the stand-up count over as well keeps a rider's Reset from also being listed in
        // uprightResets by this call.
        seen.upright = bike.uprightResets;
        ride.resets.push_back(step);
    }
    if (checkpointResets != seen.checkpoint) {
        seen.checkpoint = checkpointResets;
        ride.checkpointResets.push_back(step);
    }
    if (bike.uprightResets != seen.upright) {
        seen.upright = bike.uprightResets;
        ride.uprightResets.push_back(step);
    }
}

void rideStep(BikeController& bike, const RideStep& step) {
    bike.input.throttle = unitValue(step.throttle);
    bike.input.brake = unitValue(step.brake);
    bike.input.lean = unitValue(step.lean);
}

void recordStep(Ride& ride, BikeController& bike) {
    // True at 0, 10, 20 steps and so on. The pose is read before the step is appended, so it shows
    // the bike as that step begins.
    if (ride.steps.size() % kPoseEvery == 0) {
        if (auto* body = bike.gameObject().getComponent<RigidBody>()) {
            const Pose p = body->pose();
            RidePose rp;
            rp.cm = {int32_t(std::lround(p.position.x * 100)), int32_t(std::lround(p.position.y * 100)),
                     int32_t(std::lround(p.position.z * 100))};
            rp.rotation = {quantiseUnit(p.rotation.x), quantiseUnit(p.rotation.y),
                           quantiseUnit(p.rotation.z), quantiseUnit(p.rotation.w)};
            ride.poses.push_back(rp);
        }
    }
    RideStep s{quantiseUnit(bike.input.throttle), quantiseUnit(bike.input.brake),
               quantiseUnit(bike.input.lean)};
    // The bike gets the rounded input back, so the live ride runs on the very values a replay will
    // read: throttle 0.5 is kept as 64 and ridden as 64 / 127, about 0.504. Without this the two
    // would drift apart.
    rideStep(bike, s);
    ride.steps.push_back(s);
}

RideRecorder::~RideRecorder() {
    // The callback captures this recorder and must not outlive it. attach() sets none in a watched
    // race, so the bike is left alone then.
    if (auto* b = static_cast<BikeController*>(bike_.get()); b && !watching_) b->onStep = nullptr;
}

static bool shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }

// The mode stays empty until a race has been attached for recording, and without it there is no
// file to look for. Only existence is tested, not whether the ride can be read.
bool RideRecorder::hasBest() const {
    std::error_code ec;
    return !ride_.mode.empty() && std::filesystem::exists(bestRideFile(dir_, ride_.mode, ride_.level), ec);
}

// Only prepares the replay: the ride waits in watch_ until attach() takes it for the next race and
// puts the player's own vehicle choice back.
bool RideRecorder::watchBestNext(Log& log) {
    auto best = readBestRide(bestRideFile(dir_, ride_.mode, ride_.level), log);
    if (!best) {
        log.error("watch my best ride: " + ride_.mode + " level " + std::to_string(ride_.level) +
                  " has no best ride to watch");
        return false;
    }
    watch_ = std::make_unique<Ride>(std::move(*best));
    // The race scene sets its bike up from the chosen one: the ride's own, for this race only.
    chosenVehicle_ = BikeSelectionScript::vehicleIndex;
    BikeSelectionScript::vehicleIndex = watch_->vehicle;
    return true;
}

void RideRecorder::attach(GameManager& gm, BikeController& bike) {
    // A bike left behind (still alive) must not call into a recording that has moved on.
    if (auto* old = static_cast<BikeController*>(bike_.get()); old && old != &bike) old->onStep = nullptr;
    manager_ = refTo<Component>(&gm);
    bike_ = refTo<Component>(&bike);
    watching_.reset();
    // A watched ride serves one race: it moves into the replayer and watch_ is emptied, so the
    // race after it is recorded again. Returning here leaves ride_ as it was and spawns no ghost.
    if (watch_) {
        gm.isWatchedReplay = true;
        watching_ = std::make_unique<RideReplayer>(std::move(*watch_), nullptr);
        watch_.reset();
        if (chosenVehicle_ >= 0) BikeSelectionScript::vehicleIndex = chosenVehicle_;
        chosenVehicle_ = -1;
        ghost_ = {};
        best_.reset();
        riding_ = done_ = beatGhost_ = celebrated_ = false;
        return;
    }
    ride_ = Ride{};
    ride_.mode = gameModeName(gm.gameMode);
    ride_.level = gm.currentLevelIndex + 1;
    ride_.vehicle = gm.currentBikeIndex;
    ride_.assist = bike.assist;
    ride_.autoGo = bike.autoGo;
    ride_.seed = seed_;
    bikeSteps_ = 0;
    okSeen_ = countdownSeen_ = riding_ = done_ = beatGhost_ = celebrated_ = false;
    // Resets counted before this point form the baseline; starting from zero would mark them on
    // the first recorded step.
    seen_ = resetCountsOf(bike, gm.checkpointResets);
    bike.onStep = [this](BikeController& b) { onStep(b); };
    ghost_ = {};
    best_.reset();
    auto best = readBestRide(bestRideFile(dir_, ride_.mode, ride_.level), gm.engine().log());
    if (!best) return;
    best_ = std::make_unique<Ride>(std::move(*best));
    const GameObject* vehicle = &bike.gameObject();
    // The ghost wears the vehicle the best was ridden on; an index without a bike in this race
    // falls back to the player's.
    if (best_->vehicle >= 0 && size_t(best_->vehicle) < gm.bikes.size() && gm.bikes[size_t(best_->vehicle)])
        vehicle = gm.bikes[size_t(best_->vehicle)].get();
    GameObject* g = spawnGhost(gm.gameObject(), *vehicle, *best_);
    if (!g) return;
    ghost_ = refTo(g);
    // The settings' ghost switch hides it.
    if (gm.engine().prefs().getInt(keys::kGhost, 1) == 0) g->setActive(false);
}

void RideRecorder::onStep(BikeController& bike) {
    auto* gm = static_cast<GameManager*>(manager_.get());
    if (!gm || bike_.get() != &bike) return;
    // A screen that is not there counts as gone, which gives okStep 0. Both marks are taken before
    // bikeSteps_ goes up, so they count the steps already ridden.
    if (!okSeen_ && !shown(gm->levelObjectiveScreen)) {
        okSeen_ = true;
        ride_.okStep = bikeSteps_;
    }
    if (!countdownSeen_ && shown(gm->countdownAnimations)) {
        countdownSeen_ = true;
        ride_.countdownStep = bikeSteps_;
    }
    ++bikeSteps_;
    // bikeSteps_ counts from the attach on, but ride steps are kept only while the race runs.
    if (!gm->isGameStarted || done_ || gm->isLevelCompleted || gm->isLevelFailed) return;
    riding_ = true;
    // A ride at the limit stops growing, and finish() will not save it, since its end is not in
    // it.
    if (ride_.steps.size() >= kMaxRideSteps) return;
    // The race counts its put-backs where it makes them, so the RESET button is caught as well
    // as a script or anything else that asks for one.
    markResets(ride_, bike, gm->checkpointResets, seen_);
    recordStep(ride_, bike);
}

void RideRecorder::finish(Engine& engine, GameManager& gm) {
    // Set first: it stops onStep() from recording further and animate() from finishing the same
    // ride twice.
    done_ = true;
    ride_.result.finished = gm.isLevelCompleted;
    ride_.result.timeLeft = gm.levelTime;
    ride_.result.endStep = uint32_t(ride_.steps.size());
    ride_.result.endPosition = endPositionOf(gm);
    if (!ride_.result.finished || ride_.steps.size() >= kMaxRideSteps) return;
    const auto file = bestRideFile(dir_, ride_.mode, ride_.level);
    // Read again: the file may have changed since the race began (another run of the game).
    auto best = readBestRide(file, engine.log());
    // A hidden ghost is not raced against.
    if (best_ && ghost_ && ghost_->activeSelf() && rideBeats(ride_, *best_)) beatGhost_ = true;
    // Saving is judged against the file as it is now, beatGhost_ against the best loaded when the
    // race began. A ride can therefore beat its ghost and still not be kept. With no readable
    // best, any finished ride within the step limit goes on to be saved.
    if (best && !rideBeats(ride_, *best)) return;
    std::string why;
    if (saveRide(file, ride_, why)) engine.log().info("kept the ride as the best of " + ride_.mode +
                                                      " level " + std::to_string(ride_.level) + ": " +
                                                      file.string());
    else engine.log().error("the best ride cannot be kept: " + why);
}

void RideRecorder::input(Engine& engine) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    auto* bike = gm->activeBike ? gm->activeBike->getComponent<BikeController>() : nullptr;
    if (!bike) return;
    // A change of either one starts over, so a restarted race or a swapped bike gets its own
    // recording. It comes before the replayer's turn so that one made by attach() already acts in
    // this frame.
    if (manager_.get() != gm || bike_.get() != bike) attach(*gm, *bike);
    if (watching_) watching_->input(engine);
}

// In the frame the race ends: a run may end before the next one begins.
void RideRecorder::animate(Engine& engine) {
    auto* gm = static_cast<GameManager*>(manager_.get());
    if (!gm) return;
    if (watching_) watching_->animate(engine);
    // riding_ needs at least one step taken in the running race, so a race that ends unridden is
    // not closed as a ride.
    if (riding_ && !done_ && (gm->isLevelCompleted || gm->isLevelFailed)) finish(engine, *gm);
    // The completed screen may show up later than the finish, so the win is remembered until then;
    // celebrated_ holds it to one pop-up a race.
    if (beatGhost_ && !celebrated_ && shown(gm->levelCompletedScreen)) {
        celebrated_ = true;
        celebrate(engine, *gm->levelCompletedScreen);
    }
}

// A child cannot read the times: beating the ghost pops up over the completed screen.
void RideRecorder::celebrate(Engine& engine, GameObject& screen) {
    engine.log().info("the ride beat the ghost of " + ride_.mode + " level " + std::to_string(ride_.level));
    GameObject* pop = engine.resources().loadTemplate("Prefab/PoppingText");
    // A missing template or a failed copy costs only the pop-up: finish() has already dealt with
    // saving the ride.
    if (!pop) return;
    GameObject* copy = engine.instantiate(*pop, &screen);
    if (!copy) return;
    copy->setName(kBeatGhostName);
    if (auto* text = copy->getComponent<Text>()) text->text = kBeatGhostText;
}

}  // namespace zb
