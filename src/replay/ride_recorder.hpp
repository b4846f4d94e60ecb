#pragma once
// Records every race of the scene "GamePlay" (career and ramp levels) as its inputs, one per
// physics step of the bike, and keeps a finished ride that beats the level's stored best as
// DATA_DIR/replays/MODE-LEVEL.replay. A damaged best is moved aside with an error line, as a
// damaged progress store is, and the ride is kept in its place. While the stored best exists
// (and the settings' ghost switch is on) it rides beside the player as the Ghost.

#include <filesystem>
#include <memory>

#include "platform/engine/object.hpp"
#include "platform/engine/system.hpp"
#include "replay/ride_file.hpp"
#include "replay/ride_replayer.hpp"

namespace zb {

class BikeController;
class Log;
class GameManager;

// The file that keeps a level's best ride.
std::filesystem::path bestRideFile(const std::filesystem::path& replaysDir, const std::string& mode,
                                   int level);
// Reads a level's best ride; a damaged file is moved aside (FILE.damaged) with an error line in
// the log. Nullopt when there is none to read.
std::optional<Ride> readBestRide(const std::filesystem::path& file, Log& log);

// Where the race's bike is, exactly, for a ride's result.
std::array<float, 3> endPositionOf(const GameManager& gm);
std::array<float, 3> endPositionOf(const GameObject* bike);

// Adds the bike's input of this step (and its pose, every kPoseEvery steps) to the ride; the
// bike rides on what the file keeps, so the replay is this very ride.
void recordStep(Ride& ride, BikeController& bike);

// The bike rides this step's input, as the file keeps it.
void rideStep(BikeController& bike, const RideStep& step);

// The resets a recorder has seen so far, by kind. `markResets` puts each new one at the ride's
// next step: the Reset control's, the race's own put-backs (`checkpointResets`, the race's count,
// whatever asked for them) and the stand-ups asked of the bike. A Reset control stands the bike up
// by itself, so a stand-up counted with it is not marked again.
struct ResetCounts {
    int rider = 0, checkpoint = 0, upright = 0;
};
ResetCounts resetCountsOf(const BikeController& bike, int checkpointResets);
void markResets(Ride& ride, const BikeController& bike, int checkpointResets, ResetCounts& seen);

class RideRecorder : public System {
public:
    RideRecorder(std::filesystem::path replaysDir, uint64_t seed)
        : dir_(std::move(replaysDir)), seed_(seed) {}
    ~RideRecorder() override;
    RideRecorder(const RideRecorder&) = delete;
    RideRecorder& operator=(const RideRecorder&) = delete;
    void input(Engine& engine) override;
    void animate(Engine& engine) override;

    // Whether the level of the race just run has a best ride.
    bool hasBest() const;
    // The next race plays the best ride of the level just run instead of recording one (the
    // "watch my best ride" button); false with an error line when there is none to read.
    bool watchBestNext(Log& log);

    const std::filesystem::path& replaysDir() const { return dir_; }
    const Ride& ride() const { return ride_; }  // the race being recorded, or the last one
    bool beatGhost() const { return beatGhost_; } // the race just finished beat the stored best
    // What pops up over the completed screen when the ride beat the ghost.
    static constexpr const char* kBeatGhostName = "BeatGhost";
    static constexpr const char* kBeatGhostText = "You beat your ghost!";

private:
    void attach(GameManager& gm, BikeController& bike);
    void onStep(BikeController& bike);
    void finish(Engine& engine, GameManager& gm);
    void celebrate(Engine& engine, GameObject& screen);

    std::filesystem::path dir_;
    uint64_t seed_;
    Ref<Component> manager_;
    Ref<Component> bike_;
    Ride ride_;
    uint32_t bikeSteps_ = 0;   // every step of the bike since it was spawned
    bool okSeen_ = false, countdownSeen_ = false, riding_ = false, done_ = false;
    ResetCounts seen_;
    std::unique_ptr<Ride> best_;  // the level's best when the race began
    Ref<GameObject> ghost_;
    bool beatGhost_ = false, celebrated_ = false;
    std::unique_ptr<Ride> watch_;              // to be watched in the next race
    std::unique_ptr<RideReplayer> watching_;   // drives the race being watched
    int chosenVehicle_ = -1;                   // the player's bike, given back after watching
};

}  // namespace zb
