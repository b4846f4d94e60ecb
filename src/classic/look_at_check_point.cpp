/*
 * Steers the guide arrow and settles how a level ends. Each update aims the arrow at the finish
 * or, once isGameCompleted is set, turns the finish view instead. Trigger entries lead to crash(),
 * which leaves the level, or to finish(), which sets the flag, rearranges the scene and starts the
 * routine that reports completion to the manager.
 */
#include "classic/look_at_check_point.hpp"

#include "classic/classic_support.hpp"
#include "classic/free_mode_game_manager.hpp"
#include "classic/get_points.hpp"
#include "platform/engine/log.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/routine.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb {

void LookAtCheckPoint::reflect(TypeBuilder<LookAtCheckPoint>& t) {
    t.field("isGameCompleted", &LookAtCheckPoint::isGameCompleted);
    t.field("lerpSpeed", &LookAtCheckPoint::lerpSpeed);
}

namespace {

// Gives null when the manager, its vehicle or the child is missing, so callers test only the
// result.
GameObject* vehicleChild(size_t i) {
    FreeModeGameManager* gm = FreeModeGameManager::instance;
    GameObject* vehicle = gm ? gm->Loader.get() : nullptr;
    return vehicle ? vehicle->child(i) : nullptr;
}

}  // namespace

void LookAtCheckPoint::onUpdate() {
    FreeModeGameManager* gm = FreeModeGameManager::instance;
    if (!gm) return;
    if (!isGameCompleted) {
        GameObject* arrow = vehicleChild(0);
        GameObject* finish = gm->FinalPoint.get();
        if (!arrow || !finish) return;
        Transform& t = arrow->transform();
        // The world rotation is set anew each frame, so the bike's own turning does not swing the
        // arrow off the finish.
        t.setRotation(
            classic::lookRotation(t.position(), finish->transform().position(), t.rotation()));
    } else if (GameObject* view = vehicleChild(1)) {
        Transform& t = view->transform();
        // Scaled by frame time: at a lerpSpeed of 100, a 0.02 s frame turns the view 2 degrees
        // about its own up axis.
        float degrees = lerpSpeed * engine().time().deltaTime;
        t.setLocalRotation(t.localRotation() * Quat::axisAngle({0, 1, 0}, degrees * kDegToRad));
    }
}

void LookAtCheckPoint::onTriggerEnter(GameObject& other) {
    // A finished level stays finished, whatever the rolling bike touches during the finish view.
    if (isGameCompleted) return;
    if (other.tag() == "EndPoint") {
        // Without a GetPoints the score counts as 0. A score equal to scoress is enough to finish.
        int score = GetPoints::instance ? GetPoints::instance->score : 0;
        FreeModeGameManager* gm = FreeModeGameManager::instance;
        if (gm && score < gm->scoress)
            crash("nai score hoi");
        else
            finish();
    } else if (other.tag() == "GameOver") {
        crash("okie");
    }
}

void LookAtCheckPoint::crash(const char* line) {
    FreeModeGameManager* gm = FreeModeGameManager::instance;
    // Touching a second crash volume while the level is already being left must not start another
    // exit.
    if (gm && gm->exit().leaving()) return;
    engine().log().info(line);
    if (gm) {
        gm->exit().leave(*this, 0, 0, classic::kCrash);
    } else {
        engine().log().error(describe(*this) + ": the scene has no FreeModeGameManager");
        classic::LevelExit().leave(*this, 0, 0, classic::kCrash);
    }
}

void LookAtCheckPoint::finish() {
    FreeModeGameManager* gm = FreeModeGameManager::instance;
    if (!gm) {
        engine().log().error(describe(*this) +
                             ": the scene has no FreeModeGameManager to complete");
        return;
    }
    // Set only after the manager is found. From here onUpdate() turns the view and
    // onTriggerEnter() ignores further contacts.
    isGameCompleted = true;
    classic::show(gm->controls, false);
    if (GameObject* arrow = vehicleChild(0)) arrow->setActive(false);
    classic::show(gm->maincamera, false);
    if (GameObject* view = vehicleChild(1)) view->setActive(true);
    // Auto go would carry the bike on past the line; it stops there for the finish view.
    if (BikeController* bike = classic::controllerOf(gm->Loader)) bike->brake = true;
    startRoutine(completeAfterFinishView());
}

Routine LookAtCheckPoint::completeAfterFinishView() {
    co_await WaitSeconds{kFinishViewSeconds};
    // Looked up again because the manager may have gone during the wait.
    if (FreeModeGameManager* gm = FreeModeGameManager::instance) gm->LevelComplete();
}

}  // namespace zb
