/*
 * Drives a bike from a stored ride. input() finds the race's manager and bike, hooks the bike's
 * step callback and replays the taps and resets that have come due; the callback then feeds the
 * bike one recorded input per race step, and animate() notices the end and hands over the result.
 * bikeSteps_ counts the hooked bike's steps and times the two taps, while raceStep_ counts only
 * steps of the running race and times inputs and resets.
 */
#include "replay/ride_replayer.hpp"

#include <fmt/format.h>

#include "gameplay/game_manager.hpp"
#include "replay/ride_recorder.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb {

std::string describeResult(const std::string& mode, const RideResult& r) {
    std::string s = fmt::format("{}, {:.2f} s left", r.finished ? "finished" : "not finished", r.timeLeft);
    if (isClassicMode(mode)) s += fmt::format(", {} points", r.points);
    return s + fmt::format(" (step {})", r.endStep);
}

// A bike that outlives the replay rides on its own again.
RideReplayer::~RideReplayer() {
    if (auto* b = static_cast<BikeController*>(bike_.get())) b->onStep = nullptr;
}

static bool shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }

// Past the last recorded input the bike gets a default RideStep, and raceStep_ still advances so
// that the grace period can run out.
void RideReplayer::onStep(BikeController& bike) {
    auto* gm = static_cast<GameManager*>(manager_.get());
    if (!gm || bike_.get() != &bike) return;
    ++bikeSteps_;
    if (!gm->isGameStarted || ended_ || gm->isLevelCompleted || gm->isLevelFailed) return;
    rideStep(bike, raceStep_ < ride_.steps.size() ? ride_.steps[raceStep_] : RideStep{});
    ++raceStep_;
}

void RideReplayer::end(GameManager& gm) {
    // Set before the callback runs, so that input() and animate() do nothing more and done_ is
    // called once.
    ended_ = true;
    RideResult r;
    r.finished = gm.isLevelCompleted;
    r.timeLeft = gm.levelTime;
    r.endStep = raceStep_;
    r.endPosition = endPositionOf(gm);
    if (done_) done_(r);
}

// In the frame the race ends, as the recorder saw it.
void RideReplayer::animate(Engine&) {
    auto* gm = static_cast<GameManager*>(manager_.get());
    if (ended_ || !gm || !gm->isGameStarted) return;
    // A ride of 1000 steps is given up when raceStep_ reaches 1600, and is then reported as not
    // finished.
    if (gm->isLevelCompleted || gm->isLevelFailed || raceStep_ >= ride_.steps.size() + kGraceSteps)
        end(*gm);
}

void RideReplayer::input(Engine&) {
    if (ended_) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    auto* bike = gm->activeBike ? gm->activeBike->getComponent<BikeController>() : nullptr;
    if (!bike) return;
    if (manager_.get() != gm || bike_.get() != bike) {
        // The old callback holds this replayer, so it is taken off before another bike gets it.
        if (auto* old = static_cast<BikeController*>(bike_.get())) old->onStep = nullptr;
        manager_ = refTo<Component>(gm);
        bike_ = refTo<Component>(bike);
        bike->onStep = [this](BikeController& b) { onStep(b); };
        bike->assist = ride_.assist;
        bike->autoGo = ride_.autoGo;
    }
    // The taps of the recording, before the step that first saw them.
    if (!okDone_ && bikeSteps_ >= ride_.okStep) {
        okDone_ = true;
        if (shown(gm->levelObjectiveScreen)) gm->ObjectiveOKButton();
    }
    if (okDone_ && !skipDone_ && bikeSteps_ >= ride_.countdownStep) {
        skipDone_ = true;
        if (!shown(gm->countdownAnimations)) gm->SkipCutScene();
    }
    // raceStep_ is the index of the next input, so a reset recorded at 120 comes before input 120.
    // Entries already behind raceStep_ are passed over without a reset.
    while (nextReset_ < ride_.resets.size() && ride_.resets[nextReset_] <= raceStep_) {
        if (ride_.resets[nextReset_] == raceStep_ && bike->enabled()) bike->reset();
        ++nextReset_;
    }
    while (nextCheckpointReset_ < ride_.checkpointResets.size() &&
           ride_.checkpointResets[nextCheckpointReset_] <= raceStep_) {
        if (ride_.checkpointResets[nextCheckpointReset_] == raceStep_) gm->ResetBike();
        ++nextCheckpointReset_;
    }
    while (nextUprightReset_ < ride_.uprightResets.size() &&
           ride_.uprightResets[nextUprightReset_] <= raceStep_) {
        if (ride_.uprightResets[nextUprightReset_] == raceStep_) bike->resetUpright();
        ++nextUprightReset_;
    }
}

}  // namespace zb
