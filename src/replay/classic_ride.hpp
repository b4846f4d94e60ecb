#pragma once
// Classic rides, recorded and replayed as the live races are: a level scene "LevelN"
// (FreeModeGameManager) is mode "classic", kept as DATA_DIR/replays/classic-N.replay; level N of
// "Game Play" (HudCameraScript) is mode "classic-play", kept as classic-play-N.replay. The two
// share their track but not their rules (the bike rides through the intro of "Game Play", its
// finish holds the bike for two seconds and asks for the points there), so one's ride is no
// ghost or replay of the other's.
//
// While a level has a stored best (and the settings' ghost switch is on) that ride rides beside
// the player as the Ghost (replay/ghost_rider.hpp), on the level's race steps.
//
// The RESET button of "Game Play" lifts the bike from where the HUD stood at the last frame, so
// in a window, whose frames are not one step each, a ride that used it may replay otherwise;
// headless replays step once a frame, as headless recordings do, and are exact.
//
// Race steps are the bike's steps while it is enabled, from the objective's OK to the level's
// end (the moment it leaves for "Game Over"). A finished ride is one that completed the level;
// it beats the stored best with more points, then more time left.

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/engine/object.hpp"
#include "platform/engine/system.hpp"
#include "replay/ride_file.hpp"
#include "replay/ride_recorder.hpp"

namespace zb {

class BikeController;

class ClassicRideRecorder : public System {
public:
    explicit ClassicRideRecorder(std::filesystem::path replaysDir, uint64_t seed)
        : dir_(std::move(replaysDir)), seed_(seed) {}
    ~ClassicRideRecorder() override;
    ClassicRideRecorder(const ClassicRideRecorder&) = delete;
    ClassicRideRecorder& operator=(const ClassicRideRecorder&) = delete;
    void input(Engine& engine) override;
    void animate(Engine& engine) override;

    const Ride& ride() const { return ride_; }  // the ride being recorded, or the last one

private:
    void attach(Component& controller, BikeController& bike);
    void spawnGhostOf(Component& controller, BikeController& bike);
    void onStep(BikeController& bike);
    void finish(Engine& engine);

    std::filesystem::path dir_;
    uint64_t seed_;
    Ref<Component> controller_;
    Ref<Component> bike_;
    Ride ride_;
    uint32_t bikeSteps_ = 0;
    bool okSeen_ = false, introSeen_ = false, riding_ = false, done_ = false;
    ResetCounts seen_;
    Ref<GameObject> ghost_;
};

class ClassicRideReplayer : public System {
public:
    using Done = std::function<void(const RideResult& reached)>;
    ClassicRideReplayer(Ride ride, Done done) : ride_(std::move(ride)), done_(std::move(done)) {}
    ~ClassicRideReplayer() override;
    ClassicRideReplayer(const ClassicRideReplayer&) = delete;
    ClassicRideReplayer& operator=(const ClassicRideReplayer&) = delete;
    void input(Engine& engine) override;
    void animate(Engine& engine) override;
    const Ride& ride() const { return ride_; }

    // The scene a classic ride is played in.
    static std::string sceneOf(const Ride& ride);

private:
    void onStep(BikeController& bike);

    Ride ride_;
    Done done_;
    Ref<Component> controller_;
    Ref<Component> bike_;
    uint32_t bikeSteps_ = 0, raceStep_ = 0;
    size_t nextReset_ = 0, nextVehicleReset_ = 0, nextUprightReset_ = 0;
    bool okDone_ = false, introDone_ = false, ended_ = false;
};

}  // namespace zb
