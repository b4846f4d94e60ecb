#pragma once
// Rides its object's bike along the nearest active track towards the finish, through the bike's
// input record, held as a player holds the keys: it steers for a point ahead on the centre line, keeps
// the speed a bend allows and the speed a jump ahead needs, holds the bike level in the air, and
// stands it up again when it is stuck or on its back. Added to the bike by setAutopilot().
//
// On the way it rides through the items of the track tagged with one of `collect` (the classic
// levels' score items) that lie ahead within reach of the line: inside the road, clear of the
// edge where the rail guide turns the bike back, off the run-ups to jumps, and with no crash
// volume on the way there or back (bike_autopilot_items.cpp). A bike whose template carries a
// disabled BikeAutopilot keeps that one, with its `collect` list, for the autopilot.

#include <string>
#include <vector>

#include "platform/engine/object.hpp"

namespace zb {

class BikeController;
class Track;

class BikeAutopilot : public Component {
    ZB_COMPONENT(BikeAutopilot)
public:
    // The tags of the items it rides through; none unless the bike's template lists them (the
    // classic vehicles list their levels' score items).
    std::vector<std::string> collect;

    // Read back: where it is along the track and what it aims for.
    float progress = 0;     // m along the centre line
    float targetSpeed = 0;  // m/s
    bool finished = false;  // past the finish line: it brakes to a stop
    Ref<GameObject> aimingFor;  // the item it is riding for; empty: it keeps to the line
    float aimOffset = 0;        // m right of the centre line it rides for (negative: left)

    static void reflect(TypeBuilder<BikeAutopilot>& t);

    Track* track() const;
    // The active track whose centre line passes nearest the bike; null when there is none.
    Track* findTrack();

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    struct ItemSpot {
        Ref<GameObject> object;
        Vec3 at;                   // where it stood when the track was looked over
        float along = 0, offset = 0;  // m along the centre line, m right of it
    };
    struct HazardSpot {
        float from = 0, to = 0;      // m along the centre line
        float left = 0, right = 0;  // m right of the centre line (left is the lesser)
    };

    void hold(bool throttle, bool brake, int steer);
    // The steering that takes the bike across the road to `aim` m right of the centre line.
    float steerAcross(const Track& t, const BikeController& bike, float offset, float sideways,
                      float aim) const;
    // Level, to the right of a road going `forward`.
    static Vec3 acrossRoad(Vec3 forward);
    // Items and crash volumes below the track, placed along its centre line.
    void lookOver(Track& t);
    bool collects(const std::string& tag) const;
    // The item to ride for now and the offset to ride at for it; null when none is in reach.
    const ItemSpot* pickItem(const Track& t, const BikeController& bike, float offsetNow,
                             float& aim) const;
    bool clearWay(const Track& t, float until, float lo, float hi) const;
    static float swerveTime(float across);  // s it takes to ride that many m across the road
    // The speed that leaves room to get across to the item it rides for.
    float swervePace(float offsetNow) const;

    Ref<Component> track_;
    Ref<Component> lookedOver_;  // the track items_ and hazards_ belong to
    std::vector<ItemSpot> items_;
    std::vector<HazardSpot> hazards_;
    float steerSum_ = 0, pitchSum_ = 0;  // sigma-delta states: on/off keys made proportional
    float stuckFor_ = 0;
};

}  // namespace zb
