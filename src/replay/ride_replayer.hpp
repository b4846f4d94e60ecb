#pragma once
// Plays a recorded ride in the scene "GamePlay": it lets the bike settle at the start for as many
// steps as the recording did, goes past the objective screen and the cut scene on the recorded
// steps, gives the bike the recorded input on every race step (and the ride's resets), and tells
// the result once the race ends, or once the inputs have run out for a while without an end.

#include <functional>

#include "platform/engine/object.hpp"
#include "platform/engine/system.hpp"
#include "replay/ride_file.hpp"

namespace zb {

class BikeController;
class GameManager;

class RideReplayer : public System {
public:
    // Called once with the result the replay reached.
    using Done = std::function<void(const RideResult& reached)>;
    RideReplayer(Ride ride, Done done) : ride_(std::move(ride)), done_(std::move(done)) {}
    ~RideReplayer() override;
    RideReplayer(const RideReplayer&) = delete;
    RideReplayer& operator=(const RideReplayer&) = delete;
    void input(Engine& engine) override;
    void animate(Engine& engine) override;
    const Ride& ride() const { return ride_; }

    // Steps the race may go on after the last recorded input before the replay gives up.
    static constexpr uint32_t kGraceSteps = 10 * 60;

private:
    void onStep(BikeController& bike);
    void end(GameManager& gm);

    Ride ride_;
    Done done_;
    Ref<Component> manager_;
    Ref<Component> bike_;
    uint32_t bikeSteps_ = 0, raceStep_ = 0;
    size_t nextReset_ = 0, nextCheckpointReset_ = 0, nextUprightReset_ = 0;
    bool okDone_ = false, skipDone_ = false, ended_ = false;
};

// "finished, 41.23 s left" or "not finished, 12.00 s left", with the points of classic rides.
std::string describeResult(const std::string& mode, const RideResult& r);

}  // namespace zb
