#pragma once
// A classic level scene built in code: the per-scene controller with its panels, texts and
// cameras, six vehicles (each with its guide arrow, finish view, scoring and checkpoint logic,
// inactive until chosen) and a finish marker.

#include <array>

#include "classic/free_mode_game_manager.hpp"
#include "classic/get_points.hpp"
#include "classic/look_at_check_point.hpp"
#include "classic_fixture.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb::test {

// A vehicle as the scenes have it: child 0 and child 1 first, physics off so it stays put.
inline GameObject* makeVehicle(ClassicWorld& w, const std::string& name, const char* child0,
                               const char* child1) {
    GameObject* v = w.make(name, nullptr, false);
    auto* body = v->addComponent<RigidBody>();
    body->isKinematic = true;
    v->addComponent<BikeController>();
    w.make(child0, v);
    w.make(child1, v, false);
    return v;
}

struct LevelScene {
    ClassicWorld w;
    FreeModeGameManager* gm = nullptr;
    std::array<GameObject*, 6> vehicles{};
    GameObject *objective, *pause, *loading, *skip, *controls, *maincamera, *animcamera, *finish;
    Text *timeText, *scoreText, *targetText;

    // Builds the scene and runs its first frame with "Level" and "Vehicle" as given.
    LevelScene(int level, int vehicle, int target = 30, float totalTime = 90,
               float preset = 12.7f) {
        w.prefs.setInt("Level", level);
        w.prefs.setInt("Vehicle", vehicle);
        GameObject* canvas = w.make("Canvas");
        objective = w.make("Objective", canvas);
        pause = w.make("Pause", canvas, false);
        loading = w.make("Loading", canvas, false);
        skip = w.make("Skip", canvas, false);
        controls = w.make("Controls", canvas, false);
        timeText = w.text("Time", canvas);
        scoreText = w.text("Score", canvas);
        targetText = w.text("Target", canvas);
        maincamera = w.make("MainCamera");
        maincamera->setTag("MainCamera");
        animcamera = w.make("AnimCamera");
        finish = w.make("Finish");
        finish->setTag("EndPoint");
        finish->transform().setPosition({0, 0, 100});
        for (int i = 0; i < 6; ++i) {
            vehicles[size_t(i)] =
                makeVehicle(w, "Vehicle" + std::to_string(i + 1), "Arrow", "FinishView");
            vehicles[size_t(i)]->addComponent<GetPoints>();
            vehicles[size_t(i)]->addComponent<LookAtCheckPoint>();
        }
        gm = w.make("GameManager")->addComponent<FreeModeGameManager>();
        gm->objectivedialoge = refTo(objective);
        gm->pauseMenu = refTo(pause);
        gm->Loading = refTo(loading);
        gm->skip = refTo(skip);
        gm->controls = refTo(controls);
        gm->maincamera = refTo(maincamera);
        gm->animcamera = refTo(animcamera);
        gm->FinalPoint = refTo(finish);
        gm->timeRemaning = refTo(timeText);
        gm->scoreshow = refTo(scoreText);
        gm->totalpoints = refTo(targetText);
        for (GameObject* v : vehicles) gm->CarsList.push_back(refTo(v));
        gm->scoress = target;
        gm->totalTime = totalTime;
        gm->mytime = preset;
        w.frames(1);
    }

    GameObject* bike() const { return gm->Loader.get(); }
    BikeController& controller() const { return *bike()->getComponent<BikeController>(); }
    GetPoints& points() const { return *GetPoints::instance; }
    LookAtCheckPoint& checkpoints() const { return *bike()->getComponent<LookAtCheckPoint>(); }
    void ride() {  // past the objective (and the intro of levels 1 to 3)
        gm->objectiveok();
        if (!gm->check) gm->SkipIntro();
    }
};

}  // namespace zb::test
