// Makes altered copies of a ride for the replay tests: one input flipped, or another version's
// stamp, each written as a whole, well-formed file.
//   ride-edit flip IN OUT STEP      the throttle of race step STEP held if it was not, let go if it was
//   ride-edit version IN OUT TEXT   the same ride stamped with game version TEXT
//   ride-edit mode IN OUT TEXT      the same ride marked as one of mode TEXT
#include <cstdio>
#include <string>

#include "replay/ride_file.hpp"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: ride-edit flip|version|mode IN OUT STEP|TEXT\n");
        return 2;
    }
    const std::string what = argv[1];
    zb::RideError error;
    std::string why;
    auto ride = zb::loadRide(argv[2], error, why);
    if (!ride) {
        std::fprintf(stderr, "ride-edit: %s\n", why.c_str());
        return 2;
    }
    if (what == "flip") {
        const size_t step = std::stoul(argv[4]);
        if (step >= ride->steps.size()) {
            std::fprintf(stderr, "ride-edit: the ride has %zu steps\n", ride->steps.size());
            return 2;
        }
        int8_t& t = ride->steps[step].throttle;
        t = t ? 0 : 127;
    } else if (what == "version") {
        ride->version = argv[4];
    } else if (what == "mode") {
        ride->mode = argv[4];
    } else {
        std::fprintf(stderr, "ride-edit: no edit named %s\n", what.c_str());
        return 2;
    }
    if (!zb::saveRide(argv[3], *ride, why)) {
        std::fprintf(stderr, "ride-edit: %s\n", why.c_str());
        return 2;
    }
    return 0;
}
