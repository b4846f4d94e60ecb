#pragma once
// A ride kept as its inputs: what the rider held on every physics step of a race, run-length
// encoded per control, with what the ride depends on (game version, level, mode, vehicle,
// assists, seed) and the result it reached. Physics runs at a fixed step in every mode, so the
// same build replays it exactly.
//
// The file is binary: "ZBRIDE" and a format byte, then the fields below as varints, strings as a
// length and bytes, the time left as a little-endian float, and a CRC-32 of everything before it
// at the end, so a truncated or damaged file is told from a good one. Format 1 (the rides of
// before the race's own resets and the stand-ups were kept) is read as a ride without any.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zb {

// The version every ride of this build is stamped with; a ride of another version is refused.
const char* gameVersion();

// One physics step's input, quantised to what the file keeps (steps of 1/127).
struct RideStep {
    int8_t throttle = 0;  // 0 .. 127
    int8_t brake = 0;     // 0 .. 127
    int8_t lean = 0;      // -127 .. 127
    bool operator==(const RideStep&) const = default;
};

// Where the bike was, every kPoseEvery race steps, for the ghost: centimetres and a quaternion
// in steps of 1/127.
struct RidePose {
    std::array<int32_t, 3> cm{};
    std::array<int8_t, 4> rotation{0, 0, 0, 127};
    bool operator==(const RidePose&) const = default;
};
inline constexpr uint32_t kPoseEvery = 10;

int8_t quantiseUnit(float v);      // -1 .. 1 to -127 .. 127, clamped, to the nearest step
float unitValue(int8_t q);         // back: q / 127

struct RideResult {
    bool finished = false;
    float timeLeft = 0;   // the race clock when it ended, s
    int points = 0;       // classic levels
    uint32_t endStep = 0; // race steps when it ended
    // Where the bike was then, exactly: a ride that differs anywhere ends somewhere else.
    std::array<float, 3> endPosition{};
    bool operator==(const RideResult&) const = default;
};

struct Ride {
    std::string version = gameVersion();
    // career, ramp, classic (a level scene "LevelN") or classic-play (level N in "Game Play")
    std::string mode;
    int level = 1;        // from 1
    int vehicle = 0;
    bool assist = true;
    bool autoGo = false;
    uint64_t seed = 0;
    // Bike steps from its spawn to the objective screen's going, and to the countdown's start
    // (classic: to the intro's end): a replay lets the bike settle exactly as long.
    uint32_t okStep = 0;
    uint32_t countdownStep = 0;
    std::vector<RideStep> steps;    // one per race step, from the bike's first ridden step
    std::vector<uint32_t> resets;   // race steps before which the rider pressed Reset
    // Race steps before which the race reset the bike itself (the on-screen RESET button, or
    // anything else asking the race for it): career and ramp put it back at its checkpoint,
    // "Game Play" stands it up where it is. In one step the rider's Resets come first.
    std::vector<uint32_t> checkpointResets;
    // Race steps before which something stood the bike up where it was (the autopilot, a
    // script's BikeController.resetUpright); after the others of the same step.
    std::vector<uint32_t> uprightResets;
    std::vector<RidePose> poses;    // at race steps 0, kPoseEvery, 2 * kPoseEvery, ...
    RideResult result;
};

// The largest file a ride may take; longer rides are not kept.
inline constexpr size_t kMaxRideFileBytes = 256 * 1024;
// Half an hour of steps: no race is longer.
inline constexpr uint32_t kMaxRideSteps = 30 * 60 * 60;

std::string encodeRide(const Ride& ride);

enum class RideError { None, Unreadable, ForeignVersion };
// Nullopt with `error` and `why` set when the bytes are not a whole ride of this version.
std::optional<Ride> decodeRide(const std::string& bytes, RideError& error, std::string& why);

// Reads a ride file; why names the file.
std::optional<Ride> loadRide(const std::filesystem::path& file, RideError& error, std::string& why);
// Writes through a temporary file and a rename, so a crash of the program leaves the old file or
// the new one.
bool saveRide(const std::filesystem::path& file, const Ride& ride, std::string& why);

// classic or classic-play: points count first.
bool isClassicMode(const std::string& mode);

// Whether `candidate` beats `best`: finished over not; classic more points, then faster; else
// faster (more time left).
bool rideBeats(const Ride& candidate, const Ride& best);

}  // namespace zb
